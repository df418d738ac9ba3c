#include "core/files/FileWindow.h"

#include <utility>

namespace vorn {

void ShowTimeInFileWindows(const TReadingFile& file, TDateTime t) {
  if (TFileTableWindow* table = file.TableWindow()) table->ScrollToTime(t);
  if (TFileGraphWindow* graph = file.GraphWindow()) graph->CentreOnTime(t);
}

bool HasDepthAndVelocity(const TReadingFile& file) {
  for (std::int32_t s = 0; s < file.SetCount(); ++s) {
    const TReadingSet* set = file.SetAt(s);
    if (set && !set->IsRain() && set->Mode == lmDepthAndVelocity && set->Count() > 0) return true;
  }
  return false;
}

void TFileWindowHold::Take(TReadingFileRef file, TFileTableWindow& window) {
  Link(std::move(file), &window, nullptr);
}

void TFileWindowHold::Take(TReadingFileRef file, TFileGraphWindow& window) {
  Link(std::move(file), nullptr, &window);
}

void TFileWindowHold::Link(TReadingFileRef file, TFileTableWindow* table, TFileGraphWindow* graph) {
  Drop();
  Held = std::move(file);
  if (!Held) return;
  Table = table;
  Graph = graph;
  if (Table) Held->FTableWindow = Table;
  if (Graph) Held->FGraphWindow = Graph;
}

bool TFileWindowHold::Drop() {
  if (Held) {
    if (Table && Held->FTableWindow == Table) Held->FTableWindow = nullptr;
    if (Graph && Held->FGraphWindow == Graph) Held->FGraphWindow = nullptr;
  }
  Table = nullptr;
  Graph = nullptr;
  return Held.Release();
}

} // namespace vorn
