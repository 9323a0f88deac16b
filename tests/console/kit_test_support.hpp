#pragma once
// Shared pieces of the screen kit tests: a backend that keeps every screen
// shown while waiting for a key, key scripts with named extended keys,
// expected pictures written as literals, and a temporary directory in the
// product's path form.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_services.hpp"
#include "console/headless_backend.hpp"

namespace vyr::console::testing {

// The screen, cursor and shape as shown before each key was read.
struct Frame {
  ScreenCells cells;
  int column;
  int row;
  CursorShape shape;
};

class RecordingBackend : public HeadlessBackend {
 public:
  void Present(const ScreenCells& cells, int column, int row, CursorShape shape) override {
    HeadlessBackend::Present(cells, column, row, shape);
    frames.push_back(Frame{cells, column, row, shape});
  }
  std::vector<Frame> frames;
};

// A frame's cells on a console of their own, for the dump functions.
struct FrameView {
  explicit FrameView(const Frame& frame) {
    std::array<std::uint8_t, 2 * kScreenCells> bytes{};
    for (std::size_t i = 0; i < frame.cells.size(); ++i) {
      bytes[2 * i] = frame.cells[i].character;
      bytes[2 * i + 1] = frame.cells[i].attribute;
    }
    console.RestoreCells(1, 1, kScreenColumns, kScreenRows, bytes);
  }
  HeadlessBackend backend;
  ConsoleServices console{backend};
};

// Plain characters as they stand; {Home} {End} {Left} {Right} {Up} {Down}
// {Ins} {Del} {F1} are extended keys.
inline void PushScript(HeadlessBackend& backend, std::string_view script) {
  struct Named {
    std::string_view name;
    std::uint8_t scan;
  };
  static constexpr Named kNamed[] = {
      {"{Home}", keys::kHome},   {"{End}", keys::kEnd},    {"{Left}", keys::kLeft},
      {"{Right}", keys::kRight}, {"{Up}", keys::kUp},      {"{Down}", keys::kDown},
      {"{Ins}", keys::kInsert},  {"{Del}", keys::kDelete}, {"{F1}", keys::kF1},
  };
  while (!script.empty()) {
    bool named = false;
    for (const Named& key : kNamed) {
      if (script.starts_with(key.name)) {
        backend.PushExtended(key.scan);
        script.remove_prefix(key.name.size());
        named = true;
        break;
      }
    }
    if (!named) {
      backend.PushKeys(script.substr(0, 1));
      script.remove_prefix(1);
    }
  }
}

// An expected text picture: 25 lines after the literal's first line break;
// lines shorter than 80 characters end in blanks.
inline std::string Picture(std::string_view literal) {
  if (literal.starts_with('\n')) literal.remove_prefix(1);
  std::string out;
  int lines = 0;
  while (!literal.empty()) {
    const std::size_t end = literal.find('\n');
    const std::string_view line = literal.substr(0, end);
    int glyphs = 0;
    for (char c : line) glyphs += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    EXPECT_LE(glyphs, kScreenColumns) << "picture line " << lines + 1 << " is too long";
    out += line;
    out.append(static_cast<std::size_t>(std::max(kScreenColumns - glyphs, 0)), ' ');
    out += '\n';
    ++lines;
    if (end == std::string_view::npos) break;
    literal.remove_prefix(end + 1);
  }
  EXPECT_EQ(lines, kScreenRows) << "a picture has 25 lines";
  return out;
}

// An expected attribute picture: 25 lines of 80 hex digits, written out.
inline std::string Attributes(std::string_view literal) {
  if (literal.starts_with('\n')) literal.remove_prefix(1);
  return std::string(literal);
}

// Every cell shows the digit of its column (column 10 shows 0) in white on
// red, so a shadow shows as the same digits in other colours.
inline void FillPattern(ConsoleServices& console) {
  std::array<std::uint8_t, 2 * kScreenCells> bytes{};
  for (int i = 0; i < kScreenCells; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>('0' + (i % kScreenColumns + 1) % 10);
    bytes[2 * i + 1] = 0x4F;
  }
  console.RestoreCells(1, 1, kScreenColumns, kScreenRows, bytes);
}

// A fresh directory on the host, named in the product's form through drive
// C: (the host's root while no drive mapping is set).
class TempDirectory {
 public:
  TempDirectory() {
    ::unsetenv("VYR_DRIVES");
    std::string pattern = (std::filesystem::temp_directory_path() / "kitXXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) host_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    if (!host_.empty()) std::filesystem::remove_all(host_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::filesystem::path& Host() const { return host_; }
  // "C:\tmp\kitAb12Cd": the host path after the drive, without a trailing backslash.
  std::string Product() const {
    std::string path = "C:" + host_.string();
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }

 private:
  std::filesystem::path host_;
};

}  // namespace vyr::console::testing
