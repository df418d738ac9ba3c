#pragma once
// Runs a program with arguments and collects its exit status, standard output and
// standard error (end-to-end tests of vorn). Bounded in time: a program that runs longer
// than the limit is killed and reported with status -1.
#include <map>
#include <string>
#include <vector>

namespace vorn::test {

struct TProcessResult {
  int Status = -1;
  std::string Out;
  std::string Err;
};

TProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                          const std::map<std::string, std::string>& env = {},
                          int timeoutSeconds = 120, const std::string& input = "",
                          const std::string& workingDir = "");

} // namespace vorn::test
