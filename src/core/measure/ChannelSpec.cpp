#include "core/measure/ChannelSpec.h"

#include <charconv>
#include <string>
#include <vector>

#include "core/measure/InOutError.h"

namespace vorn {
namespace {

struct TShapeForm {
  std::string_view Name;
  std::uint8_t Shape;
  std::size_t Dims;
};

constexpr TShapeForm Forms[] = {{"rect", csRectangular, 2}, {"trap", csTrapezoidal, 3},
                                {"circ", csCircular, 1},    {"ushape", csUShaped, 2},
                                {"egg1", csEgg1, 1},        {"egg2", csEgg2, 1}};

std::uint16_t Dimension(std::string_view text, std::string_view spec) {
  unsigned value = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || res.ec != std::errc() || res.ptr != text.data() + text.size() ||
      value > 65535)
    throw EChannelSpec("invalid dimension \"" + std::string(text) + "\" in channel \"" +
                       std::string(spec) + "\" (whole millimetres, 0 to 65535)");
  return static_cast<std::uint16_t>(value);
}

} // namespace

TChannel ParseChannelSpec(std::string_view spec) {
  const auto colon = spec.find(':');
  if (colon == std::string_view::npos)
    throw EChannelSpec("invalid channel \"" + std::string(spec) +
                       "\": expected rect:WxH, trap:TxBxH, circ:D, ushape:DxH, egg1:H, egg2:H "
                       "or custom:FILE.pip");
  const std::string_view kind = spec.substr(0, colon);
  const std::string_view rest = spec.substr(colon + 1);

  if (kind == "custom") {
    if (rest.empty()) throw EChannelSpec("channel \"custom:\" names no section file");
    TChannel channel(csCustom, 0);
    const std::string path(rest);
    channel.LoadSection(path);
    if (channel.Shape() != csCustom)
      throw EInOutError("File not found", path, EInOutError::FileNotFound);
    channel.SetShape(csCustom);
    return channel;
  }

  for (const auto& form : Forms) {
    if (kind != form.Name) continue;
    std::vector<std::string_view> parts;
    std::string_view r = rest;
    for (;;) {
      const auto x = r.find('x');
      parts.push_back(r.substr(0, x));
      if (x == std::string_view::npos) break;
      r.remove_prefix(x + 1);
    }
    if (parts.size() != form.Dims)
      throw EChannelSpec("channel \"" + std::string(spec) + "\" needs " +
                         std::to_string(form.Dims) + " dimension(s)");
    TChannel channel(form.Shape, 0);
    for (std::size_t i = 0; i < parts.size(); ++i)
      channel.SetDim(static_cast<int>(i), Dimension(parts[i], spec));
    return channel;
  }
  throw EChannelSpec("unknown channel shape \"" + std::string(kind) + "\" in \"" +
                     std::string(spec) + "\"");
}

} // namespace vorn
