#pragma once
// The file kinds of the shared file dialogs: filter key, default extension, and the
// rules for the name a dialog hands back. Pure functions (the dialogs are in QtPrompts).
#include <QString>
#include <string>
#include <string_view>

#include "core/platform/Prompts.h"

namespace vorn {

// "OP_ADSFILTER" ... "OP_ANYFILTER", "UI_PDFFILTER", "UI_GRAPHFILTER"; its text is
// "description|pattern".
const char* FileKindFilterKey(TFileKind kind);
// "ads" ... "duv"; empty for TFileKind::Any.
const char* FileKindDefaultExtension(TFileKind kind);

// The name handed back for a chosen file: its extension replaced by "." + ext (added when
// it has none). An extension that already equals ext without regard to case is kept as it
// is, so that a chosen "DATA.ADS" still names the file on disk. Without ext the chosen
// name is handed back unchanged.
std::string NameWithDefaultExtension(std::string_view chosen, std::string_view ext);

// The name handed back for a chosen file of a kind: NameWithDefaultExtension with the
// kind's extension, except that a graph picture keeps any of ".wmf", ".png", ".svg" and
// ".pdf".
std::string NameForKind(std::string_view chosen, TFileKind kind);

// A filter text of "description|pattern" pairs ("A (*.a)|*.a|B|*.b;*.c") in the form the Qt
// file dialog reads ("A (*.a);;B (*.b *.c)"): each description followed by its pattern in
// parentheses (a pattern list the description already ends with is replaced).
QString QtFilterFromText(const QString& filterText);

// The fixed filter of the picture chooser.
inline constexpr const char* PictureFilterText =
    "All (*.bmp;*.ico;*.emf;*.wmf)|*.bmp;*.ico;*.emf;*.wmf|Bitmaps (*.bmp)|*.bmp|"
    "Icons (*.ico)|*.ico|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";

} // namespace vorn
