#pragma once
// Whole-screen pictures of the headless console: the text (code page 437
// shown as UTF-8), the foreground and the background, each 25 lines of 80
// columns; expected pictures written as literals in the tests.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "support/recording_backend.hpp"

namespace vyr::testing {

struct ScreenPicture {
  std::string text;
  std::string foreground;  // one hex digit per cell, the colour 0-F
  std::string background;  // one hex digit per cell, the colour 0-7 with blink as 8
};

inline ScreenPicture PictureOf(const console::ConsoleServices& console) {
  return {console::DumpText(console), console::DumpForeground(console),
          console::DumpBackground(console)};
}

// A frame's cells on a console of their own, for the dump functions.
struct FrameView {
  explicit FrameView(const Frame& frame) {
    std::array<std::uint8_t, 2 * console::kScreenCells> bytes{};
    for (std::size_t i = 0; i < frame.cells.size(); ++i) {
      bytes[2 * i] = frame.cells[i].character;
      bytes[2 * i + 1] = frame.cells[i].attribute;
    }
    console.RestoreCells(1, 1, console::kScreenColumns, console::kScreenRows, bytes);
  }
  console::HeadlessBackend backend;
  console::ConsoleServices console{backend};
};

inline ScreenPicture PictureOf(const Frame& frame) {
  return PictureOf(FrameView(frame).console);
}

// The first frame whose text shows `text`; frames.size() when none does.
inline std::size_t FirstFrameWith(const RecordingBackend& backend, std::string_view text) {
  for (std::size_t i = 0; i < backend.frames.size(); ++i) {
    if (PictureOf(backend.frames[i]).text.find(text) != std::string::npos) return i;
  }
  return backend.frames.size();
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
    EXPECT_LE(glyphs, console::kScreenColumns) << "picture line " << lines + 1 << " is too long";
    out += line;
    out.append(static_cast<std::size_t>(std::max(console::kScreenColumns - glyphs, 0)), ' ');
    out += '\n';
    ++lines;
    if (end == std::string_view::npos) break;
    literal.remove_prefix(end + 1);
  }
  EXPECT_EQ(lines, console::kScreenRows) << "a picture has 25 lines";
  return out;
}

// A picture that holds one character throughout: ' ' for a blank screen,
// '0' for black everywhere.
inline std::string UniformPicture(char c) {
  std::string picture;
  for (int row = 0; row < console::kScreenRows; ++row) {
    picture.append(static_cast<std::size_t>(console::kScreenColumns), c);
    picture += '\n';
  }
  return picture;
}

// An expected attribute picture: 25 lines of 80 hex digits, written out.
inline std::string Attributes(std::string_view literal) {
  if (literal.starts_with('\n')) literal.remove_prefix(1);
  return std::string(literal);
}

// The characters of count cells of a screen row from a column.
inline std::string RowText(const console::ConsoleServices& console, int row, int column,
                           int count) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    text += static_cast<char>(console.CellAt(c, row).character);
  }
  return text;
}

// Every cell shows the digit of its column (column 10 shows 0) in white on
// red, so a shadow shows as the same digits in other colours.
inline void FillPattern(console::ConsoleServices& console) {
  std::array<std::uint8_t, 2 * console::kScreenCells> bytes{};
  for (int i = 0; i < console::kScreenCells; ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>('0' + (i % console::kScreenColumns + 1) % 10);
    bytes[2 * i + 1] = 0x4F;
  }
  console.RestoreCells(1, 1, console::kScreenColumns, console::kScreenRows, bytes);
}

}  // namespace vyr::testing
