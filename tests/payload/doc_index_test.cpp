// The manual VYR.DOC and its index VYRDOC.IDX as the build puts them into
// the payload, read the way the on-line help viewer reads them, and the
// index generator on manuals made here.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::payload_test {
namespace {

using vyr::testing::ChildResult;
using vyr::testing::ReadBytes;
using vyr::testing::RunChild;
using vyr::testing::ScratchDirectory;

// The generator runs with nothing in its environment.
const std::vector<std::string> kNoEnvironment;

const std::filesystem::path kPayloadDir = VYR_PAYLOAD_DIR;
const std::string kMakeDocIndex = VYR_MAKE_DOC_INDEX;

// Help sections 0..18 in topic order, then the chapter that closes section 18.
const std::array<std::string_view, 20> kSectionTitles = {
    "System data menu",
    "System information",
    "Path names",
    "File names",
    "Log files",
    "File manager menu",
    "Global file options",
    "File area manager",
    "Marking areas",
    "Unmarking areas",
    "User and message manager menu",
    "Enforcement",
    "User messages",
    "Bulletin manager",
    "File listings",
    "External utilities",
    "Archives",
    "Maintenance",
    "Editing text files",
    "Configuration files",
};

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t b = 0; b < 4; ++b) {
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + b])) << (8 * b);
  }
  return value;
}

// The raw line that starts at offset, without its CR LF.
std::string LineAt(const std::string& doc, std::size_t offset) {
  std::size_t end = doc.find('\n', offset);
  if (end == std::string::npos) end = doc.size();
  std::string line = doc.substr(offset, end - offset);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

bool IsFurniture(std::string_view line) {
  return line.find("Page ") != std::string_view::npos || line.find('\f') != std::string_view::npos;
}

// The help viewer's reading of one section: pieces of at most 98 characters
// up to a line end; the piece whose read reaches the next section is not
// shown; a piece with "Page " or a form feed is dropped with the next one;
// the rest loses its line end and is cut to 72 characters.
std::vector<std::string> ViewSection(const std::string& doc, std::size_t start, std::size_t next) {
  auto readPiece = [&doc](std::size_t& position) {
    std::size_t end = doc.find('\n', position);
    end = end == std::string::npos ? doc.size() : end + 1;
    if (end - position > 98) end = position + 98;
    std::string piece = doc.substr(position, end - position);
    position = end;
    return piece;
  };
  std::vector<std::string> shown;
  std::size_t position = start;
  while (position < doc.size()) {
    std::string piece = readPiece(position);
    if (position >= next) break;
    if (IsFurniture(piece)) {
      if (position < doc.size()) readPiece(position);
      continue;
    }
    while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r')) piece.pop_back();
    shown.push_back(piece.substr(0, 72));
  }
  return shown;
}

class ShippedManual : public ::testing::Test {
 protected:
  void SetUp() override {
    doc_ = ReadBytes(kPayloadDir / "VYR.DOC");
    index_ = ReadBytes(kPayloadDir / "VYRDOC.IDX");
    ASSERT_FALSE(doc_.empty());
    ASSERT_EQ(index_.size(), 80u);
    for (std::size_t k = 0; k < 20; ++k) offsets_.push_back(LittleEndian32(index_, 4 * k));
  }
  std::string doc_;
  std::string index_;
  std::vector<std::size_t> offsets_;
};

TEST_F(ShippedManual, IndexPointsAtTheHeadingOfEachSectionInOrder) {
  for (std::size_t k = 0; k < 20; ++k) {
    SCOPED_TRACE("section " + std::to_string(k));
    ASSERT_LT(offsets_[k], doc_.size());
    if (k > 0) {
      EXPECT_LT(offsets_[k - 1], offsets_[k]);
    }
    ASSERT_TRUE(offsets_[k] == 0 || doc_[offsets_[k] - 1] == '\n') << "not at a line start";
    std::string expected = "=== " + std::string(kSectionTitles[k]) + " ";
    expected.append(70 - expected.size(), '=');
    EXPECT_EQ(LineAt(doc_, offsets_[k]), expected);
  }
  // The chapter after the help sections has text of its own.
  EXPECT_GT(doc_.size() - offsets_[19], 1000u);
}

TEST_F(ShippedManual, IsPlainTextOfShortCrLfLines) {
  ASSERT_GE(doc_.size(), 2u);
  EXPECT_EQ(doc_.substr(doc_.size() - 2), "\r\n");
  for (std::size_t i = 0; i < doc_.size(); ++i) {
    const auto c = static_cast<unsigned char>(doc_[i]);
    if (c == '\n') {
      ASSERT_TRUE(i > 0 && doc_[i - 1] == '\r') << "bare line feed at byte " << i;
    } else if (c == '\r') {
      ASSERT_TRUE(i + 1 < doc_.size() && doc_[i + 1] == '\n') << "bare carriage return at " << i;
    } else {
      ASSERT_TRUE(c == '\f' || (c >= 0x20 && c < 0x7F)) << "byte " << int{c} << " at " << i;
    }
  }
  const std::vector<std::string> lines = SplitLines(doc_);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    EXPECT_LE(lines[n].size(), 70u) << "line " << n + 1 << ": " << lines[n];
  }
}

