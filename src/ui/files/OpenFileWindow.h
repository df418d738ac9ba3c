#pragma once
// The data file browser ("Open A File", TfrmOpenFile) and the pick dialog of the column
// inspector (TfrmOpenFileDlg, SelectDataFile). Both show the same panel over a
// TOpenFileModel: the directory and its subdirectories, the file type filter, the file
// list sorted by a click on a column title, the details and reading sets of the file
// picked. The browser follows its directory on disk: files that appear or vanish show.
#include <QDialog>
#include <QWidget>
#include <memory>
#include <string>

#include "core/app/DocumentWindow.h"
#include "core/files/DataFileWindows.h"
#include "core/files/OpenFileModel.h"

class QComboBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace vorn {

class TTableView;

class TOpenFilePanel : public QWidget {
  Q_OBJECT
public:
  TOpenFilePanel(TOpenFileModel& model, QWidget* parent = nullptr);

  QLineEdit* DirectoryField() const { return Path; }
  QListWidget* DirectoryList() const { return Dirs; }
  QComboBox* TypeList() const { return Types; }
  TTableView* FileList() const { return Files; }
  TTableView* SetList() const { return Sets; }
  QLabel* CurrentFile() const { return Current; }
  QLabel* SiteLabel() const { return Site; }
  QLabel* LoggerLabel() const { return Logger; }
  QLabel* ModeLabel() const { return Mode; }
  QLabel* TripLabel() const { return Trip; }

  // Shows the model's state afresh (after any change the model made).
  void Refresh();
  // Moves to a directory and lists it.
  void GoTo(const QString& dir);

signals:
  // The file open for its details changed (the buttons follow it).
  void FileChanged();
  // A double-click on the file list.
  void FileActivated();

private:
  void FillDirectories();
  void SelectRow(int row);

  TOpenFileModel& Model;
  QLineEdit* Path = nullptr;
  QListWidget* Dirs = nullptr;
  QComboBox* Types = nullptr;
  TTableView* Files = nullptr;
  TTableView* Sets = nullptr;
  QLabel* Current = nullptr;
  QLabel* Site = nullptr;
  QLabel* Logger = nullptr;
  QLabel* Mode = nullptr;
  QLabel* Trip = nullptr;
  QFileSystemWatcher* Watcher = nullptr;
  QTimer* RescanTimer = nullptr;
  bool Filling = false;
};

class TfrmOpenFile : public QWidget, public TDocumentWindow {
  Q_OBJECT
public:
  explicit TfrmOpenFile(QWidget* parent = nullptr);
  ~TfrmOpenFile() override;

  TOpenFileModel& Model() { return Browser; }
  TOpenFilePanel* Panel() const { return View; }
  QPushButton* TableButton() const { return Table; }
  QPushButton* GraphButton() const { return Graph; }

  // Save, Save as, Export CSV and File filter act on the file open for its details.
  bool Handles(TDocCommand command) const override;
  void RunCommand(TDocCommand command) override;
  int HelpTopic() const override { return HelpTopicBrowser; }
  bool QueryClose() override { return true; }
  bool HasUnsavedWork() const override { return false; }
  // Data files changed, units changed.
  void Notify(int message) override;

protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  void FollowFile();

  TOpenFileModel Browser;
  TOpenFilePanel* View = nullptr;
  QPushButton* Table = nullptr;
  QPushButton* Graph = nullptr;
};

class TfrmOpenFileDlg : public QDialog {
  Q_OBJECT
public:
  explicit TfrmOpenFileDlg(QWidget* parent = nullptr);
  ~TfrmOpenFileDlg() override;
  TOpenFileModel& Model() { return Picker; }
  TOpenFilePanel* Panel() const { return View; }
  QPushButton* OkButton() const { return Ok; }

protected:
  void showEvent(QShowEvent* e) override;

private:
  TOpenFileModel Picker{true};
  TOpenFilePanel* View = nullptr;
  QPushButton* Ok = nullptr;
};

// The modal pick dialog: true and the full path of the file picked when the user
// confirmed one; false otherwise (path unchanged).
bool SelectDataFile(QWidget* owner, std::string& path);

} // namespace vorn
