#include "ui/sheets/PropertyTables.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/StringTable.h"
#include "core/platform/Prompts.h"
#include "core/sheets/SheetRows.h"
#include "ui/platform/EntryFields.h"
#include "ui/platform/QtText.h"
#include "ui/platform/TableModel.h"
#include "ui/sheets/OffsetDialogs.h"

namespace vorn {

// ---- The dialogs of the "..." buttons.

bool TQtInspectorDialogs::EditDateTime(const std::string& title, bool& automatic,
                                       TDateTime& dateTime) {
  return RunDateTimeDialog(title, automatic, dateTime, Parent);
}

bool TQtInspectorDialogs::EditAveraging(double& period) {
  return RunAveragingDialog(period, Parent);
}

bool TQtInspectorDialogs::EditTimeOffset(double& offset) {
  return RunTimeOffsetDialog(offset, Parent);
}

bool TQtInspectorDialogs::ChooseDataFile(std::string& path) {
  return Prompts().ChooseOpenFile(path, TFileKind::Ads);
}

bool TQtInspectorDialogs::EditChannel(TChannel&) { return false; }

// ---- The tables.

TPropertyTables::TPropertyTables(TPropertyInspector& inspector, QWidget* parent)
    : QWidget(parent), Inspector(inspector) {
  setObjectName("PropertyTables");
  DataRows = std::make_unique<TPropertyRows>(Inspector, false);
  GraphRows = std::make_unique<TPropertyRows>(Inspector, true);

  auto makeTable = [this](const QString& name, TPropertyRows& rows, QLabel*& title) {
    title = new QLabel(name, this);
    auto* table = new TTableView(this);
    table->setObjectName(name);
    table->setAccessibleName(name);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    table->horizontalHeader()->setStretchLastSection(true);
    table->SetProvider(&rows);
    title->setBuddy(table);
    return table;
  };
  Data = makeTable(Q(Text("UI_SHEET_DATAPROPS")), *DataRows, DataTitle);
  Data->setObjectName("sgDataProperties");
  Graph = makeTable(Q(Text("UI_SHEET_GRAPHPROPS")), *GraphRows, GraphTitle);
  Graph->setObjectName("sgGraphProperties");

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(DataTitle);
  layout->addWidget(Data, 3);
  layout->addWidget(GraphTitle);
  layout->addWidget(Graph, 1);

  // The four editors live over the data table's viewport and move to the table edited.
  TextField = new QLineEdit(Data->viewport());
  TextField->setObjectName("edPropertyText");
  NumberField = new TNumEdit(Data->viewport());
  NumberField->setObjectName("edPropertyNumber");
  ListField = new QComboBox(Data->viewport());
  ListField->setObjectName("cbPropertyList");
  ListField->setEditable(false);
  // Every dialog property is changed by its dialog alone: the text is read-only.
  ButtonField = new TZelEditBtn(Data->viewport());
  ButtonField->setObjectName("edPropertyButton");
  ButtonField->setReadOnly(true);
  ButtonField->Button()->setObjectName("btnPropertyDialog");
  HideEditors();

  connect(TextField, &QLineEdit::textEdited, this,
          [this](const QString& text) { Apply(Inspector.TextChanged(text.toStdString())); });
  connect(TextField, &QLineEdit::editingFinished, this, [this] {
    if (TextField->isVisible()) Apply(Inspector.EndEdit());
  });
  connect(NumberField, &QLineEdit::editingFinished, this, [this] {
    if (NumberField->isVisible()) Apply(Inspector.CommitNumber(NumberField->text().toStdString()));
  });
  connect(ListField, &QComboBox::activated, this,
          [this](int index) { Apply(Inspector.ChooseItem(index)); });
  connect(ButtonField, &TZelEditBtn::ButtonClicked, this,
          [this] { Apply(Inspector.PressButton()); });

  for (TTableView* table : {Data, Graph}) {
    table->viewport()->installEventFilter(this);
    for (QHeaderView* header : {table->horizontalHeader(), table->verticalHeader()}) {
      connect(header, &QHeaderView::sectionResized, this, [this] { FollowCell(); });
      connect(header, &QHeaderView::geometriesChanged, this, [this] { FollowCell(); });
    }
    connect(table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { FollowCell(); });
    connect(table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, table](const QModelIndex& current) {
              if (!Refreshing && current.isValid())
                CellSelected(table, current.column(), current.row());
            });
    connect(table, &QAbstractItemView::clicked, this, [this, table](const QModelIndex& index) {
      if (index.isValid() && Inspector.EditedProperty() < 0)
        CellSelected(table, index.column(), index.row());
    });
  }
  ShowProperties();
}

