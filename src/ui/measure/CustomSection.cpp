#include "ui/measure/CustomSection.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "core/app/MessageBoxes.h"
#include "core/app/StringTable.h"
#include "core/platform/Prompts.h"
#include "render/QtCanvas.h"
#include "ui/app/HelpWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/app/MenuCommands.h"
#include "ui/platform/Metrics.h"
#include "ui/platform/QtText.h"
#include "ui/platform/RememberGeometry.h"

namespace vorn {

namespace {
QString T(const char* key) { return Q(Text(key)); }

// Runs an action that may fail on a file, showing the failure.
template <typename F> bool Reported(F&& action) {
  try {
    action();
    return true;
  } catch (const EUnexpectedPrompt&) {
    throw;
  } catch (const std::exception& e) {
    Warn(e.what());
    return false;
  }
}

// Cells are typed into a line editor whose every keystroke goes through the editor's
// rules, so that "12a" is refused as it is typed.
class TCellDelegate : public QStyledItemDelegate {
public:
  TCellDelegate(TSectionGridModel* model, QObject* parent)
      : QStyledItemDelegate(parent), Model(model) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex& index) const override {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName("cellEditor");
    // The cell follows its row when rows are inserted or deleted above it.
    const QPersistentModelIndex cell(index);
    QObject::connect(edit, &QLineEdit::textEdited, edit, [this, edit, cell](const QString& t) {
      if (!cell.isValid()) return;
      const QString kept = Model->Type(cell.row(), cell.column(), t);
      if (kept != t) edit->setText(kept);
    });
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
  }

private:
  TSectionGridModel* Model;
};

// The section drawn on the core's canvas.
class TSectionPicture : public QWidget {
public:
  TSectionPicture(const TSectionEditor& editor, QWidget* parent) : QWidget(parent), Editor(editor) {
    setObjectName("SectionDrawing");
    setAccessibleName(T("UI_SECTIONDRAWING"));
    setMinimumSize(DesignPixels(this, 120), DesignPixels(this, 120));
  }
  QSize sizeHint() const override { return {DesignPixels(this, 260), DesignPixels(this, 260)}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    TQtCanvas canvas(painter);
    Editor.Draw(canvas, {0, 0, width(), height()});
  }

private:
  const TSectionEditor& Editor;
};
} // namespace

// --- grid model --------------------------------------------------------------------------

TSectionGridModel::TSectionGridModel(TSectionEditor& editor, QObject* parent)
    : QAbstractTableModel(parent), Editor(editor) {}

int TSectionGridModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : Editor.RowCount();
}

int TSectionGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : TSectionEditor::ColumnCount;
}

QVariant TSectionGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::DisplayRole || role == Qt::EditRole)
    return Q(Editor.Cell(index.row(), index.column()));
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TSectionGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  static const char* const keys[] = {"_CSNUM", "_CSDEPTH", "_CSLEFT", "_CSRIGHT"};
  return section >= 0 && section < 4 ? T(keys[section]) : QVariant();
}

Qt::ItemFlags TSectionGridModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (index.column() != TSectionEditor::ColNumber) f |= Qt::ItemIsEditable;
  return f;
}

QString TSectionGridModel::Change(int row, int col, const QString& text, bool typed) {
  const int before = Editor.RowCount();
  const QString kept = Q(Editor.EditCell(row, col, text.toStdString(), typed));
  emit dataChanged(index(row, 0), index(row, TSectionEditor::ColumnCount - 1));
  if (Editor.RowCount() > before) {
    // The entry row was completed: a new one follows at the end.
    beginInsertRows({}, before, Editor.RowCount() - 1);
    endInsertRows();
  }
  emit Edited();
  return kept;
}

QString TSectionGridModel::Type(int row, int col, const QString& text) {
  return Change(row, col, text, true);
}

