#pragma once
// The channel dialog "Specify channel ": the shape list, up to three dimension rows in
// millimetres (TNumEdit) or, for a custom section, the section file with its "Find..."
// button. The rules are TChannelDialog's (core/measure/ChannelDialog.h).
#include <QDialog>
#include <array>

#include "core/measure/ChannelDialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vorn {

class TNumEdit;

class TfrmEditChannel : public QDialog {
  Q_OBJECT
public:
  TfrmEditChannel(const TChannel& channel, QWidget* parent = nullptr);

  const TChannelDialog& Model() const { return FModel; }
  QComboBox* ShapeList() const { return Shapes; }
  TNumEdit* Field(int row) const { return Fields[static_cast<std::size_t>(row)]; }
  QLabel* FieldLabel(int row) const { return Labels[static_cast<std::size_t>(row)]; }
  QLineEdit* FileField() const { return File; }
  QPushButton* FindButton() const { return Find; }

public slots:
  // Runs the checks; closes only when they pass.
  void accept() override;

private:
  void Arrange();
  void TakeRows();

  TChannelDialog FModel;
  QComboBox* Shapes;
  std::array<QLabel*, 3> Labels{};
  std::array<TNumEdit*, 3> Fields{};
  std::array<QLabel*, 3> Units{};
  QLabel* FileLabel;
  QLineEdit* File;
  QPushButton* Find;
};

// Edits channel in a modal dialog; true (channel replaced by the dialog's) when closed
// with OK and its checks passed, false (channel untouched) when cancelled.
bool EditChannel(TChannel& channel, QWidget* parent = nullptr);

} // namespace vorn
