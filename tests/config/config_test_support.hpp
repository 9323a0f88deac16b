#pragma once
// A configuration on a headless console in a fresh current directory with
// "VYR" unset, and byte helpers for the expected contents of its files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "platform/little_endian.hpp"
#include "support/le_bytes.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::config::testing {

using vyr::testing::EnvironmentSetting;
using vyr::testing::ReadBytes;
using vyr::testing::ScratchDirectory;
using vyr::testing::WriteBytes;

using vyr::testing::Le16;
using vyr::testing::Le32;
// The bytes of a record as it is stored.
template <typename T>
std::string Bytes(const T& record) {
  const auto bytes = platform::EncodeRecord(record);
  return std::string(bytes.begin(), bytes.end());
}
// A text in a field of `width` bytes: the text, then NULs.
inline std::string Field(const std::string& text, std::size_t width) {
  return text + std::string(width - text.size(), '\0');
}
// `bytes` with `value` laid over it at `offset`.
inline std::string Put(std::string bytes, std::size_t offset, const std::string& value) {
  bytes.replace(offset, value.size(), value);
  return bytes;
}

// The bytes of a CONFIG.VYR of a given version: the header's version word,
// the main record all zero but for a marker name and the shorten-names switch on.
inline std::string MainFileBytes(std::uint16_t version) {
  std::string bytes(8279, '\0');
  bytes = Put(bytes, 0, Le16(version));
  bytes = Put(bytes, 118 + 0, "Marker Sysop");
  bytes = Put(bytes, 118 + 7034, Le16(1));
  return bytes;
}

// The names in the current directory, sorted: what a change left behind,
// temporary files and journals included.
inline std::vector<std::string> FilesHere() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

class ConfigTest : public ::testing::Test {
 protected:
  ConfigTest() : console_(backend_), configuration_(console_) {
    configuration_.SetExitHandler([this](int code) { exitCode_ = code; });
  }

  ScratchDirectory scratch_{"vyr-config-"};
  EnvironmentSetting vyr_{"VYR", std::nullopt};
  EnvironmentSetting drives_{"VYR_DRIVES", std::nullopt};
  console::HeadlessBackend backend_;
  console::ConsoleServices console_;
  Configuration configuration_;
  std::optional<int> exitCode_;
};

}  // namespace vyr::config::testing
