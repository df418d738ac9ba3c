#pragma once
// How vorn turns the results of reading and writing into its messages and exit status:
// every problem is one line on standard error ("vorn COMMAND: ..."), and a command's
// status comes from the results it got, never from counting the messages shown. Outputs
// are written where the user pointed: "-" is standard output, a device or FIFO is written
// directly, a symbolic link's target is replaced crash-safely, an input is never an
// output.
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Command.h"
#include "core/files/AdsFile.h"
#include "core/files/ReadResult.h"
#include "core/files/ReadingFile.h"
#include "core/platform/Prompts.h"

namespace vorn::cli {

struct TFileOptions;

// The prompts of a command-line run, installed for the lifetime of the object. Every
// message goes to standard error as "vorn COMMAND: text". Nobody can answer a question:
// a question identified by its key takes the answer given for the key in Answers (the
// button's index), any other question its cancel button; every question answered with its
// cancel button is noted in Declined (the command did not do what it asked about).
class TCliPrompts : public TDefaultPrompts {
public:
  TCliPrompts(std::ostream& err, std::string command);
  ~TCliPrompts() override;
  TCliPrompts(const TCliPrompts&) = delete;
  TCliPrompts& operator=(const TCliPrompts&) = delete;

  std::map<std::string, int, std::less<>> Answers;
  std::vector<std::string> Declined; // the texts of the questions declined

  int MessageBox(const std::string& caption, const std::string& text,
                 const std::vector<std::string>& buttons, int cancelIndex, int defaultIndex,
                 TBoxIcon icon) override;
  int KeyedMessageBox(std::string_view key, const std::string& caption, const std::string& text,
                      const std::vector<std::string>& buttons, int cancelIndex, int defaultIndex,
                      TBoxIcon icon) override;
  void PlainMessage(const std::string& text) override;

private:
  std::ostream& Err;
  std::string Command;
  TPrompts* Previous;
  int Decline(const std::string& text, const std::vector<std::string>& buttons, int cancelIndex);
};

// One line on standard error: "vorn COMMAND: text".
void Say(TCommandContext& ctx, const std::string& text);
// The same for an error of reading path whose text may not name it: the path is added.
void SayAbout(TCommandContext& ctx, const std::string& text, const std::string& path);
// The line of a read that went wrong (nothing for a file read whole).
void ReportRead(TCommandContext& ctx, const TReadResult& result);
// The line of a save that went wrong (nothing for Saved and Cancelled).
void ReportSave(TCommandContext& ctx, const TSaveResult& result);

// Opens a data file through the recogniser (a relative name in the working directory) and
// gives it the options. A problem is reported. Returns the file when it was read whole,
// and a damaged dataset with what was read before the damage (result says which); an
// empty reference otherwise.
TReadingFileRef OpenInput(TCommandContext& ctx, const std::string& path,
                          const TFileOptions& options, TReadResult& result);

// The files that reading path reads: path itself and, for a HED header, its data file.
std::vector<std::string> FilesReadFor(const std::string& path);

// True, with the message, when target is one of the inputs (the same file, whatever the
// names): the command must then write nothing.
bool IsAnInput(TCommandContext& ctx, const std::string& target,
               const std::vector<std::string>& inputs);

// Writes bytes to target: "-" is the command's standard output; any other name is written
// by WriteFileAtomic (a device or FIFO directly, a link's target crash-safely). False with
// the message when it cannot be written.
bool WriteOutput(TCommandContext& ctx, const std::string& target, std::string_view bytes);

} // namespace vorn::cli
