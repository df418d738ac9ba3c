#pragma once
// The transfer status window: the wizard's status line, the file's name, its bytes and
// the rate, "File 2 of 3", a progress bar for the file and one for the batch (busy while
// the batch's size is unknown), and Cancel, which sends the abort sequence to the other
// side. It shows a TTransferStatus.
#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace vorn {

class TTransferStatus;

class TfrmTransferStatus : public QDialog {
  Q_OBJECT
public:
  TfrmTransferStatus(const TTransferStatus& status, QWidget* parent = nullptr);

  // Shows the model's texts and numbers.
  void Refresh();
  void SetStatusText(const QString& text);
  // Cancel pressed: the button stays disabled until the transfer ends (Reset).
  void Reset();

  QLabel* StatusLabel() const { return Status; }
  QLabel* FileLabel() const { return File; }
  QLabel* BytesLabel() const { return Bytes; }
  QLabel* RateLabel() const { return Rate; }
  QLabel* CountLabel() const { return Count; }
  QProgressBar* FileBar() const { return FileProgress; }
  QProgressBar* BatchBar() const { return BatchProgress; }
  QPushButton* CancelButton() const { return Cancel; }

  // Escape and the close box mean Cancel too.
  void reject() override;

signals:
  void CancelRequested();

private:
  const TTransferStatus& Model;
  QLabel* Status = nullptr;
  QLabel* File = nullptr;
  QLabel* Bytes = nullptr;
  QLabel* Rate = nullptr;
  QLabel* Count = nullptr;
  QProgressBar* FileProgress = nullptr;
  QProgressBar* BatchProgress = nullptr;
  QPushButton* Cancel = nullptr;
};

} // namespace vorn
