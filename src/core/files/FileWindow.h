#pragma once
// The windows that show a reading file, as the file and the other windows see them: the
// data table window and the graph window. A file knows at most one of each, so that the
// browser and the other window bring the existing window forward instead of opening a
// second one. The Qt windows implement these; core keeps only non-owning links.
#include "core/files/ReadingFile.h"
#include "core/measure/DateTime.h"

namespace vorn {

class TFileWindow {
public:
  // Restores the window when it is minimised and brings it to the front.
  virtual void BringToFront() = 0;

protected:
  ~TFileWindow() = default;
};

// The data table window of a file.
class TFileTableWindow : public TFileWindow {
public:
  // Selects the row of the first reading at or after t (days).
  virtual void ScrollToTime(TDateTime t) = 0;

protected:
  ~TFileTableWindow() = default;
};

// The graph window of a file.
class TFileGraphWindow : public TFileWindow {
public:
  // Builds the series again from the file (after its channel or bucket size changed).
  virtual void RebuildSeries() = 0;
  // Moves the view so that t (days) is in its middle, keeping its span; Zoom previous
  // returns to the view before.
  virtual void CentreOnTime(TDateTime t) = 0;

protected:
  ~TFileGraphWindow() = default;
};

// A reading picked in another window of the file (the scattergraph): the file's table
// window, when open, selects the row of the first reading at or after t, and its graph
// window, when open, centres on t. Neither is brought forward nor opened.
void ShowTimeInFileWindows(const TReadingFile& file, TDateTime t);

// True when the file has depth and velocity readings together (a set logged in depth and
// velocity mode): only such a file has a scattergraph.
bool HasDepthAndVelocity(const TReadingFile& file);

// What a table or graph window keeps of the file it shows: one holder on the file and the
// file's link back to the window, taken together and given up together. A window holds
// one as a member, so that closing the window can neither leave the file pointing at a
// dead window nor forget to release it.
class TFileWindowHold {
public:
  TFileWindowHold() = default;
  ~TFileWindowHold() { Drop(); }
  TFileWindowHold(const TFileWindowHold&) = delete;
  TFileWindowHold& operator=(const TFileWindowHold&) = delete;

  // Holds file (an empty handle holds nothing) and records window as its table window or
  // graph window, replacing what this hold had before.
  void Take(TReadingFileRef file, TFileTableWindow& window);
  void Take(TReadingFileRef file, TFileGraphWindow& window);
  // Clears the file's link when it still names this hold's window, then gives the holder
  // back. True when that was the last holder and the file is destroyed.
  bool Drop();

  // The file held; an empty handle before Take and after Drop.
  const TReadingFileRef& File() const { return Held; }

private:
  void Link(TReadingFileRef file, TFileTableWindow* table, TFileGraphWindow* graph);

  TReadingFileRef Held;
  TFileTableWindow* Table = nullptr;
  TFileGraphWindow* Graph = nullptr;
};

} // namespace vorn
