#pragma once
// The main window's commands of the data-file windows: "Open data file.." brings the data
// file browser forward.
namespace vorn {

class TMenuRegistry;

void RegisterDataFileCommands(TMenuRegistry& registry);

} // namespace vorn
