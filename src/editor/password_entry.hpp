#pragma once
// Typing a password without showing it: the editor's one field whose text
// never appears on the screen and never stays in memory. Only the check
// value of what was typed (the main record's `passwordCheck`) leaves it.

#include <cstdint>
#include <optional>

namespace vyr::console {
class ScreenKit;
}

namespace vyr::editor {

// Reads a password at screen position (x, y) in a field of `length` cells
// (at most 75), drawn like the line editor's field, each typed character
// shown as '*'. Printable characters are taken as typed, Backspace takes
// the last one back; other keys are ignored. Enter gives the check value
// (Crc32OfName, so case does not count) of a non-empty text; Escape, or
// Enter on an empty field, gives nothing. What was typed is wiped from
// memory before this returns.
std::optional<std::uint32_t> EnterPassword(console::ScreenKit& kit, int x, int y, int length);

}  // namespace vyr::editor