// A page ends with its footer and a blank line; the next begins with a
// form-feed line and a blank line. Footers are numbered from 1, and the
// help sections have page breaks inside them, so the viewer's dropping
// rules matter there.
TEST_F(ShippedManual, PageFurnitureIsFooterOrFormFeedFollowedByBlankLine) {
  const std::vector<std::string> lines = SplitLines(doc_);
  int page = 0;
  int formFeeds = 0;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    SCOPED_TRACE("line " + std::to_string(n + 1) + ": " + line);
    if (line.find('\f') != std::string::npos) {
      EXPECT_EQ(line, "\f");
      ASSERT_LT(n + 1, lines.size());
      EXPECT_EQ(lines[n + 1], "");
      ++formFeeds;
    } else if (line.find("Page ") != std::string::npos) {
      ++page;
      const std::string number = "Page " + std::to_string(page);
      std::string expected = "VYR 3.15 Manual";
      expected.append(70 - expected.size() - number.size(), ' ');
      EXPECT_EQ(line, expected + number);
      if (n + 1 < lines.size()) {
        EXPECT_EQ(lines[n + 1], "");
        ASSERT_LT(n + 2, lines.size());
        EXPECT_EQ(lines[n + 2], "\f");
      }
    }
  }
  EXPECT_EQ(formFeeds, page - 1);
  const std::string_view help(doc_.data() + offsets_[0], offsets_[19] - offsets_[0]);
  EXPECT_NE(help.find("Page "), std::string_view::npos);
  EXPECT_NE(help.find('\f'), std::string_view::npos);
}

// What the help box shows of each section: its heading first, every text
// line of the section, no page furniture, nothing wider than the box.
TEST_F(ShippedManual, ViewerShowsEachSectionWithoutFurniture) {
  bool lowerCasePageShown = false;
  for (std::size_t k = 0; k < 19; ++k) {
    SCOPED_TRACE("section " + std::to_string(k) + " " + std::string(kSectionTitles[k]));
    const std::vector<std::string> shown = ViewSection(doc_, offsets_[k], offsets_[k + 1]);
    ASSERT_GT(shown.size(), 3u);
    EXPECT_EQ(shown.front(), LineAt(doc_, offsets_[k]));

    // The section as written: its last line, which the viewer does not
    // show, is blank; taking away the footers, the form-feed lines and the
    // blank line after each leaves exactly what is shown.
    const std::vector<std::string> raw =
        SplitLines(std::string_view(doc_.data() + offsets_[k], offsets_[k + 1] - offsets_[k]));
    ASSERT_FALSE(raw.empty());
    EXPECT_EQ(raw.back(), "");
    std::vector<std::string> expected;
    for (std::size_t n = 0; n + 1 < raw.size(); ++n) {
      if (IsFurniture(raw[n])) {
        ++n;
      } else {
        expected.push_back(raw[n]);
      }
    }
    EXPECT_EQ(shown, expected);

    for (const std::string& line : shown) {
      EXPECT_EQ(line.find("Page "), std::string::npos) << line;
      EXPECT_EQ(line.find("VYR 3.15 Manual"), std::string::npos) << line;
      EXPECT_EQ(line.find('\f'), std::string::npos);
      EXPECT_LE(line.size(), 70u) << line;
      if (line.find("page ") != std::string::npos) lowerCasePageShown = true;
    }
  }
  // "page " in lower case is text, not a footer.
  EXPECT_TRUE(lowerCasePageShown);
}

