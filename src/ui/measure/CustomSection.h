#pragma once
// The custom section editor "Custom channel section", a child window of the main window:
// the point grid, the title and silt level fields, "Load channel config" and "Save
// channel config", Help, and the section drawn to scale beside the grid. The rules are
// TSectionEditor's (core/measure/SectionEditor.h); this window shows it and forwards
// edits and keys (Control+Insert, Control+Delete on the grid).
#include <QAbstractTableModel>
#include <QWidget>

#include "core/app/DocumentWindow.h"
#include "core/measure/SectionEditor.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableView;

namespace vorn {

class TMenuRegistry;

// The point grid over the editor's rows.
class TSectionGridModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TSectionGridModel(TSectionEditor& editor, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  // A commit from the cell's editor (not typing: no message).
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

  // The user typed into a cell: the editor's rules, rows added as it adds them. Returns
  // the cell's text after the rules.
  QString Type(int row, int col, const QString& text);
  // Control+Insert and Control+Delete.
  bool InsertRow(int row);
  bool DeleteRow(int row);
  // The rows were replaced (a file was loaded).
  void Reload();

signals:
  void Edited();

private:
  QString Change(int row, int col, const QString& text, bool typed);
  TSectionEditor& Editor;
};

class TfrmCustomSection : public QWidget, public TDocumentWindow {
  Q_OBJECT
public:
  explicit TfrmCustomSection(QWidget* parent = nullptr);

  TSectionEditor& Editor() { return FEditor; }
  QTableView* Grid() const { return Table; }
  TSectionGridModel* GridModel() const { return Model; }
  QLineEdit* TitleField() const { return Title; }
  QLineEdit* SiltField() const { return Silt; }
  QLabel* FileLabel() const { return File; }
  QWidget* Drawing() const { return Picture; }
  QPushButton* LoadButton() const { return LoadBtn; }
  QPushButton* SaveButton() const { return SaveBtn; }

  // Shows a section file (the opener of .pip files); raises EInOutError when it cannot
  // be read.
  void LoadFrom(const std::string& path);
  // "Load channel config" and "Save channel config"; errors are shown.
  void LoadConfig();
  void SaveConfig();

  // TDocumentWindow: Save and Save as write the section file.
  bool Handles(TDocCommand command) const override;
  void RunCommand(TDocCommand command) override;
  int HelpTopic() const override { return SectionEditorHelpTopic; }
  bool QueryClose() override;
  bool HasUnsavedWork() const override { return FEditor.Modified(); }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ShowFields();
  void Renew();

  TSectionEditor FEditor;
  TSectionGridModel* Model;
  QTableView* Table;
  QLineEdit* Title;
  QLineEdit* Silt;
  QLabel* File;
  QWidget* Picture;
  QSplitter* Split;
  QPushButton* LoadBtn;
  QPushButton* SaveBtn;
};

// Tools "&Custom channel" (a new editor, brought to the front) and the opener of .pip
// files.
void RegisterSectionEditor(TMenuRegistry& registry);

} // namespace vorn
