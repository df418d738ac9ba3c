#pragma once
// Helpers shared by the dataset commands (ls, csv, convert, filter, stats): answers to
// the questions a save asks, messages of the core sent to standard error, and the time
// options.
#include <optional>
#include <ostream>
#include <string>

#include "core/measure/DateTime.h"
#include "core/platform/Prompts.h"

namespace vorn::cli {

// Prompts for a batch run: the append-or-overwrite question gets the answer set in
// Choice ("Append", "Overwrite"), every message goes to err as "vorn COMMAND: text" and
// is counted. Installed for the lifetime of the object.
class TBatchPrompts : public TDefaultPrompts {
public:
  TBatchPrompts(std::ostream& err, std::string command);
  ~TBatchPrompts() override;
  TBatchPrompts(const TBatchPrompts&) = delete;
  TBatchPrompts& operator=(const TBatchPrompts&) = delete;

  std::string Choice = "Overwrite";
  int Messages = 0;

  int MessageBox(const std::string& caption, const std::string& text,
                 const std::vector<std::string>& buttons, int cancelIndex, int defaultIndex,
                 TBoxIcon icon) override;
  void PlainMessage(const std::string& text) override;

private:
  std::ostream& Err;
  std::string Command;
  TPrompts* Previous;
};

// "dd/mm/yyyy HH:MM[:SS]" or "yyyy-mm-ddTHH:MM[:SS]"; nullopt for anything else.
std::optional<TDateTime> ParseTimeArgument(const std::string& text);
// The value of a time option, or nullopt when absent; EUsage when malformed.
std::optional<TDateTime> TakeTimeOption(std::vector<std::string>& args, const std::string& name);

} // namespace vorn::cli
