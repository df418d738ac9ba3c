#pragma once
// A temporary directory removed with everything in it when the test ends.
#include <filesystem>
#include <string>

namespace vorn::test {

class TTempDir {
public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::filesystem::path& Path() const { return Dir; }
  std::filesystem::path operator/(const std::string& name) const { return Dir / name; }
  // Writes bytes to a file in the directory and returns its path.
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const;
  std::string Read(const std::string& name) const;

private:
  std::filesystem::path Dir;
};

} // namespace vorn::test
