#pragma once
// TExpression: the formula of a formula column, such as (A+B)/2 or SQRT(C)*1.5. The text
// is compiled once into a flat list of three-address steps, each naming its result with a
// generated symbol (SYS_GEN_SYM_1, SYS_GEN_SYM_2 ...); evaluation runs the steps in order.
// Variables and symbols are bound to value slots when the formula is compiled, so one
// evaluation is one pass over the steps.
//
// Values are 80-bit extended reals (long double). Errors never leave the operation that
// raised them (setting the formula, a property or a variable): unless SilentExceptions is
// set the message is shown in the standard error box, then OnException is raised, and
// Result keeps its previous value. Only the property checks of SetPrecision and
// SetRoundToNearest, and SetVariable with a name that is not an identifier, throw to the
// caller.
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vorn {

enum TRoundingStates : int {
  rsAlwaysRoundDown = 0,
  rsAlwaysRoundUp = 1,
  rsNoRounding = 2,
  rsStandardRounding = 3
};

// Base of the errors an expression raises: the message is the looked-up text (with the
// formula or name filled in where the text names one); Key() is the message key.
class EExpressionError : public std::runtime_error {
public:
  EExpressionError(std::string key, const std::string& message)
      : std::runtime_error(message), MessageKey(std::move(key)) {}
  const std::string& Key() const { return MessageKey; }

private:
  std::string MessageKey;
};

// A formula that cannot be compiled, or a property value out of its range.
class TExpressionException : public EExpressionError {
public:
  using EExpressionError::EExpressionError;
};

// Arithmetic failures while evaluating: division by zero (ZeroDivide), an operation
// without a value such as the root of a negative number or a value that cannot be
// rounded through a 32-bit integer (InvalidOp), a result beyond the extended range
// (Overflow).
enum class TMathErrorKind { ZeroDivide, InvalidOp, Overflow };
class EMathError : public EExpressionError {
public:
  EMathError(TMathErrorKind kind, std::string key, const std::string& message)
      : EExpressionError(std::move(key), message), ErrorKind(kind) {}
  TMathErrorKind Kind() const { return ErrorKind; }

private:
  TMathErrorKind ErrorKind;
};

// A variable name that is not an identifier (a letter or underscore, then letters, digits
// or underscores).
class EInvalidName : public EExpressionError {
public:
  using EExpressionError::EExpressionError;
};

// One compiled step as the formula text was rewritten: Symbol := Left Op Right, then
// FunctionName applied. An operand is a number (Kind 0) or a name (Kind 1: a variable or
// an earlier step's symbol).
struct TExpressionOperand {
  int Kind = 0;
  long double Number = 0;
  std::string Name;
};
struct TExpressionStep {
  std::string Symbol;
  char Op = '+';
  TExpressionOperand Left, Right;
  std::string FunctionName;
};

class TExpression {
public:
  // A variable holding this value counts as not given; nothing is computed until every
  // variable of the formula has another value.
  static constexpr long double UnsetValue = -999999999.0L;
  // The value of a missing cell, and the result of a row that cannot be computed.
  static constexpr long double MissingValue = 22659.0L;
  // Longest formula accepted, in bytes, and deepest nesting of parentheses (function
  // calls and groups). Longer or deeper formulas fail to compile.
  static constexpr std::size_t MaxLength = 1024;
  static constexpr int MaxNesting = 64;

  TExpression() = default;
  TExpression(const TExpression&) = delete;
  TExpression& operator=(const TExpression&) = delete;

  // The formula as typed. Setting a different text resets Result to 0, drops the steps
  // and variables and compiles the text (an empty text has no steps). A failed
  // compilation leaves ValidExpression false and is reported as described above. A
  // formula without variables is evaluated at once.
  const std::string& Expression() const { return FExpression; }
  void SetExpression(const std::string& text);

  // Kept for the owner; the expression itself does not read it.
  const std::vector<std::string>& NamedExpressions() const { return Named; }
  void SetNamedExpressions(const std::vector<std::string>& list) { Named = list; }

  // Decimal places of the result: 0 (no rounding to places) or 2 to 8. Another value
  // throws TExpressionException "EC_PRECISION" unless SilentExceptions (the old value
  // stays). A valid value is stored and the expression evaluated again.
  std::uint16_t Precision() const { return FPrecision; }
  void SetPrecision(std::uint16_t p);

  TRoundingStates RoundingState() const { return FRoundingState; }
  void SetRoundingState(TRoundingStates s);

  // The step, 0 to 0.99, to which the fractional part is rounded; 0 means whole numbers.
  // Out of range throws TExpressionException "EC_ROUNDTONEAREST" unless SilentExceptions.
  long double RoundToNearest() const { return FRoundToNearest; }
  void SetRoundToNearest(long double r);

  bool SilentExceptions() const { return Silent; }
  void SetSilentExceptions(bool silent) { Silent = silent; }

  // The last computed value; 0 after the formula changed.
  long double Result() const { return FResult; }
  // False after a compilation failed; such an expression never evaluates.
  bool ValidExpression() const { return Valid; }

  // Raised at the end of every evaluation that was not refused at once (busy or invalid),
  // whether it computed, stopped for a variable not yet given, or failed.
  std::function<void()> OnCalculated;
  // Raised after every handled error, with the error.
  std::function<void(const std::exception&)> OnException;

  // Gives a variable its value (names without regard to case); creates it when the
  // formula does not name it. A changed value other than UnsetValue evaluates again.
  // Throws EInvalidName for a name that is not an identifier.
  void SetVariable(std::string_view name, long double value);
  // As SetVariable, but does nothing for a name the expression does not hold.
  void SetVariableIfExists(std::string_view name, long double value);

  // One row of a sheet: values[0] is column A, values[1] column B and so on. Every
  // single-letter variable takes its column's value; then the formula is evaluated once
  // (also when the values are those of the previous row).
  // Returns MissingValue when a referenced column is beyond the row or holds
  // MissingValue, when any variable of the formula has no value, when the expression
  // did not compile, or when the evaluation fails (the failure is reported as above);
  // otherwise Result.
  long double EvaluateRow(std::span<const long double> values);

  // What the compiler made of the formula (tests, the column inspector).
  const std::vector<TExpressionStep>& Steps() const { return StepList; }
  // The variables the formula names, in the order they were found, upper case.
  std::vector<std::string> VariableNames() const;

private:
  struct TVariable {
    std::string Name;
    std::uint32_t Slot;
  };
  // A step bound to value slots; Op is one of ^ * / % + - and Fn an index into the
  // function table plus 1 (0: none).
  struct TCode {
    char Op;
    std::uint8_t Fn;
    std::uint32_t Left, Right, Dest;
  };
  struct TRowInput {
    std::uint32_t Slot;
    std::uint32_t Column;
  };

  // Compilation (the text is rewritten step by step; see Expression.cpp).
  void Compile();
  void CompileText(std::string text, int depth);
  std::string Reduce(const std::string& text);
  std::string Emit(const std::string& left, char op, const std::string& right);
  std::uint32_t OperandSlot(const std::string& text, TExpressionOperand& operand);
  [[noreturn]] void CompileError(const char* key) const;

  // Evaluation.
  // lettersGiven: the single-letter variables are known to hold values (EvaluateRow).
  void Recalculate(bool lettersGiven = false);
  void Compute(bool lettersGiven);
  long double Round(long double v) const;
  // Runs an operation that may fail; reports the failure. Returns false on failure.
  template <typename F> bool Guarded(F&& operation);
  void Report(const std::exception& error);

  TVariable* FindVariable(std::string_view name);
  TVariable& AddVariable(std::string_view name);
  void AssignVariable(TVariable& v, long double value);

  std::string FExpression;
  std::vector<std::string> Named;
  std::uint16_t FPrecision = 0;
  long double FResult = 0;
  TRoundingStates FRoundingState = rsNoRounding;
  long double FRoundToNearest = 0;
  bool Silent = false;
  bool Valid = true;
  bool Busy = false;
  // True while Result was computed from the variables' present values.
  bool Fresh = false;
  std::uint16_t SymbolCounter = 0;

  std::vector<TExpressionStep> StepList;
  std::vector<TVariable> Variables;
  std::vector<TCode> Code;
  std::vector<long double> Values;        // variables, symbols and constants by slot
  std::vector<TRowInput> RowInputs;       // single-letter variables and their columns
  std::vector<std::uint32_t> OtherInputs; // slots of the other variables
  std::unordered_map<std::string, std::uint32_t> SymbolSlots;
};

} // namespace vorn