bool TSectionGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (role != Qt::EditRole || !index.isValid()) return false;
  const QString text = value.toString();
  // Leaving a cell that was merely visited changes nothing.
  if (text == Q(Editor.Cell(index.row(), index.column()))) return true;
  Change(index.row(), index.column(), text, false);
  return true;
}

bool TSectionGridModel::InsertRow(int row) {
  if (row < 0 || row >= Editor.RowCount()) return false;
  beginInsertRows({}, row, row);
  Editor.InsertRow(row);
  endInsertRows();
  emit Edited();
  return true;
}

bool TSectionGridModel::DeleteRow(int row) {
  if (row < 0 || row >= Editor.RowCount() - 1) return false;
  beginRemoveRows({}, row, row);
  Editor.DeleteRow(row);
  endRemoveRows();
  emit Edited();
  return true;
}

void TSectionGridModel::Reload() {
  beginResetModel();
  endResetModel();
}

// --- window ------------------------------------------------------------------------------

TfrmCustomSection::TfrmCustomSection(QWidget* parent) : QWidget(parent) {
  setObjectName("frmCustomSection");
  setWindowTitle(T("UI_SECTIONCAPTION"));

  auto* layout = new QVBoxLayout(this);
  auto* fields = new QHBoxLayout;
  auto* titleLabel = new QLabel(T("UI_SECTIONTITLE"), this);
  Title = new QLineEdit(this);
  Title->setObjectName("edTitle");
  Title->setMaxLength(31);
  Title->setAccessibleName(titleLabel->text().remove('&'));
  titleLabel->setBuddy(Title);
  auto* siltLabel = new QLabel(T("UI_SECTIONSILT"), this);
  Silt = new QLineEdit(this);
  Silt->setObjectName("edSilt");
  Silt->setAlignment(Qt::AlignRight);
  Silt->setMaximumWidth(DesignPixels(this, 60));
  Silt->setAccessibleName(siltLabel->text().remove('&'));
  siltLabel->setBuddy(Silt);
  fields->addWidget(titleLabel);
  fields->addWidget(Title, 1);
  fields->addWidget(siltLabel);
  fields->addWidget(Silt);
  layout->addLayout(fields);

  File = new QLabel(this);
  File->setObjectName("lblFile");
  File->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(File);

  Split = new QSplitter(Qt::Horizontal, this);
  Split->setObjectName("splitter");
  Split->setChildrenCollapsible(false);
  Model = new TSectionGridModel(FEditor, this);
  Table = new QTableView(Split);
  Table->setObjectName("gridPoints");
  Table->setAccessibleName(T("UI_SECTIONGRID"));
  Table->setModel(Model);
  Table->setItemDelegate(new TCellDelegate(Model, Table));
  Table->verticalHeader()->hide();
  Table->setEditTriggers(QAbstractItemView::AllEditTriggers);
  Table->setSelectionMode(QAbstractItemView::SingleSelection);
  Table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Table->installEventFilter(this);
  Table->setMinimumWidth(DesignPixels(this, 200));
  Picture = new TSectionPicture(FEditor, Split);
  Split->addWidget(Table);
  Split->addWidget(Picture);
  Split->setStretchFactor(1, 1);
  layout->addWidget(Split, 1);

  auto* buttons = new QHBoxLayout;
  LoadBtn = new QPushButton(T("UI_SECTIONLOAD"), this);
  LoadBtn->setObjectName("btnLoad");
  SaveBtn = new QPushButton(T("UI_SECTIONSAVE"), this);
  SaveBtn->setObjectName("btnSave");
  auto* help = new QPushButton(T("UI_SECTIONHELP"), this);
  help->setObjectName("btnHelp");
  for (QPushButton* b : {LoadBtn, SaveBtn, help})
    b->setAccessibleName(b->text().remove('&'));
  buttons->addWidget(LoadBtn);
  buttons->addWidget(SaveBtn);
  buttons->addStretch(1);
  buttons->addWidget(help);
  layout->addLayout(buttons);

  setTabOrder(Title, Silt);
  setTabOrder(Silt, Table);
  setTabOrder(Table, LoadBtn);
  setTabOrder(LoadBtn, SaveBtn);
  setTabOrder(SaveBtn, help);

  connect(Model, &TSectionGridModel::Edited, this, &TfrmCustomSection::Renew);
  connect(Title, &QLineEdit::textEdited, this, [this](const QString& t) {
    FEditor.SetTitle(t.toStdString());
    Renew();
  });
  connect(Silt, &QLineEdit::textEdited, this, [this](const QString& t) {
    FEditor.SetSiltText(t.toStdString());
    Renew();
  });
  connect(LoadBtn, &QPushButton::clicked, this, &TfrmCustomSection::LoadConfig);
  connect(SaveBtn, &QPushButton::clicked, this, &TfrmCustomSection::SaveConfig);
  connect(help, &QPushButton::clicked, this, [] { ShowHelpTopic(SectionEditorHelpTopic); });

  resize(DesignPixels(this, 520), DesignPixels(this, 360));
  RememberSplitter(Split, "frmCustomSection.splitter");
  ShowFields();
}

