#pragma once
// The banded report engine: bands that ask for data, print once or repeatedly, can be
// suppressed, grown to the rest of the page and forced onto a new page; a page header
// and footer; A4 portrait or landscape pages with 10 mm margins, recorded as display
// lists (TPage). The engine knows nothing of report sections: the renderer gives every
// band its callbacks.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/reports/PageCanvas.h"

namespace vorn {

struct TBand {
  std::string Name;
  // Repeating bands print while NeedData answers true; others print at most once.
  bool Repeat = false;
  // Asked before every print; null counts as true. A band whose answer is false is
  // suppressed (with its children).
  std::function<bool()> NeedData;
  // Runs after NeedData said yes, before the page checks (the band may load its data).
  std::function<void()> BeforePrint;
  // True: the band starts on a new page (unless the page holds nothing yet).
  std::function<bool()> NewPage;
  // The orientation the band needs; null keeps the current one. A change starts a new
  // page.
  std::function<bool()> Landscape;
  // Height in page pixels for the given width; null counts as 0.
  std::function<int(TCanvas&, int width)> Height;
  // Height that must fit below the band on the same page (a caption kept with the start
  // of its body); null counts as 0.
  std::function<int(TCanvas&, int width)> KeepWithNext;
  // True: the band takes the rest of the page.
  std::function<bool()> GrowToPageEnd;
  std::function<void(TCanvas&, const TRect&)> Print;
  std::function<void()> AfterPrint;
  // Asked in order after each print of this band.
  std::vector<TBand*> Children;
};

class TBandEngine {
public:
  // The master bands, asked in order (their children under them).
  std::vector<TBand*> Master;
  // Page header and footer (Height and Print are used); Furniture(page) tells, at the
  // start of each page (numbered from 1), whether they print on it.
  TBand PageHeader, PageFooter;
  std::function<bool(int page)> Furniture;
  // Checked before every band; when true no band prints any more and the report ends.
  std::function<bool()> Aborted;
  // Called when a page is finished, with its number (progress).
  std::function<void(int page)> OnPageDone;
  // Text measuring surface for the recorded pages (may be null: estimated extents).
  TCanvas* Measurer = nullptr;

  // Lays out the whole report; Pages holds the result.
  void Run();
  // The same, a page at a time: Start begins a layout (Pages emptied); each Step lays out
  // bands until one more page is finished, or the report ends. Step returns true while
  // more remains, false once the report is complete (its last page finished too). Only
  // the first FinishedPages() pages of Pages are final between steps.
  void Start();
  bool Step();
  bool Finished() const { return Done; }
  int FinishedPages() const { return DonePages; }
  std::vector<TPage> Pages;
  int PageCount() const { return static_cast<int>(Pages.size()); }

  // During Run: the page being filled, its number, the next free y and the usable area.
  int PageNumber() const { return static_cast<int>(Pages.size()); }
  int CurrentY() const { return Y; }
  TRect ContentRect() const;
  bool CurrentLandscape() const { return Landscape; }
  // Forces the next band onto a new page (for bands that decide while printing).
  void NewPage();

private:
  bool Landscape = false;
  bool PageOpen = false;
  bool PageHasBands = false;
  bool PageFurniture = false;
  int Y = 0;
  int FooterHeight = 0;
  std::unique_ptr<TPageCanvas> Canvas;
  bool Stopped = false;
  bool Done = true;
  int DonePages = 0;
  // The bands being printed, outermost first: each with the next child to ask once it
  // has printed.
  struct TFrame {
    TBand* Band;
    bool Printed;
    std::size_t NextChild;
  };
  std::vector<TFrame> Stack;
  std::size_t NextMaster = 0;

  bool IsAborted();
  void OpenPage();
  void ClosePage();
  int Bottom() const;
  // One print of a band: false (nothing printed) when the report was aborted or the band
  // wants no data.
  bool PrintBand(TBand& band);
};

} // namespace vorn
