#include "core/files/FileWindow.h"

#include <utility>

namespace vorn {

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
