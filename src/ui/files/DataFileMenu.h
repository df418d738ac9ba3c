#pragma once
// The main window's part of the data-file windows: File "Open data file.." brings the
// data file browser forward, and data files named on the command line, dropped on the
// window or chosen from the recent files open in a data table window.
namespace vorn {

class TMenuRegistry;

void RegisterDataFileCommands(TMenuRegistry& registry);

} // namespace vorn
