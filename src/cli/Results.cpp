#include "cli/Results.h"

#include <filesystem>

#include "cli/FileOptions.h"
#include "cli/TerminalProgress.h"
#include "core/files/Filer.h"
#include "core/files/HedFile.h"
#include "core/platform/Paths.h"

namespace vorn::cli {

TCliPrompts::TCliPrompts(std::ostream& err, std::string command)
    : Err(err), Command(std::move(command)), Previous(SetPrompts(this)) {}

TCliPrompts::~TCliPrompts() { SetPrompts(Previous); }

int TCliPrompts::Decline(const std::string& text, const std::vector<std::string>& buttons,
                         int cancelIndex) {
  std::string line = text;
  if (cancelIndex >= 0 && static_cast<std::size_t>(cancelIndex) < buttons.size())
    line += " (answered " + buttons[static_cast<std::size_t>(cancelIndex)] + ")";
  PlainMessage(line);
  Declined.push_back(text);
  return cancelIndex;
}

int TCliPrompts::MessageBox(const std::string& caption, const std::string& text,
                            const std::vector<std::string>& buttons, int cancelIndex, int,
                            TBoxIcon) {
  // A question nobody here can answer: say so and take the safe way out.
  return Decline(caption.empty() ? text : caption + ": " + text, buttons, cancelIndex);
}

int TCliPrompts::KeyedMessageBox(std::string_view key, const std::string& caption,
                                 const std::string& text, const std::vector<std::string>& buttons,
                                 int cancelIndex, int defaultIndex, TBoxIcon icon) {
  const auto it = Answers.find(key);
  if (it != Answers.end()) return it->second;
  return MessageBox(caption, text, buttons, cancelIndex, defaultIndex, icon);
}

void TCliPrompts::PlainMessage(const std::string& text) {
  ClearCommandProgress();
  std::string line = text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  Err << "vorn " << Command << ": " << line << "\n";
}

void Say(TCommandContext& ctx, const std::string& text) {
  ClearCommandProgress();
  std::string line = text;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  ctx.Err << "vorn " << ctx.Name << ": " << line << "\n";
}

void SayAbout(TCommandContext& ctx, const std::string& text, const std::string& path) {
  Say(ctx, text.find(path) == std::string::npos ? text + ": " + path : text);
}

void ReportRead(TCommandContext& ctx, const TReadResult& result) {
  if (!result.Ok()) Say(ctx, result.Description());
}

void ReportSave(TCommandContext& ctx, const TSaveResult& result) {
  if (result.Status == TSaveStatus::Saved || result.Status == TSaveStatus::Cancelled) return;
  Say(ctx, result.Description());
}

TReadingFileRef OpenInput(TCommandContext& ctx, const std::string& path,
                          const TFileOptions& options, TReadResult& result) {
  TReadingFileRef file = Filer().OpenReadingFile(path, result, CommandProgress());
  ClearCommandProgress();
  ReportRead(ctx, result);
  if (file) options.Apply(*file);
  return file;
}

std::vector<std::string> FilesReadFor(const std::string& path) {
  std::vector<std::string> files{path};
  if (LowerAscii(std::filesystem::path(path).extension().string()) == ".hed") {
    if (const auto header = ReadWholeFile(path)) {
      bool found = false;
      const std::string data = HedDataPath(path, *header, found);
      if (found) files.push_back(data);
    }
  }
  return files;
}

bool IsAnInput(TCommandContext& ctx, const std::string& target,
               const std::vector<std::string>& inputs) {
  if (target == "-") return false;
  for (const std::string& input : inputs) {
    if (SameFile(target, input)) {
      Say(ctx, ResultText("FL_SAMEFILE") + " " + target);
      return true;
    }
  }
  return false;
}

bool WriteOutput(TCommandContext& ctx, const std::string& target, std::string_view bytes) {
  if (target == "-") {
    ctx.Out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return true; // the frame checks standard output at the end
  }
  std::string reason;
  if (WriteFileAtomic(target, bytes, &reason)) return true;
  Say(ctx,
      ResultText("FL_WRITEERROR") + " " + target + (reason.empty() ? "" : " (" + reason + ")"));
  return false;
}

} // namespace vorn::cli
