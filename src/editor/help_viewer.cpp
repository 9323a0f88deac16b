/*
 * Maps a topic to its section, finds the section's start and end in the manual through the index
 * offsets, copies its lines into a linked list and runs a list box over them. Both files must open
 * before the topic is even checked, and the screen is touched only once the list is complete. The
 * cells beneath the box are saved before it runs and put back afterwards.
 */
#include "editor/help_viewer.hpp"

#include <array>
#include <string>
#include <vector>

#include "console/console_services.hpp"
#include "console/screen_kit.hpp"
#include "editor/list_box.hpp"
#include "platform/file.hpp"

namespace vyr::editor {
namespace {

constexpr std::size_t kIndexEntries = 20;
constexpr std::size_t kIndexBytes = 4 * kIndexEntries;
constexpr std::size_t kLinePiece = 98;
constexpr std::size_t kShownLength = 72;
constexpr int kSectionWidth = 71;
constexpr int kNoHelpWidth = 45;
// Item numbers are 16-bit; the two closing lines need their numbers too.
constexpr int kMostLines = 32765;

struct Topic {
  int topic;
  int section;
};
// Sections run from 0 to 18, so section + 1 is at most 19 and stays inside the 20 offsets when
// ShowHelp looks up where a section ends.
constexpr std::array<Topic, 19> kTopics = {{
    {0, 0},  {11, 1},  {12, 2},  {13, 3}, {14, 4}, {1, 5},  {21, 6}, {22, 7}, {23, 8}, {24, 9},
    {2, 10}, {31, 11}, {32, 12}, {3, 13}, {4, 14}, {5, 15}, {6, 16}, {7, 17}, {8, 18},
}};

// The index entries; those the file does not hold count as the end of the
// manual, and so do offsets beyond it.
std::array<std::int64_t, kIndexEntries> ReadOffsets(platform::File& index,
                                                    std::int64_t manualLength) {
  std::array<unsigned char, kIndexBytes> bytes{};
  const std::size_t got = index.Read(bytes.data(), bytes.size()).value_or(0);
  std::array<std::int64_t, kIndexEntries> offsets{};
  for (std::size_t k = 0; k < kIndexEntries; ++k) {
    // An entry counts only when all four of its bytes were read: with 10 bytes, entries 0 and 1
    // are used and entry 2, which would need 12, is taken as the end.
    if (4 * k + 4 > got) {
      offsets[k] = manualLength;
      continue;
    }
    // Each byte is widened to unsigned before the shift, since a top byte of 0x80 or more shifted
    // by 24 would not fit a signed int.
    const std::uint32_t value = static_cast<std::uint32_t>(bytes[4 * k]) |
                                static_cast<std::uint32_t>(bytes[4 * k + 1]) << 8 |
                                static_cast<std::uint32_t>(bytes[4 * k + 2]) << 16 |
                                static_cast<std::uint32_t>(bytes[4 * k + 3]) << 24;
    offsets[k] = std::min<std::int64_t>(value, manualLength);
  }
  return offsets;
}

bool IsPageFurniture(const std::string& line) {
  return line.find("Page ") != std::string::npos || line.find('\f') != std::string::npos;
}

}  // namespace

std::optional<int> HelpSection(int topic) {
  for (const Topic& entry : kTopics) {
    if (entry.topic == topic) return entry.section;
  }
  return std::nullopt;
}

bool HasHelpTopic(int topic) {
  return topic == kNoHelpTopic || HelpSection(topic).has_value();
}

void ShowHelp(console::ScreenKit& kit, OnlineBox& box, std::string_view configurationDirectory,
              int topic) {
  const std::string directory(configurationDirectory);
  // Only regular files: a FIFO or a device in their place would never end
  // (or never begin) and the viewer would hang before showing anything.
  const platform::File::OpenOptions options{.share = platform::Share::DenyNone,
                                            .regularOnly = true};
  auto index = platform::File::Open(directory + std::string(kHelpIndexName), "rb", options);
  if (!index) return;
  auto manual = platform::File::Open(directory + std::string(kManualName), "rt", options);
  if (!manual) return;
  const auto offsets = ReadOffsets(*index, manual->Length().value_or(0));
  (void)index->Close();
  if (!HasHelpTopic(topic)) return;

  ListHead lines = box.ClearList();
  int n = 0;
  int width = kSectionWidth;
  if (topic == kNoHelpTopic) {
    n = 1;
    box.AddItem(ListItem("No help available for this topic", 1), lines);
    width = kNoHelpWidth;
  } else {
    // HasHelpTopic let through only topics with a section and the -1 handled above, so there is a
    // value to dereference.
    const int section = *HelpSection(topic);
    const std::int64_t end = offsets[static_cast<std::size_t>(section) + 1];
    // Offsets are within the manual: a failed seek reads nothing.
    const bool placed =
        manual->Seek(offsets[static_cast<std::size_t>(section)], platform::SeekFrom::Start).ok();
    while (placed && n < kMostLines) {
      auto line = manual->ReadLine(kLinePiece);
      if (!line) break;
      // The position is checked after the read, so a line whose end reaches the next section's
      // offset is not shown.
      if (manual->Tell() >= end) break;
      // The line after a page break line is dropped with it, unseen; the next pass checks the
      // position again.
      if (IsPageFurniture(*line)) {
        (void)manual->ReadLine(kLinePiece);
        continue;
      }
      platform::StringTools::StripLineEnd(*line);
      if (line->size() > kShownLength) line->resize(kShownLength);
      ++n;
      box.AddItem(ListItem(std::move(*line), static_cast<std::int16_t>(n)), lines);
    }
  }
  // With the most lines, n = 32765, the closing pair gets 32766 and 32767, the last number a
  // signed 16-bit value can hold.
  box.AddItem(ListItem("", static_cast<std::int16_t>(n + 1)), lines);
  box.AddItem(
      ListItem("                            [END OF SECTION]", static_cast<std::int16_t>(n + 2)),
      lines);
  (void)manual->Close();

  console::ConsoleServices& console = kit.Console();
  std::vector<std::uint8_t> saved(2 * console::kScreenCells);
  console.SaveCells(1, 1, console::kScreenColumns, console::kScreenRows, saved);
  box.Run(lines.get(), "VYR On-Line Help", width);
  console.RestoreCells(1, 1, console::kScreenColumns, console::kScreenRows, saved);
  box.FreeList(lines);
}

}  // namespace vyr::editor
