#pragma once
// The clipboard: plain text, grids (cells joined by tabs, rows by CR LF) and pictures.
#include <QImage>
#include <string>

namespace vorn {

class TextGrid;

// Empties the clipboard and puts the text on it.
void CopyTextToClipboard(const std::string& text);
// The selected rectangle (selectionOnly) or every non-fixed cell of the grid.
void CopyGridToClipboard(const TextGrid& grid, bool selectionOnly);
void CopyImageToClipboard(const QImage& image);
std::string ClipboardText();

} // namespace vorn