// --- the generator -----------------------------------------------------

std::string Manual(int headings) {
  std::string doc = "Title\r\n\r\n";
  for (int k = 0; k < headings; ++k) {
    doc += "=== Section " + std::to_string(k) + " ===\r\nText.\r\n\r\n";
  }
  return doc;
}

using vyr::testing::WriteBytes;

TEST(MakeDocIndex, WritesTheOffsetsOfTwentyHeadingLines) {
  ScratchDirectory scratch{"vyr-payload-"};
  ASSERT_FALSE(scratch.Path().empty());
  // Headings at line starts only; "=== " inside a line or after a blank is text.
  std::string doc = "Title\r\n  === not a heading\r\nx === no\r\n";
  std::vector<std::uint32_t> offsets;
  for (int k = 0; k < 20; ++k) {
    offsets.push_back(static_cast<std::uint32_t>(doc.size()));
    doc += "=== Section " + std::to_string(k) + "\r\n";
    doc += std::string(static_cast<std::size_t>(k) * 37, 'a') + "\r\n";
  }
  doc += "Last line without a line end";
  WriteBytes(scratch.Path() / "VYR.DOC", doc);

  const ChildResult run = RunChild(kMakeDocIndex, {"VYR.DOC", "VYRDOC.IDX"},
                                   {.directory = scratch.Path(), .environment = kNoEnvironment});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  std::string expected;
  for (std::uint32_t offset : offsets) {
    for (int b = 0; b < 4; ++b) expected += static_cast<char>((offset >> (8 * b)) & 0xFFu);
  }
  EXPECT_EQ(ReadBytes(scratch.Path() / "VYRDOC.IDX"), expected);
}

TEST(MakeDocIndex, FailsAndLeavesNoIndexUnlessThereAreExactlyTwentyHeadings) {
  for (int headings : {0, 19, 21}) {
    SCOPED_TRACE(std::to_string(headings) + " headings");
    ScratchDirectory scratch{"vyr-payload-"};
    ASSERT_FALSE(scratch.Path().empty());
    WriteBytes(scratch.Path() / "VYR.DOC", Manual(headings));
    WriteBytes(scratch.Path() / "VYRDOC.IDX", "an index of an earlier build");

    const ChildResult run = RunChild(kMakeDocIndex, {"VYR.DOC", "VYRDOC.IDX"},
                                     {.directory = scratch.Path(), .environment = kNoEnvironment});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("has " + std::to_string(headings) + " section headings"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "VYRDOC.IDX"));
  }
}

TEST(MakeDocIndex, FailsOnAMissingManual) {
  ScratchDirectory scratch{"vyr-payload-"};
  ASSERT_FALSE(scratch.Path().empty());
  const ChildResult run = RunChild(kMakeDocIndex, {"VYR.DOC", "VYRDOC.IDX"},
                                   {.directory = scratch.Path(), .environment = kNoEnvironment});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_FALSE(std::filesystem::exists(scratch.Path() / "VYRDOC.IDX"));
}

}  // namespace
}  // namespace vyr::payload_test
