#include "ui/files/OpenFileWindow.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileSystemWatcher>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/app/StringTable.h"
#include "core/files/FileBrowser.h"
#include "ui/platform/ProgressDialog.h"
#include "ui/platform/QtText.h"
#include "ui/platform/TableModel.h"

namespace vorn {

namespace {

// Delay between a change on disk and the rescan, so that a save's temporary file and
// rename make one rescan.
constexpr int RescanDelayMs = 300;

void StyleList(TTableView* view) {
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
}

} // namespace

TOpenFilePanel::TOpenFilePanel(TOpenFileModel& model, QWidget* parent)
    : QWidget(parent), Model(model) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* left = new QVBoxLayout;
  auto* pathCaption = new QLabel(Q(Text("UI_OF_DIRECTORY")), this);
  Path = new QLineEdit(this);
  Path->setObjectName("edDirectory");
  Path->setAccessibleName(pathCaption->text());
  pathCaption->setBuddy(Path);
  Dirs = new QListWidget(this);
  Dirs->setObjectName("lstDirectories");
  Dirs->setAccessibleName(Q(Text("UI_OF_SUBDIRS")));
  auto* typeCaption = new QLabel(Q(Text("UI_OF_TYPE")), this);
  Types = new QComboBox(this);
  Types->setObjectName("cbFileType");
  Types->setAccessibleName(typeCaption->text());
  typeCaption->setBuddy(Types);
  const QString typeNames[] = {Q(Text("UI_OF_MASK0")), Q(Text("UI_OF_MASK1")),
                               Q(Text("UI_OF_MASK2")), Q(Text("UI_OF_MASK3")),
                               Q(Text("UI_OF_MASK4"))};
  for (std::size_t i = 0; i < DataFileMasks().size() && i < std::size(typeNames); ++i)
    Types->addItem(typeNames[i] + " (" + Q(DataFileMasks()[i]) + ")");
  left->addWidget(pathCaption);
  left->addWidget(Path);
  left->addWidget(Dirs, 1);
  left->addWidget(typeCaption);
  left->addWidget(Types);

  auto* middle = new QVBoxLayout;
  auto* filesCaption = new QLabel(Q(Text("UI_OF_FILES")), this);
  Files = new TTableView(this);
  Files->setObjectName("gridFiles");
  Files->setAccessibleName(filesCaption->text());
  filesCaption->setBuddy(Files);
  Files->SetProvider(&Model.FileRows());
  StyleList(Files);
  middle->addWidget(filesCaption);
  middle->addWidget(Files, 1);

  auto* right = new QVBoxLayout;
  auto* form = new QFormLayout;
  const auto detail = [&](const QString& text, const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addRow(text, l);
    return l;
  };
  Current = detail(Q(Text("UI_OF_CURRENT")), "lblCurrentFile");
  Site = detail(Q(Text("UI_OF_SITE")), "lblSite");
  Logger = detail(Q(Text("UI_OF_LOGGER")), "lblLogger");
  Mode = detail(Q(Text("UI_OF_MODE")), "lblMode");
  Trip = detail(Q(Text("UI_OF_TRIP")), "lblTripLevel");
  right->addLayout(form);
  Sets = new TTableView(this);
  Sets->setObjectName("gridSets");
  Sets->setAccessibleName(Q(Text("UI_VD_SETS")));
  Sets->SetProvider(&Model.SetRows());
  StyleList(Sets);
  Sets->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
  right->addWidget(Sets, 1);

  layout->addLayout(left, 2);
  layout->addLayout(middle, 4);
  layout->addLayout(right, 3);
  setTabOrder(Path, Dirs);
  setTabOrder(Dirs, Types);
  setTabOrder(Types, Files);
  setTabOrder(Files, Sets);

  // A long load shows its progress and can be stopped.
  Model.LoadProgress = [this] { return std::make_unique<TProgressDialog>(this); };

  Watcher = new QFileSystemWatcher(this);
  RescanTimer = new QTimer(this);
  RescanTimer->setSingleShot(true);
  RescanTimer->setInterval(RescanDelayMs);
  connect(Watcher, &QFileSystemWatcher::directoryChanged, RescanTimer, qOverload<>(&QTimer::start));
  connect(RescanTimer, &QTimer::timeout, this, [this] {
    // A change seen while a file loads is looked at once the load is over.
    if (Model.Loading()) {
      RescanTimer->start();
      return;
    }
    Model.Rescan();
    Refresh();
  });
  connect(Path, &QLineEdit::returnPressed, this, [this] { GoTo(Path->text()); });
  connect(Dirs, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    GoTo(QDir(Q(Model.Directory().string())).absoluteFilePath(item->text()));
  });
  connect(Types, &QComboBox::activated, this, [this](int index) {
    Model.SetMask(index);
    Refresh();
  });
  // A click on a title sorts the list through the model, which keeps the file selected;
  // the view's own moves of the current row meanwhile pick no file.
  Model.FileRows().Sorter = [this](TextGrid&, int col) {
    Filling = true;
    Model.SortByColumn(col);
  };
  connect(Files, &TTableView::TitleClicked, this, [this] { Refresh(); });
  connect(Files->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (!Filling && current.isValid()) SelectRow(current.row() + 1);
          });
  connect(Files, &QTableView::doubleClicked, this, [this] { emit FileActivated(); });
}

void TOpenFilePanel::GoTo(const QString& dir) {
  Model.SetDirectory(QDir::cleanPath(dir).toStdString());
  Refresh();
}

void TOpenFilePanel::SelectRow(int row) {
  Model.SelectRow(row);
  Refresh();
}

