#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vyr::payload_test {

struct ChildResult {
  int exitCode = -1;   // -1 when the child did not end by exit
  std::string output;  // standard output and standard error, interleaved
};

// Runs a program in a directory with exactly the given environment
// ("NAME=value" entries) and waits for it to end.
ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment,
                     const std::filesystem::path& directory);

// Reads a whole file as bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);

// A new, empty directory under the system's temporary directory, as its
// canonical path; removed with everything in it when the object goes.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vyr::payload_test
