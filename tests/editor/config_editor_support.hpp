#pragma once
// The configuration editor on the headless console, on a configuration
// directory whose files a test writes byte by byte at the offsets of the
// layout tables: a header of 118 bytes (version 10 at 0) and a main record
// of 8161 bytes, and record files of whole records.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "console/screen_kit.hpp"
#include "editor/config_editor.hpp"
#include "editor_test_support.hpp"
#include "support/le_bytes.hpp"
#include "support/recording_backend.hpp"
#include "support/scratch_directory.hpp"
#include "support/screen_picture.hpp"

namespace vyr::editor::testing {

constexpr std::size_t kHeaderSize = 118;
constexpr std::size_t kMainRecordSize = 8161;
// Main record offsets the fixtures set.
constexpr std::size_t kBbsTypeAt = 7018;
constexpr std::size_t kPasswordAt = 7185;
constexpr std::size_t kDateSeparatorAt = 7191;
constexpr std::size_t kBbsDirectoryAt = 6565;
constexpr std::size_t kWorkDirectoryAt = 6647;
constexpr std::size_t kConfigDirectoryAt = 6483;

// Bytes placed at offsets of a record.
using Patches = std::vector<std::pair<std::size_t, std::string>>;

inline std::string Patched(std::string bytes, const Patches& patches) {
  for (const auto& [offset, value] : patches) {
    if (offset + value.size() > bytes.size()) {
      ADD_FAILURE() << "patch past the record at " << offset;
      continue;
    }
    bytes.replace(offset, value.size(), value);
  }
  return bytes;
}

// "CONFIG.VYR": version 10, and a main record that loads as it is stored
// (a date separator of '-', since loading turns 0 into it).
inline std::string MainFile(const Patches& main = {}) {
  std::string header = vyr::testing::Le16(10) + std::string(kHeaderSize - 2, '\0');
  std::string record(kMainRecordSize, '\0');
  record[kDateSeparatorAt] = '-';
  return header + Patched(record, main);
}

// The check value of a password: the standard CRC-32 of the text
// upper-cased, bit by bit.
inline std::uint32_t PasswordCheck(std::string_view text) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : text) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    crc ^= static_cast<unsigned char>(upper);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// A file area of FILEAREA.VYR (653 bytes): name at 0, deleted at 145, the
// BBS's number at 147, download directory at 195.
inline std::string FileArea(std::string_view name, int number, bool deleted = false,
                            std::string_view download = {}) {
  std::string record(653, '\0');
  record.replace(0, name.size(), name);
  record.replace(145, 2, vyr::testing::Le16(deleted ? 1 : 0));
  record.replace(147, 2, vyr::testing::Le16(static_cast<unsigned>(number)));
  record.replace(195, download.size(), download);
  return record;
}

// A message area of MSGAREA.VYR (459 bytes): name 0, board 126, deleted 128.
inline std::string MessageArea(std::string_view name, int board) {
  std::string record(459, '\0');
  record.replace(0, name.size(), name);
  record.replace(126, 2, vyr::testing::Le16(static_cast<unsigned>(board)));
  return record;
}

// Records every program the editor runs.
struct FakeHost : EditorHost {
  bool RunProgram(const std::vector<std::string>& arguments, std::string_view banner) override {
    runs.push_back(arguments);
    banners.emplace_back(banner);
    return starts;
  }
  std::vector<std::vector<std::string>> runs;
  std::vector<std::string> banners;
  bool starts = true;
};

// A configuration directory, current while the test runs ("VYR" unset),
// and the editor on a recording console once Load has read it.
struct EditorBench {
  vyr::testing::ScratchDirectory scratch{"vyr-editor-"};
  vyr::testing::EnvironmentSetting vyr{"VYR", std::nullopt};
  RecordingBackend backend;
  console::ConsoleServices console{backend};
  console::ScreenKit kit{console};
  console::HeadlessBackend libraryBackend;
  console::ConsoleServices libraryConsole{libraryBackend};
  config::Configuration configuration{libraryConsole};
  FakeHost host;
  std::optional<ConfigEditor> editor;

  EditorBench() {
    configuration.SetExitHandler([](int) {});
    // Insert mode is one setting for the process; each test starts with it on.
    console::ScreenKit::SetInsertMode(true);
  }

  void Write(const std::string& name, const std::string& bytes) {
    vyr::testing::WriteBytes(scratch.At(name), bytes);
  }
  std::string Read(const std::string& name) const {
    return vyr::testing::ReadBytes(scratch.At(name));
  }
  // Holds and loads the configuration and makes the editor.
  void Load() {
    ASSERT_TRUE(configuration.Hold());
    ASSERT_TRUE(configuration.OpenConfigFile(config::ConfigFile::MainFile));
    ASSERT_TRUE(configuration.LoadConfiguration());
    editor.emplace(kit, configuration, host);
  }
  void Keys(std::string_view script) { vyr::testing::PushScript(backend, script); }
  std::string Row25() const { return Trimmed(RowText(console, 25, 1, 80)); }
  static std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }
  // Whether any frame shown so far holds the text.
  bool Showed(std::string_view text) const {
    return vyr::testing::FirstFrameWith(backend, text) < backend.frames.size();
  }
};

}  // namespace vyr::editor::testing