void TOpenFilePanel::FillDirectories() {
  const QString dir = Q(Model.Directory().string());
  Dirs->clear();
  QDir d(dir);
  if (!d.isRoot()) Dirs->addItem("..");
  for (const QString& sub :
       d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase))
    Dirs->addItem(sub);
  if (!Watcher->directories().isEmpty()) Watcher->removePaths(Watcher->directories());
  if (d.exists()) Watcher->addPath(dir);
}

void TOpenFilePanel::Refresh() {
  Filling = true;
  const QString dir = Q(Model.Directory().string());
  if (Path->text() != dir || Dirs->count() == 0) {
    Path->setText(dir);
    FillDirectories();
  }
  Types->setCurrentIndex(Model.MaskIndex());
  Files->Refresh();
  Sets->Refresh();
  const QModelIndex row = Files->TableModel()->index(Model.SelectedRow() - 1, 0);
  Files->setCurrentIndex(row);
  Files->scrollTo(row);
  QString current = Q(Model.CurrentFile);
  if (Model.FilteredMark) current += " *";
  Current->setText(current);
  Site->setText(Q(Model.SiteLabel));
  Logger->setText(Q(Model.LoggerLabel));
  Mode->setText(Q(Model.ModeLabel));
  Trip->setText(Q(Model.TripLevelLabel));
  Filling = false;
  emit FileChanged();
}

// ---- The browser.

TfrmOpenFile::TfrmOpenFile(QWidget* parent) : QWidget(parent) {
  setObjectName("frmOpenFile");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(Q(Text("UI_OF_CAPTION")));
  auto* layout = new QVBoxLayout(this);
  View = new TOpenFilePanel(Browser, this);
  layout->addWidget(View, 1);
  auto* buttons = new QHBoxLayout;
  Table = new QPushButton(Q(Text("UI_OF_TABLE")), this);
  Table->setObjectName("btnViewTable");
  Graph = new QPushButton(Q(Text("UI_OF_GRAPH")), this);
  Graph->setObjectName("btnViewGraph");
  auto* help = new QPushButton(Q(Text("UI_DF_HELP")), this);
  help->setObjectName("btnHelp");
  buttons->addWidget(Table);
  buttons->addWidget(Graph);
  buttons->addStretch(1);
  buttons->addWidget(help);
  layout->addLayout(buttons);
  connect(Table, &QPushButton::clicked, this, [this] { Browser.ViewAsTable(); });
  connect(Graph, &QPushButton::clicked, this, [this] { Browser.ViewAsGraph(); });
  connect(help, &QPushButton::clicked, this, [this] { Browser.Help(); });
  connect(View, &TOpenFilePanel::FileChanged, this, &TfrmOpenFile::FollowFile);
  connect(View, &TOpenFilePanel::FileActivated, this, [this] { Browser.ViewAsGraph(); });
  FollowFile();
  const QFontMetrics fm = fontMetrics();
  resize(std::max(fm.horizontalAdvance('0') * 110, 700), fm.height() * 28);
}

TfrmOpenFile::~TfrmOpenFile() {
  // The views read the model until they are gone; the model is a member and goes first.
  delete View;
  Browser.Close();
}

void TfrmOpenFile::FollowFile() {
  Table->setEnabled(Browser.ViewEnabled());
  Graph->setEnabled(Browser.ViewEnabled());
  CommandsChanged();
}

bool TfrmOpenFile::Handles(TDocCommand command) const {
  switch (command) {
  case TDocCommand::Save:
  case TDocCommand::SaveAs:
  case TDocCommand::ExportCsv:
  case TDocCommand::FileFilter:
    return Browser.ViewEnabled();
  default:
    return false;
  }
}

void TfrmOpenFile::RunCommand(TDocCommand command) {
  Browser.HandleMessage(MessageOfCommand(command));
  View->Refresh();
}

void TfrmOpenFile::Notify(int message) {
  Browser.HandleMessage(message);
  View->Refresh();
}

void TfrmOpenFile::showEvent(QShowEvent* e) {
  Browser.Show();
  View->Refresh();
  QWidget::showEvent(e);
}

void TfrmOpenFile::closeEvent(QCloseEvent* e) {
  Browser.Close();
  QWidget::closeEvent(e);
}

// ---- The pick dialog.

TfrmOpenFileDlg::TfrmOpenFileDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("frmOpenFileDlg");
  setWindowTitle(Q(Text("UI_OF_PICKCAPTION")));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  View = new TOpenFilePanel(Picker, this);
  layout->addWidget(View, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  Ok = buttons->button(QDialogButtonBox::Ok);
  Ok->setText(Q(Text("_4OK")));
  buttons->button(QDialogButtonBox::Cancel)->setText(Q(Text("_4CANCEL")));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(View, &TOpenFilePanel::FileChanged, this,
          [this] { Ok->setEnabled(Picker.ViewEnabled()); });
  connect(View, &TOpenFilePanel::FileActivated, this, [this] {
    if (Picker.ViewEnabled()) accept();
  });
  Ok->setEnabled(false);
  const QFontMetrics fm = fontMetrics();
  resize(std::max(fm.horizontalAdvance('0') * 100, 640), fm.height() * 26);
}

TfrmOpenFileDlg::~TfrmOpenFileDlg() { delete View; }

void TfrmOpenFileDlg::showEvent(QShowEvent* e) {
  Picker.Show();
  View->Refresh();
  QDialog::showEvent(e);
}

bool SelectDataFile(QWidget* owner, std::string& path) {
  TfrmOpenFileDlg dialog(owner);
  if (dialog.exec() != QDialog::Accepted || !dialog.Model().ViewEnabled()) return false;
  path = dialog.Model().PickedPath();
  return true;
}

} // namespace vorn