QToolButton* TPropertyTables::EditorButton() const { return ButtonField->Button(); }

TPropertyTables::~TPropertyTables() {
  // The views go before the rows they show.
  Data->SetProvider(nullptr);
  Graph->SetProvider(nullptr);
}

void TPropertyTables::ShowProperties() {
  HideEditors();
  Refreshing = true;
  Data->Refresh();
  Graph->Refresh();
  Data->clearSelection();
  Graph->clearSelection();
  Data->setCurrentIndex({});
  Graph->setCurrentIndex({});
  Refreshing = false;
  Graph->setVisible(Inspector.GraphTableShown());
  GraphTitle->setVisible(Inspector.GraphTableShown());
}

void TPropertyTables::ShowValues() {
  // The cells are asked for their texts when drawn: a repaint shows the new values.
  Data->viewport()->update();
  Graph->viewport()->update();
}

unsigned TPropertyTables::EndEdit() {
  const unsigned effect = Inspector.EndEdit();
  HideEditors();
  if (effect != ieNone) {
    ShowValues();
    emit Edited(effect);
  }
  return effect;
}

void TPropertyTables::HideEditors() {
  TextField->hide();
  NumberField->hide();
  ListField->hide();
  ButtonField->hide();
  PlacedEditor = nullptr;
}

void TPropertyTables::PlaceEditor(QWidget* editor, TTableView* table, int row) {
  editor->setParent(table->viewport());
  PlacedEditor = editor;
  PlacedTable = table;
  PlacedRow = row;
  FollowCell();
  editor->show();
  editor->raise();
}

void TPropertyTables::FollowCell() {
  if (!PlacedEditor || !PlacedTable || PlacedEditor->parent() != PlacedTable->viewport()) return;
  const QModelIndex at = PlacedTable->model()->index(PlacedRow, 1);
  if (at.isValid()) PlacedEditor->setGeometry(PlacedTable->visualRect(at));
}

bool TPropertyTables::eventFilter(QObject* watched, QEvent* event) {
  if (PlacedTable && watched == PlacedTable->viewport() &&
      (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
       event->type() == QEvent::LayoutRequest))
    FollowCell();
  return QWidget::eventFilter(watched, event);
}

void TPropertyTables::EditProperty(int property) {
  const bool graph = property >= TPropertyInspector::GraphBase;
  TTableView* table = graph ? Graph : Data;
  TPropertyRows& rows = graph ? *GraphRows : *DataRows;
  for (int r = 0; r < rows.RowCount(); ++r)
    if (rows.Property(r) == property) {
      table->SelectCell(1, r);
      CellSelected(table, 1, r);
      return;
    }
}

void TPropertyTables::CellSelected(TTableView* table, int col, int row) {
  const unsigned ended = Inspector.EndEdit();
  HideEditors();
  if (ended != ieNone) {
    ShowValues();
    emit Edited(ended);
  }
  if (col != 1) return; // a name cell only ends the edit
  const TPropertyRows& rows = table == Graph ? *GraphRows : *DataRows;
  const TEditorState state = Inspector.BeginEdit(rows.Property(row));
  QWidget* editor = nullptr;
  switch (state.Editor) {
  case TEditorKind::None:
    break;
  case TEditorKind::Text:
    TextField->setText(Q(state.Text));
    editor = TextField;
    break;
  case TEditorKind::Number:
    NumberField->SetDecimalPlaces(state.Decimals);
    NumberField->SetValue(Q(state.Text));
    editor = NumberField;
    break;
  case TEditorKind::DropDown:
    ListField->clear();
    for (const std::string& item : state.Items)
      ListField->addItem(Q(item));
    ListField->setCurrentIndex(state.ItemIndex);
    editor = ListField;
    break;
  case TEditorKind::Button:
    ButtonField->setText(Q(state.Text));
    editor = ButtonField;
    break;
  }
  if (editor) {
    editor->setAccessibleName(Q(Inspector.Name(state.Property)));
    PlaceEditor(editor, table, row);
    editor->setFocus();
    if (editor == TextField) TextField->selectAll();
  }
  Inspector.EditorReady();
}

void TPropertyTables::Apply(unsigned effect) {
  if (effect == ieNone) return;
  if (effect & (ieRows | ieCancelled)) {
    ShowProperties();
  } else {
    ShowValues();
    // The editor shows the value as it now stands.
    const int p = Inspector.EditedProperty();
    if (p >= 0 && ButtonField->isVisible()) ButtonField->setText(Q(Inspector.ValueText(p)));
  }
  emit Edited(effect);
}

} // namespace vorn
