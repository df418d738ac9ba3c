#pragma once
// The file selection window of an analysis sheet: "Select a file for adding to the
// analysis sheet". It lists the data files of the working directory (TFileSelection) as
// large icons, small icons, a list or details (name, size, modification time). Selecting
// an entry enables "Select"; "Select" or a double click hands the file to the sheet and
// the window stays open; "Close" closes it. The sheet window owns it.
#include <QDialog>
#include <functional>
#include <string>

#include "core/sheets/FileSelection.h"

class QComboBox;
class QListView;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTreeView;
class QItemSelectionModel;

namespace vorn {

class TfrmFileSelection : public QDialog {
  Q_OBJECT
public:
  // onSelect receives the path of each file the user selects.
  explicit TfrmFileSelection(std::function<void(const std::string&)> onSelect,
                             QWidget* parent = nullptr);

  // Lists the working directory again (each time the window is shown).
  void Refresh();
  void SetViewMode(TFileViewMode mode);
  TFileViewMode ViewMode() const { return List.ViewMode; }
  const TFileSelection& Selection() const { return List; }
  // Selects entry index (-1: none), as a click does.
  void SelectEntry(int index);
  // "Select": hands the selected file on.
  void SelectFile();

  QPushButton* SelectButton() const { return Select; }
  QPushButton* CloseButton() const { return Close; }
  QComboBox* ViewChoice() const { return Views; }
  QStandardItemModel* Model() const { return Items; }

protected:
  void showEvent(QShowEvent* event) override;

private:
  void EntryChosen(const QModelIndex& index);
  void ShowSelection();
  std::function<void(const std::string&)> OnSelect;
  TFileSelection List;
  QStandardItemModel* Items = nullptr;
  QStackedWidget* Stack = nullptr;
  QListView* Icons = nullptr;
  QTreeView* Details = nullptr;
  QItemSelectionModel* SharedSelection = nullptr;
  QComboBox* Views = nullptr;
  QPushButton* Select = nullptr;
  QPushButton* Close = nullptr;
};

} // namespace vorn
