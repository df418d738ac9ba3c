#pragma once
// The reporting defaults dialog (the nine default report items as a check list), the
// batch printing dialog (TfrmSetupBatchPrint, "Set up batch printing") with its project
// picker (TfrmSelectProject, "Select project"), and the Reports menu commands.
#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "core/reports/BatchPrintSetup.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QSpinBox;

namespace vorn {

class TMenuRegistry;
class SettingsFile;

class TfrmReportDefaults : public QDialog {
  Q_OBJECT
public:
  explicit TfrmReportDefaults(QWidget* parent = nullptr);
  QListWidget* List() const { return Checks; }

public slots:
  // Sets all nine flags from the check marks.
  void accept() override;

private:
  QListWidget* Checks = nullptr;
};

class TfrmSelectProject : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSelectProject(QWidget* parent = nullptr);
  QListWidget* List() const { return Names; }
  // The selected name; empty when none is selected.
  std::string Selected() const;

private:
  QListWidget* Names = nullptr;
};

class TfrmSetupBatchPrint : public QDialog {
  Q_OBJECT
public:
  explicit TfrmSetupBatchPrint(QWidget* parent = nullptr);
  ~TfrmSetupBatchPrint() override;
  TBatchPrintSetup& Setup() { return *Model; }
  QCheckBox* EnabledBox() const { return Enabled; }
  // Day, hour, minute.
  QSpinBox* Field(int index) const { return Fields[static_cast<std::size_t>(index)]; }
  QListWidget* List() const { return Entries; }

  void AddFile();
  void AddProject();
  void DeleteEntry();
  void ClearAll();

  // Tests: answers the project picker in its place (false: cancelled).
  static std::function<bool(TfrmSelectProject&)>& PickerForTesting();

public slots:
  // Every way of closing checks the numbers and asks whether to save.
  void done(int result) override;

private:
  void ShowEntries();
  std::unique_ptr<SettingsFile> Settings;
  std::unique_ptr<TBatchPrintSetup> Model;
  QCheckBox* Enabled = nullptr;
  std::array<QSpinBox*, 3> Fields{};
  QListWidget* Entries = nullptr;
};

// Reports "&New report", "&Open report" and the opener of .rpt files; the hidden
// "&Configure default report", "&Page setup" and "&Batch print".
void RegisterReportWindows(TMenuRegistry& registry);

} // namespace vorn
