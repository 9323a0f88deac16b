/*
 * Paints the backdrop from back to front: full-width shading first, then the title and the two
 * lines over it, since shading drawn later would wipe them out.
 */
#include "editor/title_screen.hpp"

#include <string>

#include "console/code_page_437.hpp"
#include "console/console_services.hpp"
#include "console/screen_kit.hpp"

namespace vyr::editor {
namespace {

// Also the row of the single line, which replaces the last shading; a value of 25 would paint over
// the message row.
constexpr int kLastShadedRow = 24;

std::string Row(std::uint8_t glyph) {
  return std::string(console::kScreenColumns, static_cast<char>(glyph));
}

}  // namespace

void DrawTitleScreen(console::ScreenKit& kit) {
  console::ConsoleServices& console = kit.Console();
  console.SetCursorShape(console::CursorShape::Hidden);
  kit.SetColours(console::kBlack, console::kLightGrey);
  for (int row = 1; row <= kLastShadedRow; ++row) {
    console.MoveCursor(1, row);
    console.PrintText(Row(console::kShadeGlyph));
  }
  std::string title = "VYR 3.15 - Configuration";
  platform::StringTools::Centre78(title);
  console.MoveCursor(1, 1);
  kit.SetColours(console::kBlack, console::kCyan);
  console.PrintText(" " + title + " ");
  console.MoveCursor(1, 2);
  kit.SetColours(console::kBlack, console::kBlue);
  console.PrintText(Row(console::kDoubleHorizontalGlyph));
  // This line keeps the colours set for the double line, as no colour call comes between them.
  console.MoveCursor(1, kLastShadedRow);
  console.PrintText(Row(console::kSingleHorizontalGlyph));
  kit.SetColours(console::kBlack, console::kLightGrey);
}

}  // namespace vyr::editor
