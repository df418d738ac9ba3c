// The vorn command: the core of the product without windows.
#include <ostream>
#include <unistd.h>

#include "cli/Command.h"
#include "cli/FdStream.h"

int main(int argc, char** argv) {
  // Standard output through a buffer that remembers why a write failed; messages go out
  // at once.
  vorn::cli::TFdStreamBuf outBuffer(STDOUT_FILENO), errBuffer(STDERR_FILENO, 0);
  std::ostream out(&outBuffer), err(&errBuffer);
  const int status = vorn::cli::RunVorn(argc, argv, out, err);
  err.flush();
  return status;
}
