#pragma once
// What every harness shares: one scratch directory per fuzzing process, and
// the writing of the fuzzer's bytes into a file there.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>

namespace vyr::fuzz {

// A directory of this process's own under the system's temporary folder,
// made on first use and kept for the whole run; removed when the run ends
// normally (a crash leaves it, with the files of the failing input).
inline const std::string& ScratchRoot() {
  static const std::string root = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "vyrfuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  static const bool removedAtExit = [] {
    return std::atexit([] {
             std::error_code ignored;
             std::filesystem::remove_all(root, ignored);
           }) == 0;
  }();
  (void)removedAtExit;
  return root;
}

// The path of a name inside the scratch directory, with '/' between.
inline std::string ScratchPath(const std::string& name) {
  return ScratchRoot() + "/" + name;
}

inline void WriteFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    std::abort();
  }
  std::fclose(file);
}

// Removes everything inside a directory of the scratch area, keeping it.
inline void EmptyDirectory(const std::string& path) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(path, ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

// Splits the fuzzer's bytes at the first occurrence of a separator: the
// harnesses that need two files take the part before it and the part after.
inline std::pair<std::span<const std::uint8_t>, std::span<const std::uint8_t>> SplitAt(
    std::span<const std::uint8_t> bytes, std::string_view separator) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  const auto at = text.find(separator);
  if (at == std::string_view::npos) return {bytes, {}};
  return {bytes.first(at), bytes.subspan(at + separator.size())};
}

}  // namespace vyr::fuzz
