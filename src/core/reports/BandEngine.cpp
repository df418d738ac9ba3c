#include "core/reports/BandEngine.h"

#include <algorithm>

namespace vorn {

bool TBandEngine::IsAborted() {
  if (!Stopped && Aborted && Aborted()) Stopped = true;
  return Stopped;
}

TRect TBandEngine::ContentRect() const {
  const int w = Landscape ? A4LongSide : A4ShortSide;
  return {PageMargin, Y, w - PageMargin, Bottom()};
}

int TBandEngine::Bottom() const {
  const int h = Landscape ? A4ShortSide : A4LongSide;
  return h - PageMargin - FooterHeight;
}

void TBandEngine::OpenPage() {
  Pages.emplace_back();
  TPage& page = Pages.back();
  page.Landscape = Landscape;
  page.Width = Landscape ? A4LongSide : A4ShortSide;
  page.Height = Landscape ? A4ShortSide : A4LongSide;
  Canvas = std::make_unique<TPageCanvas>(page, Measurer);
  PageOpen = true;
  PageHasBands = false;
  Y = PageMargin;
  PageFurniture = !Furniture || Furniture(PageNumber());
  const int width = page.Width - 2 * PageMargin;
  FooterHeight = PageFurniture && PageFooter.Height ? PageFooter.Height(*Canvas, width) : 0;
  if (PageFurniture && PageHeader.Height) {
    const int h = PageHeader.Height(*Canvas, width);
    if (PageHeader.Print) PageHeader.Print(*Canvas, {PageMargin, Y, PageMargin + width, Y + h});
    Y += h;
  }
}

void TBandEngine::ClosePage() {
  if (!PageOpen) return;
  const TPage& page = Pages.back();
  if (PageFurniture && PageFooter.Print && FooterHeight > 0) {
    const int bottom = page.Height - PageMargin;
    PageFooter.Print(*Canvas, {PageMargin, bottom - FooterHeight, page.Width - PageMargin, bottom});
  }
  PageOpen = false;
  Canvas.reset();
  ++DonePages;
  if (OnPageDone) OnPageDone(PageNumber());
}

void TBandEngine::NewPage() {
  if (PageOpen && PageHasBands) ClosePage();
}

bool TBandEngine::PrintBand(TBand& band) {
  if (IsAborted()) return false;
  if (band.NeedData && !band.NeedData()) return false;
  if (band.BeforePrint) band.BeforePrint();
  if (IsAborted()) return false;
  if (!PageOpen) OpenPage();
  if (band.Landscape && band.Landscape() != Landscape) {
    if (PageHasBands) {
      ClosePage();
    } else {
      Pages.pop_back(); // an empty page (header only) is laid out again
      PageOpen = false;
    }
    Landscape = !Landscape;
    OpenPage();
  }
  if (band.NewPage && band.NewPage() && PageHasBands) {
    ClosePage();
    OpenPage();
  }
  const int width = Pages.back().Width - 2 * PageMargin;
  int h = band.Height ? std::max(0, band.Height(*Canvas, width)) : 0;
  const bool grow = band.GrowToPageEnd && band.GrowToPageEnd();
  const int keep = band.KeepWithNext ? std::max(0, band.KeepWithNext(*Canvas, width)) : 0;
  if (!grow && Y + h + keep > Bottom() && PageHasBands) {
    ClosePage();
    OpenPage();
  }
  if (grow) h = std::max(0, Bottom() - Y);
  if (band.Print) band.Print(*Canvas, {PageMargin, Y, PageMargin + width, Y + h});
  Y += h;
  PageHasBands = true;
  if (band.AfterPrint) band.AfterPrint();
  return true;
}

void TBandEngine::Start() {
  Pages.clear();
  Landscape = false;
  PageOpen = false;
  Stopped = false;
  Done = false;
  DonePages = 0;
  Stack.clear();
  NextMaster = 0;
}

bool TBandEngine::Step() {
  if (Done) return false;
  const int before = DonePages;
  // A band prints, then each of its children in turn (each printing as often as it
  // wants data), then a repeating band is asked again.
  while (DonePages == before) {
    if (Stack.empty()) {
      if (Stopped || NextMaster >= Master.size()) {
        if (!PageOpen && Pages.empty()) OpenPage();
        ClosePage();
        Done = true;
        Stack.clear();
        return false;
      }
      Stack.push_back({Master[NextMaster++], false, 0});
      continue;
    }
    TFrame& frame = Stack.back();
    if (!frame.Printed) {
      if (PrintBand(*frame.Band)) {
        frame.Printed = true;
        frame.NextChild = 0;
      } else {
        Stack.pop_back();
      }
    } else if (frame.NextChild < frame.Band->Children.size()) {
      TBand* child = frame.Band->Children[frame.NextChild++];
      Stack.push_back({child, false, 0});
    } else if (frame.Band->Repeat) {
      frame.Printed = false;
    } else {
      Stack.pop_back();
    }
  }
  return true;
}

void TBandEngine::Run() {
  Start();
  while (Step()) {
  }
}

} // namespace vorn
