#include "core/platform/Memory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace vorn {

void PrefaultForWriting(void* p, std::size_t bytes) noexcept {
#ifdef MADV_POPULATE_WRITE
  // Below a few pages the faults cost less than the call.
  constexpr std::size_t Least = 64 * 1024;
  if (p == nullptr || bytes < Least) return;
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const auto begin = (reinterpret_cast<std::uintptr_t>(p) + page - 1) & ~(page - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(p) + bytes) & ~(page - 1);
  if (end <= begin) return;
  // Failure (an old kernel: EINVAL) leaves the pages to be faulted one by one as before.
  (void)madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
  (void)p;
  (void)bytes;
#endif
}

} // namespace vorn