void TfrmCustomSection::ShowFields() {
  Title->setText(Q(FEditor.Title()));
  Silt->setText(Q(FEditor.SiltText()));
  File->setText(Q(FEditor.FileName()));
  File->setVisible(!FEditor.FileName().empty());
  Picture->update();
}

void TfrmCustomSection::Renew() {
  Picture->update();
  CommandsChanged();
}

void TfrmCustomSection::LoadFrom(const std::string& path) {
  FEditor.LoadFrom(path);
  Model->Reload();
  ShowFields();
}

void TfrmCustomSection::LoadConfig() {
  Reported([this] {
    if (FEditor.Load()) {
      Model->Reload();
      ShowFields();
    }
  });
}

void TfrmCustomSection::SaveConfig() {
  Reported([this] {
    if (FEditor.Save()) ShowFields();
  });
}

bool TfrmCustomSection::Handles(TDocCommand command) const {
  return command == TDocCommand::Save || command == TDocCommand::SaveAs;
}

void TfrmCustomSection::RunCommand(TDocCommand command) {
  if (command == TDocCommand::Save) SaveConfig();
  if (command == TDocCommand::SaveAs)
    Reported([this] {
      if (FEditor.SaveAs()) ShowFields();
    });
}

bool TfrmCustomSection::QueryClose() {
  bool mayClose = false;
  if (!Reported([&] { mayClose = FEditor.QueryClose(); })) return false;
  ShowFields();
  return mayClose;
}

bool TfrmCustomSection::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Table && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() == Qt::ControlModifier &&
        (key->key() == Qt::Key_Insert || key->key() == Qt::Key_Delete)) {
      const int row = Table->currentIndex().row();
      if (key->key() == Qt::Key_Insert)
        Model->InsertRow(row);
      else
        Model->DeleteRow(row);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void RegisterSectionEditor(TMenuRegistry& r) {
  auto show = [](TfrmMain& w, std::unique_ptr<TfrmCustomSection> window) {
    TfrmCustomSection* editor = window.release();
    QMdiSubWindow* sub = w.AddChildWindow(editor);
    sub->resize(sub->sizeHint().expandedTo(editor->size()));
    w.FitChildWindow(sub);
  };
  r.Add({.Id = "tools.customchannel",
         .Menu = "Tools",
         .Caption = "&Custom channel",
         .Order = 200,
         .Run = [show](TfrmMain& w) { show(w, std::make_unique<TfrmCustomSection>()); }});
  r.AddOpener(TDocumentKind::Section, [show](TfrmMain& w, const std::string& path) {
    auto editor = std::make_unique<TfrmCustomSection>();
    editor->LoadFrom(path); // raises before any window shows
    show(w, std::move(editor));
  });
}

} // namespace vorn
