#pragma once
// The column inspector on the sheet window's Table page: the "Data properties" and
// "Graph properties" tables of the selected slot (TPropertyInspector) and the editors put
// over a value cell when it is selected: a text field, a number field, a drop-down list
// or a read-only text with a "..." button that opens the property's dialog. The graph
// table is hidden while the timebase is selected.
#include <QWidget>
#include <memory>

#include "core/sheets/PropertyInspector.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace vorn {

class TNumEdit;
class TPropertyRows;
class TTableView;
class TZelEditBtn;

// The dialogs of the inspector's "..." buttons as Qt dialogs over parent.
class TQtInspectorDialogs : public TInspectorDialogs {
public:
  explicit TQtInspectorDialogs(QWidget* parent) : Parent(parent) {}
  bool EditDateTime(const std::string& title, bool& automatic, TDateTime& dateTime) override;
  bool EditAveraging(double& period) override;
  bool EditTimeOffset(double& offset) override;
  bool ChooseDataFile(std::string& path) override;
  bool EditChannel(TChannel& channel) override;

private:
  QWidget* Parent;
};

class TPropertyTables : public QWidget {
  Q_OBJECT
public:
  TPropertyTables(TPropertyInspector& inspector, QWidget* parent = nullptr);
  ~TPropertyTables() override;

  // Rebuilds both tables for the selection (names and values) and hides the graph
  // table for the timebase.
  void ShowProperties();
  // Shows the value texts afresh.
  void ShowValues();
  // Ends any edit (before a table selection, a page change, print, averaging, adding
  // files); returns the effect of committing it.
  unsigned EndEdit();

  // Opens the editor of the property as a click on its value cell does.
  void EditProperty(int property);

  TTableView* DataTable() const { return Data; }
  TTableView* GraphTable() const { return Graph; }
  QLabel* GraphCaption() const { return GraphTitle; }
  // The editors.
  QLineEdit* TextEditor() const { return TextField; }
  TNumEdit* NumberEditor() const { return NumberField; }
  QComboBox* ListEditor() const { return ListField; }
  TZelEditBtn* ButtonEditor() const { return ButtonField; }
  QToolButton* EditorButton() const;

signals:
  // A committed edit changed the sheet; effect holds TInspectorEffect flags.
  void Edited(unsigned effect);

protected:
  // Keeps the open editor over its cell when the table is laid out, resized or scrolled.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CellSelected(TTableView* table, int col, int row);
  void Apply(unsigned effect);
  void HideEditors();
  void PlaceEditor(QWidget* editor, TTableView* table, int row);

  TPropertyInspector& Inspector;
  std::unique_ptr<TPropertyRows> DataRows, GraphRows;
  TTableView* Data = nullptr;
  TTableView* Graph = nullptr;
  QLabel* DataTitle = nullptr;
  QLabel* GraphTitle = nullptr;
  QLineEdit* TextField = nullptr;
  TNumEdit* NumberField = nullptr;
  QComboBox* ListField = nullptr;
  TZelEditBtn* ButtonField = nullptr;
  bool Refreshing = false;
  // The editor shown and the cell it covers.
  QWidget* PlacedEditor = nullptr;
  TTableView* PlacedTable = nullptr;
  int PlacedRow = -1;
  void FollowCell();
};

} // namespace vorn
