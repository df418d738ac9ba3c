#pragma once
// The program's own message box (TZelMessageBox): a modal dialog centred on the screen,
// client area 351 x 99, the text centred and word-wrapped from top 16 at most 80 % of the
// client width wide, the buttons (75 wide, 85 apart) in a centred row at top 64. The box
// answers with the index of the button pressed; Escape and closing the box answer the
// cancel index. Button captions are cut to 15 characters.
#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;
class QPushButton;

namespace vorn {

inline constexpr int MessageBoxClientWidth = 351;
inline constexpr int MessageBoxClientHeight = 99;
inline constexpr int MessageBoxButtonWidth = 75;
inline constexpr int MessageBoxButtonPitch = 85;
inline constexpr int MessageBoxButtonTop = 64;
inline constexpr int MessageBoxTextTop = 16;
inline constexpr int MessageBoxMaxCaption = 15;

struct TMessageBoxLayout {
  QSize Client;
  QRect Text;
  std::vector<QRect> Buttons;
};

// The layout for n buttons and a text of the given natural width (its widest line) whose
// height, wrapped at the label width, is textHeightAtWidth. A text too tall for the space
// above the buttons pushes the buttons and the bottom edge down instead of hiding behind
// them.
TMessageBoxLayout LayoutMessageBox(int buttonCount, int textWidth, int wrappedTextHeight);
// The label width for a text of that natural width: min(width, 80 % of the client width).
int MessageBoxTextWidth(int textWidth);
// A caption cut to 15 characters.
QString CutButtonCaption(const QString& caption);

class TfrmMessageBox : public QDialog {
  Q_OBJECT
public:
  TfrmMessageBox(const QString& caption, const QString& text, const QStringList& buttons,
                 int cancelIndex, int defaultIndex, QWidget* parent = nullptr);
  int CancelIndex() const { return Cancel; }
  QLabel* TextLabel() const { return Label; }
  const std::vector<QPushButton*>& Buttons() const { return ButtonList; }
  // The index the box answered (valid after it was closed).
  int Answer() const { return result(); }

public slots:
  void reject() override; // Escape and the close button: the cancel index

protected:
  void showEvent(QShowEvent* event) override;

private:
  int Cancel = 0;
  int Default = 0;
  QLabel* Label = nullptr;
  std::vector<QPushButton*> ButtonList;
};

} // namespace vorn
