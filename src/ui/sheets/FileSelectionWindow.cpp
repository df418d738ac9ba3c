/*
 * Shows a non-modal window in which the user picks a data file; List supplies the entries, the
 * selection and the selected path. Two views, an icon list and a detail tree, share one item model
 * and one selection model; a combo box switches between them through a stacked widget. A change of
 * current row goes into List.Select, and List.SelectEnabled sets whether Select can be pressed.
 * Select or a double-click passes the selected path to the OnSelect callback, and the window stays
 * open. The list is read again each time the window is shown.
 */
#include "ui/sheets/FileSelectionWindow.h"

#include <QComboBox>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

#include "core/app/StringTable.h"
#include "ui/platform/QtText.h"

namespace vorn {

TfrmFileSelection::TfrmFileSelection(std::function<void(const std::string&)> onSelect,
                                     QWidget* parent)
    : QDialog(parent), OnSelect(std::move(onSelect)) {
  setObjectName("frmFileSelection");
  setWindowTitle(Q(Text("UI_SHEET_SELECTFILE")));
  setModal(false);

  // The columns are name, size and time, in that order.
  Items = new QStandardItemModel(0, 3, this);
  Items->setHorizontalHeaderLabels(
      {Q(Text("UI_SHEET_FILENAME")), Q(Text("UI_SHEET_FILESIZE")), Q(Text("UI_SHEET_FILETIME"))});

  Icons = new QListView(this);
  Icons->setObjectName("lvFilesIcons");
  Icons->setModel(Items);
  Icons->setAccessibleName(Q(Text("UI_SHEET_SELECTFILE")));
  Icons->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Icons->setResizeMode(QListView::Adjust);
  Details = new QTreeView(this);
  Details->setObjectName("lvFilesDetails");
  Details->setModel(Items);
  Details->setAccessibleName(Q(Text("UI_SHEET_SELECTFILE")));
  Details->setRootIsDecorated(false);
  Details->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Details->setSelectionBehavior(QAbstractItemView::SelectRows);
  Details->setUniformRowHeights(true);
  // Both views show one selection.
  SharedSelection = new QItemSelectionModel(Items, this);
  Icons->setSelectionModel(SharedSelection);
  Details->setSelectionModel(SharedSelection);
  Stack = new QStackedWidget(this);
  Stack->addWidget(Icons);
  Stack->addWidget(Details);

  Views = new QComboBox(this);
  Views->setObjectName("cbViewMode");
  Views->addItems({Q(Text("UI_SHEET_LARGEICONS")), Q(Text("UI_SHEET_SMALLICONS")),
                   Q(Text("UI_SHEET_LIST")), Q(Text("UI_SHEET_DETAILS"))});
  auto* viewLabel = new QLabel(Q(Text("UI_SHEET_VIEW")), this);
  viewLabel->setBuddy(Views);
  Views->setAccessibleName(viewLabel->text());

  Select = new QPushButton(Q(Text("UI_SHEET_SELECT")), this);
  Select->setObjectName("btnSelect");
  Close = new QPushButton(Q(Text("UI_SHEET_CLOSE")), this);
  Close->setObjectName("btnClose");

  auto* top = new QHBoxLayout;
  top->addWidget(viewLabel);
  top->addWidget(Views);
  top->addStretch();
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Select);
  buttons->addWidget(Close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(Stack);
  layout->addLayout(buttons);

  // The combo index is cast straight to TFileViewMode, so the four items must follow the enum's
  // order.
  connect(Views, &QComboBox::currentIndexChanged, this,
          [this](int i) { SetViewMode(static_cast<TFileViewMode>(i)); });
  connect(SharedSelection, &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            // A row of -1 means that nothing is selected.
            List.Select(current.isValid() ? current.row() : -1);
            ShowSelection();
          });
  connect(Icons, &QAbstractItemView::doubleClicked, this, &TfrmFileSelection::EntryChosen);
  connect(Details, &QAbstractItemView::doubleClicked, this, &TfrmFileSelection::EntryChosen);
  connect(Select, &QPushButton::clicked, this, &TfrmFileSelection::SelectFile);
  connect(Close, &QPushButton::clicked, this, &QDialog::close);

