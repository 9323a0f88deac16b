/*
 * Collects typed characters in a fixed buffer, redraws the field as stars while keys are accepted,
 * and on Enter turns the text into a check value. Both ways out of the key loop pass the same
 * closing steps: the check value is computed if there is one, then the buffer is wiped, the cursor
 * hidden and the colours set.
 */
#include "editor/password_entry.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "console/console_services.hpp"
#include "console/screen_kit.hpp"
#include "fileutil/toolbox.hpp"

namespace vyr::editor {
namespace {

constexpr char kFiller = static_cast<char>(0xB1);
constexpr int kMaxCells = 75;

// Overwrites the bytes in a way the compiler may not drop as a dead store.
void Wipe(void* bytes, std::size_t size) {
  auto* volatile p = static_cast<volatile unsigned char*>(bytes);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

}  // namespace

std::optional<std::uint32_t> EnterPassword(console::ScreenKit& kit, int x, int y, int length) {
  // A length of 0 or less gives one cell and 200 gives 75, so used never runs past the buffer.
  const int cells = std::clamp(length, 1, kMaxCells);
  console::ConsoleServices& console = kit.Console();
  // A fixed buffer: a growing string would leave copies of the text behind.
  std::array<char, kMaxCells> typed{};
  int used = 0;
  const auto draw = [&] {
    std::string field(static_cast<std::size_t>(used), '*');
    field.resize(static_cast<std::size_t>(cells), kFiller);
    console.MoveCursor(x, y);
    kit.SetColours(console::kLightGreen, console::kBlue);
    console.PrintText(field);
    // In a full field the cursor stays on the last cell: 8 of 8 typed gives x + 7, not x + 8.
    console.MoveCursor(x + std::min(used, cells - 1), y);
  };
  console.SetCursorShape(static_cast<int>(console::CursorShape::Normal));
  draw();
  int key = 0;
  for (;;) {
    key = console.ReadKey();
    if (key == console::keys::kEnter || key == console::keys::kEscape) break;
    if (key == 0) {
      console.ReadKey();  // the scan code of an extended key: ignored
      continue;
    }
    if (key == console::keys::kBackspace) {
      if (used > 0) typed[static_cast<std::size_t>(--used)] = '\0';
    } else if (key >= 32 && key <= 126 && used < cells) {
      typed[static_cast<std::size_t>(used++)] = static_cast<char>(key);
    } else {
      continue;
    }
    draw();
  }
  std::optional<std::uint32_t> check;
  if (key == console::keys::kEnter && used > 0) {
    // The view reads the buffer in place, so no second copy is made here; this must come before
    // the wipe.
    check = fileutil::Toolbox::Crc32OfName(
        std::string_view(typed.data(), static_cast<std::size_t>(used)));
  }
  Wipe(typed.data(), typed.size());
  key = 0;
  console.SetCursorShape(static_cast<int>(console::CursorShape::Hidden));
  kit.SetColours(console::kBlack, console::kLightGrey);
  return check;
}

}  // namespace vyr::editor
