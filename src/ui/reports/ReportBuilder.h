#pragma once
// The report builder window (TfrmRptSetup, "Report builder"): a directory tree and the
// file list of its ".aas" and ".ads" files on the left, the Add buttons, the "Finished
// report" list of owner-drawn item rows (reordered by dragging, never onto the header or
// the footer), Delete item, Change caption.. (the item caption dialog), "Add cover
// sheet", and the tool bar New, Open, Save, Cover, Preview, Close and Help; Ctrl+F9 shows
// the command grid in the debugging window. The logic is TReportBuilder's.
#include <QDialog>
#include <QListWidget>
#include <QPointer>
#include <QStyledItemDelegate>
#include <array>
#include <functional>
#include <memory>

#include "core/platform/RowProvider.h"
#include "core/platform/TextGrid.h"
#include "core/reports/ReportBuilder.h"

class QCheckBox;
class QFileSystemModel;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace vorn {

class TTableView;
class TfrmPreview;

// The item rows: kind icon, caption in bold 60 design pixels from the left, source below;
// a selected row white on navy.
class TReportItemDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  TReportItemDelegate(const TReportBuilder& builder, QObject* parent);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
  const TReportBuilder& Builder;
};

// The "Finished report" list: a drag moves the current item onto the row under the
// pointer when the builder accepts the drop.
class TReportItemList : public QListWidget {
  Q_OBJECT
public:
  explicit TReportItemList(TReportBuilder& builder, QWidget* parent = nullptr);
  // The row a drop at pos lands on (the last row below the items).
  int DropRow(const QPoint& pos) const;
signals:
  void ItemDropped(int from, int to);

protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

private:
  TReportBuilder& Builder;
};

// The item caption dialog ("Report item caption"): the caption (several lines), "Start on
// new page", and for graph items the sixteen-colour grid with a panel of the colour
// chosen.
class TfrmItemCaption : public QDialog {
  Q_OBJECT
public:
  TfrmItemCaption(const TReportItem& item, QWidget* parent = nullptr);
  std::string Caption() const;
  bool NewPage() const;
  int Colour() const { return Chosen; }
  QPlainTextEdit* CaptionField() const { return CaptionText; }
  QCheckBox* NewPageBox() const { return NewPageCheck; }
  // Colour buttons (empty for items other than graphs) and the panel.
  QPushButton* ColourButton(int index) const { return Colours[static_cast<std::size_t>(index)]; }
  QFrame* ColourPanel() const { return Panel; }
  void ChooseColour(int index);

private:
  QPlainTextEdit* CaptionText = nullptr;
  QCheckBox* NewPageCheck = nullptr;
  std::array<QPushButton*, 16> Colours{};
  QFrame* Panel = nullptr;
  int Chosen = 0;
};

class TfrmRptSetup : public QDialog {
  Q_OBJECT
public:
  // For a new report when path is empty, else for the report at path.
  explicit TfrmRptSetup(const std::string& path = {}, QWidget* parent = nullptr);
  ~TfrmRptSetup() override;

  TReportBuilder& Builder() { return Model; }
  // The file list's directory: the list is filled with its ".aas" and ".ads" files.
  void SetDirectory(const std::string& directory);
  // Chooses the file list's row of a name ("NORTH.ADS"); false when it is not listed.
  bool ChooseFile(const std::string& fileName);
  TTableView* FileGrid() const { return Files; }
  TReportItemList* ItemList() const { return Items; }
  QCheckBox* CoverBox() const { return Cover; }
  QPushButton* Button(const char* objectName) const;
  // The last preview started (tests), and the debugging window's grid.
  TfrmPreview* LastPreview() const;
  const TextGrid& DebugGrid() const { return Commands; }
  QDialog* DebugWindow() const { return Debug; }

  // Commands.
  void AddTable();
  void AddGraphs();
  void AddSummary();
  void AddImage();
  void AddTextFile();
  void DeleteItem();
  // The caption dialog for the current item (runs it modally).
  void ChangeCaption();
  void NewReport();
  void OpenReport();
  void SaveReport();
  void CoverSetup();
  void Preview();
  void ShowDebugWindow();
  // Tests: answers the caption dialog in its place (false: cancelled).
  static std::function<bool(TfrmItemCaption&)>& CaptionDialogForTesting();

public slots:
  // Every way of closing asks the closing question first.
  void done(int result) override;

protected:
  void showEvent(QShowEvent* event) override;

private:
  void ShowItems(int current = -1);
  void ShowState();
  void FileChosen();
  TReportBuilder Model;
  TextGrid FileList;
  std::unique_ptr<TGridRows> FileRows;
  TextGrid Commands;
  std::unique_ptr<TGridRows> DebugRows;
  QFileSystemModel* Dirs = nullptr;
  QTreeView* DirTree = nullptr;
  TTableView* Files = nullptr;
  TReportItemList* Items = nullptr;
  QCheckBox* Cover = nullptr;
  // Closed and released by whoever else may hold it (a picture of it) as well.
  QPointer<QDialog> Debug;
  QObject* Previewed = nullptr;
  void ShowChosenFolder();
  bool ShownOnce = false;
  bool KeepFolderInSight = false; // until the user scrolls the folder tree
};

// Runs the report builder modally for a new report (path empty) or for the report at
// path, then releases it.
void RunReportBuilder(const std::string& path, QWidget* parent);

} // namespace vorn
