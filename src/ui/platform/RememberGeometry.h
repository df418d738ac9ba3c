#pragma once
// Remembering where windows were, how wide their table columns and how large their
// splitter panes, between runs (kept in the settings file, core/app/WindowGeometry.h).
// One call when a window is built:
//   RememberGeometry(this, "frmViewData");            // before it is first shown
//   RememberColumns(Table->horizontalHeader(), "frmViewData.columns");
//   RememberSplitter(Splitter, "frmAnalysisSheet.splitter");
// The remembered state is put back at once (geometry: when the window is first shown,
// made to fit the screen or the main window's area it appears in) and taken again when
// the window is hidden or closed. A child window of the main window is placed by its
// frame within the main window's area.
#include <QString>

class QHeaderView;
class QSplitter;
class QWidget;

namespace vorn {

void RememberGeometry(QWidget* window, const QString& name);
// Column widths are put back only when the table has as many columns as were kept.
void RememberColumns(QHeaderView* header, const QString& key);
void RememberSplitter(QSplitter* splitter, const QString& key);

} // namespace vorn
