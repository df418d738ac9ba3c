#include "core/comms/SerialDevices.h"

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "core/app/StringTable.h"
#include "core/platform/Format.h"

namespace vorn {

namespace fs = std::filesystem;

namespace {

// The number after the prefix of a device name, or -1 when the rest is not all digits.
long DeviceNumber(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return -1;
  long n = 0;
  for (std::size_t i = prefix.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9' || n > 1000000) return -1;
    n = n * 10 + (name[i] - '0');
  }
  return n;
}

fs::path Under(const fs::path& root, const std::string& device) {
  return root / fs::path(device).relative_path();
}

} // namespace

std::vector<std::string> ListSerialDevices(const fs::path& root) {
  std::vector<std::string> result;
  std::error_code ec;
  const fs::path dev = root / "dev";
  const fs::path sysTty = root / "sys/class/tty";
  const bool haveSys = fs::is_directory(sysTty, ec);
  for (const std::string prefix : {"ttyS", "ttyUSB", "ttyACM"}) {
    std::vector<std::pair<long, std::string>> found;
    for (fs::directory_iterator it(dev, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      const long n = DeviceNumber(name, prefix);
      if (n < 0) continue;
      if (prefix == "ttyS" && haveSys && !fs::exists(sysTty / name / "device", ec)) continue;
      found.emplace_back(n, "/dev/" + name);
    }
    ec.clear();
    std::sort(found.begin(), found.end());
    for (auto& f : found)
      result.push_back(std::move(f.second));
  }
  std::vector<std::string> stable;
  for (fs::directory_iterator it(dev / "serial/by-id", ec), end; !ec && it != end; it.increment(ec))
    stable.push_back("/dev/serial/by-id/" + it->path().filename().string());
  std::sort(stable.begin(), stable.end());
  result.insert(result.end(), stable.begin(), stable.end());
  return result;
}

std::string DeviceGroup(const std::string& device, const fs::path& root) {
  struct stat st {};
  if (::stat(Under(root, device).c_str(), &st) != 0) return "dialout";
  std::vector<char> buf(16384);
  group g{};
  group* found = nullptr;
  if (::getgrgid_r(st.st_gid, &g, buf.data(), buf.size(), &found) != 0 || !found ||
      !found->gr_name || !*found->gr_name || st.st_gid == 0)
    return "dialout";
  return found->gr_name;
}

std::string PortPermissionHelp(const std::string& device, const fs::path& root) {
  const std::string group = DeviceGroup(device, root);
  return Format(Text("UI_COMMS_NOPERMISSION"), device, group, group);
}

} // namespace vorn
