#pragma once
// Memory services of the platform.
#include <cstddef>

namespace vorn {

// Maps the pages of [p, p + bytes) in one call before they are written. A decoder that is
// about to fill a large fresh array spends far less time this way than in a page fault
// per 4 KB page. Only whole pages inside the range are touched; on a kernel without the
// facility this does nothing. The contents are unchanged.
void PrefaultForWriting(void* p, std::size_t bytes) noexcept;

} // namespace vorn
