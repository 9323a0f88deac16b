// The files of the sample payload as the build lists and makes them: the
// 24 entries of the shipped installer, the list of them in README.TXT, and
// the form of the texts that are installed byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_directory.hpp"

namespace vyr::payload_test {
namespace {

using vyr::testing::ReadBytes;

const std::filesystem::path kPayloadDir = VYR_PAYLOAD_DIR;

// The entries of the shipped installer in the order of its directory.
const std::vector<std::string> kShippedEntries = {
    "ADD.CTL",    "AREAHDR.ZIP", "DESC.SDI",    "FILE_ID.DIZ",  "INSTALL2.CMD", "LICENSE.TXT",
    "LOCKED.CTL", "LSTFOOT.TXT", "LSTHEAD.TXT", "MESSAGES.ZIP", "NOADOPT.CTL",  "README.TXT",
    "TRASH.CTL",  "VYR.DOC",     "VYR.ICO",     "VYRCFG",       "VYRCFG.ICO",   "VYRDOC.IDX",
    "VYRINST",    "VYRINST.ICO", "VYRPACK",     "VYRPACK.DOC",  "VYRUTIL",      "WHATSNEW.TXT"};

// The four programs come from the packing rule, not from the payload folder.
const std::vector<std::string> kPrograms = {"VYRCFG", "VYRINST", "VYRPACK", "VYRUTIL"};

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// The lines of a CR LF text without their line ends; a line break other
// than CR LF is reported as a failure.
std::vector<std::string> CrLfLines(const std::string& name) {
  const std::string bytes = ReadBytes(kPayloadDir / name);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << name << ": last line without CR LF";
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

TEST(PayloadFiles, TheBuildAndThePackingRuleMakeTheShippedEntries) {
  std::vector<std::string> entries = Words(VYR_PAYLOAD_FILE_NAMES);
  ASSERT_TRUE(std::is_sorted(entries.begin(), entries.end()));
  for (const std::string& name : entries) {
    EXPECT_TRUE(std::filesystem::is_regular_file(kPayloadDir / name)) << name;
  }
  entries.insert(entries.end(), kPrograms.begin(), kPrograms.end());
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, kShippedEntries);
}

TEST(PayloadFiles, ReadMeListsEachEntryWithADescription) {
  const std::vector<std::string> lines = CrLfLines("README.TXT");
  const auto heading = std::find(lines.begin(), lines.end(), "Files of this package");
  ASSERT_NE(heading, lines.end());
  ASSERT_LT(heading + 1, lines.end());
  EXPECT_EQ(*(heading + 1), std::string(heading->size(), '-'));
  std::vector<std::string> listed;
  for (auto line = heading + 2; line != lines.end() && !line->empty(); ++line) {
    // A name padded to 14 columns, then its description.
    SCOPED_TRACE(*line);
    ASSERT_GT(line->size(), 14u);
    const std::string name = line->substr(0, line->find(' '));
    EXPECT_LT(name.size(), 14u);
    EXPECT_EQ(line->find_first_not_of(' ', name.size()), 14u);
    listed.push_back(name);
  }
  EXPECT_EQ(listed, kShippedEntries);
}

// The installer writes the texts unchanged, so they keep the form of the
// manual: CR LF line ends and at most 70 columns of printable characters.
TEST(PayloadFiles, TextsArePrintableCrLfLinesOfAtMostSeventyColumns) {
  const std::vector<std::string> texts = {
      "ADD.CTL",     "DESC.SDI",    "FILE_ID.DIZ", "LICENSE.TXT", "LOCKED.CTL",  "LSTFOOT.TXT",
      "LSTHEAD.TXT", "NOADOPT.CTL", "README.TXT",  "TRASH.CTL",   "VYRPACK.DOC", "WHATSNEW.TXT"};
  for (const std::string& name : texts) {
    SCOPED_TRACE(name);
    const std::vector<std::string> lines = CrLfLines(name);
    EXPECT_FALSE(lines.empty());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      EXPECT_LE(line.size(), 70u) << "line " << i + 1;
      EXPECT_TRUE(
          std::all_of(line.begin(), line.end(), [](char c) { return c >= ' ' && c <= '~'; }))
          << "line " << i + 1 << ": " << line;
    }
  }
}

}  // namespace
}  // namespace vyr::payload_test
