#pragma once
// A window layer for the tests of the data-file windows' models: records what the models
// asked of it, one line per request, and answers the channel dialog with a channel given
// beforehand.
#include <optional>
#include <string>
#include <vector>

#include "core/files/DataFileWindows.h"
#include "core/files/FileWindow.h"
#include "core/files/ReadingFile.h"
#include "core/measure/Channel.h"

namespace vorn::test {

class TRecordingWindows : public TDataFileWindows {
public:
  TRecordingWindows() : Previous(SetDataFileWindows(this)) {}
  ~TRecordingWindows() override { SetDataFileWindows(Previous); }
  TRecordingWindows(const TRecordingWindows&) = delete;
  TRecordingWindows& operator=(const TRecordingWindows&) = delete;

  std::vector<std::string> Log;
  // The channel the channel dialog answers OK with; none: the dialog is cancelled.
  std::optional<TChannel> ChannelAnswer;
  // Time passed with ShowTableAt, and the DUV range.
  double Time = 0, DuvStart = 0, DuvEnd = 0;

  void ShowTable(const TReadingFileRef& f) override { Log.push_back("table " + f->SiteId); }
  void ShowTableAt(const TReadingFileRef& f, TDateTime t) override {
    Log.push_back("table at " + f->SiteId);
    Time = t;
  }
  void ShowGraph(const TReadingFileRef& f) override { Log.push_back("graph " + f->SiteId); }
  void ShowScatter(const TReadingFileRef& f) override { Log.push_back("scatter " + f->SiteId); }
  void FileFilter(TReadingFile& f) override { Log.push_back("filter " + f.SiteId); }
  void PrintDataFile(const TReadingFileRef& f) override { Log.push_back("print " + f->SiteId); }
  bool EditChannel(TChannel& c) override {
    Log.push_back("channel");
    if (!ChannelAnswer) return false;
    c = *ChannelAnswer;
    return true;
  }
  void ExportDuv(const std::string& path, TReadingFile& f, TDateTime start,
                 TDateTime end) override {
    Log.push_back("duv " + f.SiteId + " " + path);
    DuvStart = start;
    DuvEnd = end;
  }
  void ShowHelp(int topic) override { Log.push_back("help " + std::to_string(topic)); }

private:
  TDataFileWindows* Previous;
};

// Stand-ins for the table and graph windows a file links to.
class TFakeTableWindow : public TFileTableWindow {
public:
  std::vector<double> Scrolled;
  int Fronts = 0;
  void BringToFront() override { ++Fronts; }
  void ScrollToTime(TDateTime t) override { Scrolled.push_back(t); }
};

class TFakeGraphWindow : public TFileGraphWindow {
public:
  int Rebuilds = 0;
  int Fronts = 0;
  std::vector<double> Centred;
  void BringToFront() override { ++Fronts; }
  void RebuildSeries() override { ++Rebuilds; }
  void CentreOnTime(TDateTime t) override { Centred.push_back(t); }
};

} // namespace vorn::test
