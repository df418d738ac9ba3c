#pragma once
// The serial devices present on this machine, for choosing a port by its device, and the
// advice shown when a device may not be opened for lack of permission.
#include <filesystem>
#include <string>
#include <vector>

namespace vorn {

// The serial devices under root ("/" on a running system; a test passes a directory that
// mirrors it), named as on the running system ("/dev/ttyUSB0"):
//   /dev/ttyS*   the built-in ports; when root/sys/class/tty exists, only those whose
//                entry there has a "device" (the kernel makes 4 to 32 ttyS nodes
//                whether or not a port is fitted), otherwise all of them;
//   /dev/ttyUSB*, /dev/ttyACM*   USB adapters and modems;
//   /dev/serial/by-id/*          the stable names of USB adapters (links to the above).
// Each family is sorted by its number (ttyS2 before ttyS10), the stable names by name.
// A missing directory lists nothing; nothing is opened.
std::vector<std::string> ListSerialDevices(const std::filesystem::path& root = "/");

// The name of the group that owns the device (root-relative as ListSerialDevices), or
// "dialout" when the device or its group cannot be found.
std::string DeviceGroup(const std::string& device, const std::filesystem::path& root = "/");

// The text shown when opening the device was refused: which group the user must join and
// how.
std::string PortPermissionHelp(const std::string& device, const std::filesystem::path& root = "/");

} // namespace vorn
