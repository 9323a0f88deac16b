#pragma once
// The on-line help: one section of the manual "VYR.DOC" in a scrolling box
// titled "VYR On-Line Help". The index "VYRDOC.IDX" holds 20 unsigned
// 32-bit little-endian byte offsets into the manual: offset k starts help
// section k and ends section k - 1; offset 19 only closes section 18.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vyr::console {
class ScreenKit;
}

namespace vyr::editor {

class OnlineBox;

constexpr std::string_view kHelpIndexName = "VYRDOC.IDX";
constexpr std::string_view kManualName = "VYR.DOC";
constexpr int kNoHelpTopic = -1;

// The manual section of an editor topic number; nothing for a topic the
// table does not have. Topic -1 (no help available) has no section either;
// HasHelpTopic tells it apart.
std::optional<int> HelpSection(int topic);
bool HasHelpTopic(int topic);

// Shows the topic's section from the manual in the configuration directory
// (ending in a backslash, or empty for the current directory) and returns
// when the user closes the box. Nothing is shown when a file is missing or
// the topic is unknown.
//
// A damaged index is read safely: entries missing from an index shorter
// than 80 bytes, and offsets beyond the manual, count as the manual's end;
// a section whose end lies before its start shows no lines.
void ShowHelp(console::ScreenKit& kit, OnlineBox& box, std::string_view configurationDirectory,
              int topic);

}  // namespace vyr::editor
