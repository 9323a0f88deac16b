#pragma once
// Fixtures of the payload tests: installer files built byte by byte from the
// table layout (name 13 bytes NUL-padded, size and offset 32-bit
// little-endian, thirty slots at the very end), a temporary directory
// mapped as drive C:, and plain host file access.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/child_process.hpp"
#include "support/le_bytes.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::installer::testing {

using vyr::testing::Le32;

// One 21-byte slot; name is padded with NULs to 13 bytes (or cut to 13).
inline std::string Slot(std::string name, std::uint32_t size, std::uint32_t offset) {
  name.resize(13, '\0');
  return name + Le32(size) + Le32(offset);
}

// Thirty slots from the given ones, the rest all zero bytes.
inline std::string Slots(const std::vector<std::string>& slots) {
  std::string table;
  for (const std::string& slot : slots) table += slot;
  table.resize(630, '\0');
  return table;
}

struct StoredFile {
  std::string name;
  std::string content;
};

// A well-formed installer: program image, contents back to back, table.
inline std::string InstallerBytes(const std::string& program,
                                  const std::vector<StoredFile>& files) {
  std::string data = program;
  std::vector<std::string> slots;
  for (const StoredFile& file : files) {
    slots.push_back(Slot(file.name, static_cast<std::uint32_t>(file.content.size()),
                         static_cast<std::uint32_t>(data.size())));
    data += file.content;
  }
  return data + Slots(slots);
}

// Content that differs from file to file and from block to block.
inline std::string Pattern(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 31 + seed * 17 + i / 4096 * 5) & 0xFF);
  }
  return bytes;
}

using vyr::testing::EnvironmentSetting;
using vyr::testing::ReadBytes;
using vyr::testing::WriteBytes;

// Every name below a directory, relative to it, sorted.
inline std::vector<std::string> Tree(const std::string& root) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    names.push_back(std::filesystem::relative(entry.path(), root).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A fresh directory, mapped as drive C: and made current while a test runs.
class PayloadTest : public ::testing::Test {
 protected:
  // Host path of a name inside the directory.
  std::string At(const std::string& name) const { return scratch_.At(name); }

  vyr::testing::ScratchDirectory scratch_{"vyr-payload-"};
  const std::string root_ = scratch_.Root();
  EnvironmentSetting drives_{"VYR_DRIVES", "C=" + root_};
};

}  // namespace vyr::installer::testing
