#pragma once
// A stream buffer over a file descriptor that remembers why a write failed, so that vorn
// can say "No space left on device" when standard output cannot be written.
#include <streambuf>
#include <vector>

namespace vorn::cli {

class TFdStreamBuf : public std::streambuf {
public:
  // Buffers up to bufferSize bytes (0: every write goes out at once). The descriptor is
  // not closed.
  explicit TFdStreamBuf(int fd, std::size_t bufferSize = 65536);
  ~TFdStreamBuf() override;
  TFdStreamBuf(const TFdStreamBuf&) = delete;
  TFdStreamBuf& operator=(const TFdStreamBuf&) = delete;
  // The system's error number of the first write that failed; 0 while none did.
  int Error() const { return Errno; }

protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

private:
  bool WriteOut(const char* data, std::size_t size);
  bool FlushBuffer();
  int Fd;
  int Errno = 0;
  std::vector<char> Buffer;
};

} // namespace vorn::cli