  setTabOrder(Views, Details);
  setTabOrder(Details, Icons);
  setTabOrder(Icons, Select);
  setTabOrder(Select, Close);
  const int em = fontMetrics().averageCharWidth();
  resize(em * 70, fontMetrics().height() * 24);
  // SetViewMode is also called directly, so the Details page is set even if the index change
  // emitted nothing.
  Views->setCurrentIndex(static_cast<int>(TFileViewMode::Details));
  SetViewMode(TFileViewMode::Details);
  Refresh();
}

void TfrmFileSelection::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The entries are read again on each show, so files added while the window was hidden appear.
  Refresh();
}

void TfrmFileSelection::Refresh() {
  List.Refresh();
  // The index is saved before the rows are removed, because clearing the model resets the current
  // row. Through currentRowChanged, that would set List's selection to -1. It is restored by
  // position, not by file.
  const int selected = List.Selected();
  Items->removeRows(0, Items->rowCount());
  QFileIconProvider icons;
  for (const TFileSelectionEntry& e : List.Entries) {
    auto* name = new QStandardItem(icons.icon(QFileInfo(Q(e.Path.string()))), Q(e.Name));
    auto* size = new QStandardItem(QString::number(e.Size));
    // The size is shown as a plain number, right-aligned.
    size->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* time = new QStandardItem(Q(e.Time));
    Items->appendRow({name, size, time});
  }
  Details->header()->resizeSections(QHeaderView::ResizeToContents);
  SelectEntry(selected);
}

void TfrmFileSelection::SetViewMode(TFileViewMode mode) {
  List.ViewMode = mode;
  const int small = style()->pixelMetric(QStyle::PM_SmallIconSize);
  const int large = style()->pixelMetric(QStyle::PM_LargeIconSize);
  switch (mode) {
  case TFileViewMode::LargeIcons:
    Icons->setViewMode(QListView::IconMode);
    Icons->setIconSize({large, large});
    Icons->setWrapping(true);
    Icons->setFlow(QListView::LeftToRight);
    Stack->setCurrentWidget(Icons);
    break;
  case TFileViewMode::SmallIcons:
    Icons->setViewMode(QListView::ListMode);
    Icons->setIconSize({small, small});
    Icons->setWrapping(true);
    Icons->setFlow(QListView::LeftToRight);
    Stack->setCurrentWidget(Icons);
    break;
  case TFileViewMode::List:
    Icons->setViewMode(QListView::ListMode);
    Icons->setIconSize({small, small});
    Icons->setWrapping(true);
    // List mode flows top to bottom and wraps into columns; the two icon modes flow left to right.
    Icons->setFlow(QListView::TopToBottom);
    Stack->setCurrentWidget(Icons);
    break;
  case TFileViewMode::Details:
    Stack->setCurrentWidget(Details);
    break;
  }
  // Set only on a change, so a call that came from the combo box does not signal again.
  if (Views->currentIndex() != static_cast<int>(mode))
    Views->setCurrentIndex(static_cast<int>(mode));
}

void TfrmFileSelection::SelectEntry(int index) {
  // An out-of-range index clears both models. List is cleared directly too, since clearing an
  // already empty selection may emit no signal.
  if (index < 0 || index >= Items->rowCount()) {
    SharedSelection->clearSelection();
    SharedSelection->setCurrentIndex({}, QItemSelectionModel::Clear);
    List.Select(-1);
  } else {
    SharedSelection->setCurrentIndex(Items->index(index, 0), QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
  }
  ShowSelection();
}

void TfrmFileSelection::ShowSelection() { Select->setEnabled(List.SelectEnabled()); }

void TfrmFileSelection::EntryChosen(const QModelIndex& index) {
  if (!index.isValid()) return;
  SelectEntry(index.row());
  SelectFile();
}

void TfrmFileSelection::SelectFile() {
  const std::string path = List.SelectedPath();
  // Nothing is done when no file is selected or no callback was given.
  if (path.empty() || !OnSelect) return;
  OnSelect(path);
}

} // namespace vorn
