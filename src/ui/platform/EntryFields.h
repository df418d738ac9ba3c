#pragma once
// The three entry fields of the dialogs: the number field (TNumEdit), the button field
// (TZelEditBtn, a text field with a "..." button) and the date picker (TZelCal). Their
// rules are the core's (core/app/NumberField.h, core/measure/DatePicker.h); these
// widgets show them and forward keys, edits and focus.
#include <QDialog>
#include <QLineEdit>
#include <array>
#include <string>

#include "core/app/NumberField.h"
#include "core/measure/DatePicker.h"

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

namespace vorn {

// A number with at most DecimalPlaces decimals, right-aligned; 80 design pixels wide and
// 1.8 times its font's height high.
class TNumEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TNumEdit(QWidget* parent = nullptr);

  TNumberField& Field() { return Model; }
  const TNumberField& Field() const { return Model; }
  QString Value() const { return QString::fromStdString(Model.Value()); }
  long double AsFloat() const { return Model.AsFloat(); }
  long long AsInteger() const { return Model.AsInteger(); }
  int DecimalPlaces() const { return Model.DecimalPlaces(); }

  // As TNumberField: an invalid text is reported in the platform's message box.
  bool SetValue(const QString& text);
  void SetAsFloat(long double x);
  void SetDecimalPlaces(int n);
  void SetValueOnEmpty(long double v) { Model.ValueOnEmpty = v; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

signals:
  // The field was left empty (its value is 0 now).
  void ExitEmpty();
  // The number changed by typing.
  void ValueEdited();

protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  void ShowModel();
  TNumberField Model;
};

// A one-line text field with a "..." button along its right edge, as high as the field's
// inside and twice the font size wide. The button (and Alt+Down, F4) raise ButtonClicked;
// the Enter key is swallowed: it neither submits the dialog nor reaches the field.
class TZelEditBtn : public QLineEdit {
  Q_OBJECT
public:
  explicit TZelEditBtn(QWidget* parent = nullptr);
  QToolButton* Button() const { return Btn; }

signals:
  void ButtonClicked();

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void PlaceButton();
  QToolButton* Btn;
};

// The date picker's dialog ("Select Date"): the label, the month grid, the Month and Year
// toggles, previous and next, OK, Cancel and Help. It shows a TDatePicker.
class TfrmZelCal : public QDialog {
  Q_OBJECT
public:
  TfrmZelCal(TDateTime date, TDateTime maxDate, QWidget* parent = nullptr);

  const TDatePicker& Picker() const { return Model; }
  QLabel* DateLabel() const { return Label; }
  QCalendarWidget* Grid() const { return Calendar; }
  QToolButton* PreviousButton() const { return Prev; }
  QToolButton* NextButton() const { return NextBtn; }
  QPushButton* MonthButton() const { return MonthToggle; }
  QPushButton* YearButton() const { return YearToggle; }
  // Help topic of the Help button (the owner's).
  int HelpTopic = 3000;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void Show();
  TDatePicker Model;
  QLabel* Label;
  QCalendarWidget* Calendar;
  QToolButton* Prev;
  QToolButton* NextBtn;
  QPushButton* MonthToggle;
  QPushButton* YearToggle;
  std::array<std::string, 12> MonthNames;
  bool Showing = false;
};

// The date picker attached to a window (a form): Execute shows the dialog modally near a
// point of the owner and returns the date chosen.
class TZelCal {
public:
  // Raises std::invalid_argument "Must create on a Tform" when owner is not a window.
  explicit TZelCal(QWidget* owner);

  // The grid starts at date; maxDate -1 allows any date. OK: true, date := the date
  // chosen. Cancel: false, date := 0. (left, top) is a point in the owner's client area
  // the dialog opens at.
  bool Execute(TDateTime& date, int left, int top, TDateTime maxDate);
  int HelpTopic = 3000;
  // Tests: called with the dialog once it is shown, instead of waiting for the user.
  static std::function<void(TfrmZelCal&)>& ScriptForTesting();

private:
  QWidget* Owner;
};

} // namespace vorn
