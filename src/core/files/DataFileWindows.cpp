#include "core/files/DataFileWindows.h"

namespace vorn {

namespace {

class TNoWindows : public TDataFileWindows {
public:
  void ShowTable(const TReadingFileRef&) override {}
  void ShowTableAt(const TReadingFileRef&, TDateTime) override {}
  void ShowGraph(const TReadingFileRef&) override {}
  void ShowScatter(const TReadingFileRef&) override {}
  void FileFilter(TReadingFile&) override {}
  void PrintDataFile(const TReadingFileRef&) override {}
  bool EditChannel(TChannel&) override { return false; }
  void ExportDuv(const std::string&, TReadingFile&, TDateTime, TDateTime) override {}
  void ShowHelp(int) override {}
};

TNoWindows NoWindows;
TDataFileWindows* Installed = &NoWindows;

} // namespace

TDataFileWindows& DataFileWindows() { return *Installed; }

TDataFileWindows* SetDataFileWindows(TDataFileWindows* windows) {
  TDataFileWindows* previous = Installed == &NoWindows ? nullptr : Installed;
  Installed = windows ? windows : &NoWindows;
  return previous;
}

} // namespace vorn
