#include "cli/FdStream.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace vorn::cli {

TFdStreamBuf::TFdStreamBuf(int fd, std::size_t bufferSize) : Fd(fd), Buffer(bufferSize) {
  if (!Buffer.empty()) setp(Buffer.data(), Buffer.data() + Buffer.size());
}

TFdStreamBuf::~TFdStreamBuf() { FlushBuffer(); }

bool TFdStreamBuf::WriteOut(const char* data, std::size_t size) {
  if (Errno != 0) return false;
  while (size > 0) {
    const ssize_t n = ::write(Fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      Errno = errno;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool TFdStreamBuf::FlushBuffer() {
  if (Buffer.empty()) return Errno == 0;
  const std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  const bool ok = WriteOut(pbase(), n);
  setp(Buffer.data(), Buffer.data() + Buffer.size());
  return ok;
}

TFdStreamBuf::int_type TFdStreamBuf::overflow(int_type c) {
  if (!FlushBuffer()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char ch = traits_type::to_char_type(c);
  if (Buffer.empty()) return WriteOut(&ch, 1) ? c : traits_type::eof();
  *pptr() = ch;
  pbump(1);
  return c;
}

std::streamsize TFdStreamBuf::xsputn(const char* s, std::streamsize n) {
  const auto size = static_cast<std::size_t>(n);
  if (static_cast<std::size_t>(epptr() - pptr()) >= size && !Buffer.empty()) {
    std::memcpy(pptr(), s, size);
    pbump(static_cast<int>(n));
    return n;
  }
  if (!FlushBuffer() || !WriteOut(s, size)) return 0;
  return n;
}

int TFdStreamBuf::sync() { return FlushBuffer() ? 0 : -1; }

} // namespace vorn::cli
