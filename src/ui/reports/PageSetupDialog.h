#pragma once
// The page setup dialog (TfrmPageSetup, "Page setup"): the cover sheet's company logo
// (with its preview), company name and address. OK stores them through
// ConfirmPageSetup; Cancel changes nothing.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vorn {

class TZelEditBtn;

class TfrmPageSetup : public QDialog {
  Q_OBJECT
public:
  explicit TfrmPageSetup(QWidget* parent = nullptr);
  TZelEditBtn* LogoField() const { return Logo; }
  QLabel* LogoPreview() const { return Preview; }
  QLineEdit* NameField() const { return Name; }
  QPlainTextEdit* AddressField() const { return Address; }

  // The logo field's button: the picture dialog, then the preview of the chosen file.
  void ChooseLogo();
  // Shows the picture at path in the preview by its extension; false (the picture error
  // shown) when it cannot be loaded. The logo field keeps the path in every case.
  bool ShowLogo(const std::string& path);

public slots:
  void accept() override;

private:
  TZelEditBtn* Logo = nullptr;
  QLabel* Preview = nullptr;
  QLineEdit* Name = nullptr;
  QPlainTextEdit* Address = nullptr;
};

// Runs the page setup dialog modally.
void RunPageSetupDialog(QWidget* parent);

} // namespace vorn
