#pragma once
// The number field (TNumEdit): a one-line field that accepts only a number with at most
// DecimalPlaces decimals. This is its whole behaviour; the Qt field only shows Shown and
// forwards edits, key presses and focus changes.
//
// Number text: read from the end, skipping trailing blanks, digits are taken, one decimal
// separator (the locale's) and one exponent letter (E or e) are taken, then one "-" and
// leading blanks; the text is a number text when that takes all of it. The characters
// right of the separator count as its decimals (1 for a separator with nothing right of
// it). A lone separator, a lone "-" and "" pass the test (an empty field is handled by
// its own rules); "1,5" does not when the separator is ".".
#include <functional>
#include <string>
#include <string_view>

namespace vorn {

struct TNumberText {
  bool IsNumber = false;
  int Decimals = 0;
};
TNumberText ScanNumberText(std::string_view text, char decimalSeparator);

// The value of a number text: missing parts count as 0 ("." and "-" are 0, "2e" is 2);
// false in ok for a text that is not a number text or whose value is not
// finite ("9e99999").
long double NumberTextValue(std::string_view text, char decimalSeparator, bool* ok = nullptr);

// x rounded to 12 significant digits and written with `decimals` decimals and the
// separator ("7.60", "8" for 7.6 with 0 decimals); from 10^12 on in exponent form
// ("1.23456789012E+15"). Halves round away from zero, negative zero is written "0".
std::string FixedNumberText(long double x, int decimals, char decimalSeparator);

class TNumberField {
public:
  // The locale's decimal separator, or the one given.
  TNumberField();
  explicit TNumberField(char decimalSeparator) : Separator(decimalSeparator) {}

  // The text shown in the field, and the caret position in it (characters).
  const std::string& Shown() const { return Text; }
  int Caret() const { return CaretPos; }
  // The last accepted text.
  const std::string& Value() const { return LastValue; }
  long double AsFloat() const { return Number; }
  // AsFloat rounded to the nearest integer, halves to the even neighbour.
  long long AsInteger() const;
  int DecimalPlaces() const { return Places; }
  long double ValueOnEmpty = 0;
  // Raised when the field is left empty.
  std::function<void()> OnExitEmpty;
  // The platform's plain message box for SetValue's invalid text (default: Prompts()).
  std::function<void(const std::string&)> ShowMessage;

  // A number text: AsFloat := its value, Value and the shown text := AsFloat with
  // DecimalPlaces decimals. An empty text: AsFloat := 0, Value := "0". Any other text: the
  // message "<text> is an invalid (non-numeric) value", and the field shows the rejected
  // text (Value and AsFloat stay). Returns whether the text was taken.
  bool SetValue(std::string_view text);
  // AsFloat := x; Value and the shown text := x with DecimalPlaces decimals.
  void SetAsFloat(long double x);
  // Decimals shown and the most that may be typed (0..18); a change rewrites a shown
  // value with the new number of decimals.
  void SetDecimalPlaces(int n);

  // The user changed the text (a key, a paste, a drop) leaving the caret at caret. A text
  // that is not empty and either no number text or with more decimals than
  // DecimalPlaces is refused: the text goes back to Value and the caret one place left.
  // Otherwise Value := the text and AsFloat := its value, or ValueOnEmpty when it is
  // empty. Returns whether the change was kept.
  bool TextEdited(std::string_view text, int caret);
  // Entering the field selects its whole text (the Qt field does the selecting).
  // Leaving it or pressing Enter: a text is rewritten from AsFloat; an empty field takes
  // AsFloat := 0 and raises OnExitEmpty.
  void Exit();

private:
  char Separator;
  std::string Text;
  std::string LastValue;
  int CaretPos = 0;
  long double Number = 0;
  int Places = 0;
};

} // namespace vorn
