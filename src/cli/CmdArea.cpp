// vorn area SPEC DEPTH [VELOCITY]: the wetted area in mm2 of a channel at a depth in mm,
// and the flow in l/s for a velocity in cm/s, as one tab-separated line.
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>

#include "cli/Command.h"
#include "core/measure/ChannelSpec.h"

namespace vorn::cli {
namespace {

int RunArea(TCommandContext& ctx) {
  RejectUnknownOptions(ctx.Args);
  if (ctx.Args.size() < 2 || ctx.Args.size() > 3)
    throw EUsage("expected a channel, a depth and an optional velocity");

  TChannel channel;
  try {
    channel = ParseChannelSpec(ctx.Args[0]);
  } catch (const EChannelSpec& e) {
    throw EUsage(e.what());
  }

  const std::string& depthText = ctx.Args[1];
  unsigned depth = 0;
  const auto d = std::from_chars(depthText.data(), depthText.data() + depthText.size(), depth);
  if (depthText.empty() || d.ec != std::errc() || d.ptr != depthText.data() + depthText.size() ||
      depth > 65535)
    throw EUsage("depth '" + depthText + "' is not a whole number of millimetres (0 to 65535)");

  std::string line = std::to_string(channel.SectionArea(depth));
  if (ctx.Args.size() == 3) {
    const std::string& velocityText = ctx.Args[2];
    double velocity = 0;
    const auto v =
        std::from_chars(velocityText.data(), velocityText.data() + velocityText.size(), velocity);
    if (velocityText.empty() || v.ec != std::errc() ||
        v.ptr != velocityText.data() + velocityText.size() || !std::isfinite(velocity))
      throw EUsage("velocity '" + velocityText + "' is not a number of cm/s");
    char buf[64];
    const auto flow = static_cast<double>(channel.FlowAt(depth, velocity));
    const auto res = std::to_chars(buf, buf + sizeof buf, flow == 0 ? 0.0 : flow);
    line += '\t';
    line.append(buf, res.ptr);
  }
  ctx.Out << line << "\n";
  return 0;
}

const TCommandRegistrar Registrar({
    "area",
    "wetted area (mm2) of a channel at a depth (mm), and the flow (l/s) for a velocity (cm/s)",
    "vorn area SPEC DEPTH [VELOCITY]\n\n"
    "  SPEC      rect:WxH, trap:TxBxH, circ:D, ushape:DxH, egg1:H, egg2:H (mm) or\n"
    "            custom:FILE.pip\n"
    "  DEPTH     whole millimetres, 0 to 65535\n"
    "  VELOCITY  centimetres per second\n\n"
    "Prints the area, and with a velocity a tab and the flow, on one line.",
    RunArea,
});

} // namespace
} // namespace vorn::cli
