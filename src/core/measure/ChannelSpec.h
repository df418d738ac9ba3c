#pragma once
// Channel texts of the command line (--channel SPEC): "rect:WxH", "trap:TxBxH", "circ:D",
// "ushape:DxH", "egg1:H", "egg2:H" (whole millimetres, 0 to 65535) or "custom:FILE.pip".
#include <stdexcept>
#include <string_view>

#include "core/measure/Channel.h"

namespace vorn {

// A channel text that does not follow the forms above; what() says what is wrong.
class EChannelSpec : public std::invalid_argument {
public:
  using std::invalid_argument::invalid_argument;
};

// The channel the text describes. A custom section is loaded from its file;
// raises EInOutError when the file is missing or cannot be read, EChannelSpec for a
// malformed text.
TChannel ParseChannelSpec(std::string_view spec);

} // namespace vorn
