#include "editor/status_screen.hpp"

#include "console/console_services.hpp"
#include "fileutil/toolbox.hpp"
#include "platform/string_tools.hpp"

namespace vyr::editor {
namespace {

constexpr std::uint8_t kBackgroundAttribute = 0x07;
constexpr std::uint8_t kTitleAttribute = 0x71;
constexpr std::uint8_t kBottomLineAttribute = 0x01;
constexpr std::uint8_t kPanelAttribute = 0x07;
constexpr std::uint8_t kShadowAttribute = 0x08;
constexpr std::uint8_t kLabelAttribute = 0x03;

constexpr char kShade = '\xB1';

std::string Repeat(char c, std::size_t count) {
  return std::string(count, c);
}

// A row of a frame: left end, fill, right end.
std::string Bar(char leftEnd, char fill, std::size_t count, char rightEnd) {
  return leftEnd + Repeat(fill, count) + rightEnd;
}

}  // namespace

StatusScreen::StatusScreen(console::ConsoleServices& console) : console_(console) {}

// The screen is drawn at screen positions whatever output window the
// program has set (the progress window of another screen, say): the text
// is written with the whole screen as window, then the caller's window is
// set again, with the cursor where the text ended when that lies inside it
// (else at the window's first cell).
void StatusScreen::PutText(int column, int row, std::uint8_t attribute, std::string_view text) {
  const int left = console_.WindowLeft();
  const int top = console_.WindowTop();
  const int right = console_.WindowRight();
  const int bottom = console_.WindowBottom();
  console_.SetWindow(1, 1, console::kScreenColumns, console::kScreenRows);
  console_.MoveCursor(column, row);
  attribute_ = attribute;
  console_.SetAttribute(attribute_);
  console_.PrintText(text);
  const int endColumn = console_.ScreenColumn();
  const int endRow = console_.ScreenRow();
  console_.SetWindow(left, top, right, bottom);
  console_.MoveCursor(endColumn - left + 1, endRow - top + 1);
}

void StatusScreen::DrawFrame(std::string_view bbsName, std::int32_t errorCount) {
  HideCursor();
  for (int row = 1; row <= 24; ++row) PutText(1, row, kBackgroundAttribute, Repeat(kShade, 80));

  PutText(1, 1, kTitleAttribute, Bar('\xD5', '\xCD', 78, '\xB8'));
  PutText(1, 2, kTitleAttribute, Bar('\xB3', ' ', 78, '\xB3'));
  PutText(3, 2, kTitleAttribute, "VYR 3.15 - (OS/2 Version)  Nov 30 1997");
  PutText(1, 3, kTitleAttribute, Bar('\xB3', ' ', 78, '\xB3'));
  PutText(3, 3, kTitleAttribute, kNotice);
  PutText(1, 4, kTitleAttribute, Bar('\xD4', '\xCD', 78, '\xBE'));

  PutText(1, 24, kBottomLineAttribute, Repeat('\xC4', 80));

  PutText(10, 9, kPanelAttribute, Bar('\xC9', '\xCD', 58, '\xBB'));
  for (int row = 10; row <= 16; ++row)
    PutText(10, row, kPanelAttribute, Bar('\xBA', ' ', 58, '\xBA'));
  PutText(10, 17, kPanelAttribute, Bar('\xC8', '\xCD', 58, '\xBC'));

  PutText(12, 18, kShadowAttribute, Repeat(kShade, 60));
  for (int row = 10; row <= 17; ++row) PutText(70, row, kShadowAttribute, Repeat(kShade, 2));

  PutText(12, 12, kLabelAttribute,
          "BBS Type       : " + std::string(bbsName.substr(0, bbsName.find(';'))));
  PutText(12, 13, kLabelAttribute, "Current Area   : ");
  PutText(12, 14, kLabelAttribute, "Current Option : ");
  PutText(12, 15, kLabelAttribute, "Errors         : " + std::to_string(errorCount));
}

void StatusScreen::ShowStatus(StatusInfo& info, std::int32_t errorCount) {
  for (std::string* text : {&info.option, &info.area}) {
    if (text->size() > kValueWidth) text->resize(kValueWidth);
    platform::StringTools::StripLineEnd(*text);
    platform::StringTools::PadRight(*text, static_cast<int>(kValueWidth));
  }
  PutText(29, 13, kLabelAttribute, info.area);
  PutText(29, 14, kLabelAttribute, info.option);
  PutText(29, 15, kLabelAttribute, std::to_string(errorCount));
}

// Plain output goes on from the message row on the whole screen, whatever
// window was set before.
void StatusScreen::Leave() {
  console_.SetWindow(1, 1, console::kScreenColumns, console::kScreenRows);
  console_.MoveCursor(1, console::kScreenRows);
  console_.SetCursorShape(console::CursorShape::Normal);
  attribute_ = 0x07;
  console_.SetAttribute(attribute_);
}

void StatusScreen::SaveWhole(std::span<std::uint8_t> buffer) {
  if (saveEnabled_ != 0) console_.SaveCells(1, 1, 80, 25, buffer);
}

void StatusScreen::RestoreWhole(std::span<const std::uint8_t> buffer) {
  if (saveEnabled_ != 0) console_.RestoreCells(1, 1, 80, 25, buffer);
}

void StatusScreen::ClearScreen() {
  console_.ClearWindow();
}

std::int32_t StatusScreen::ErrorCount(const fileutil::Toolbox& toolbox) {
  return toolbox.ErrorCount();
}

void StatusScreen::HideCursor() {
  console_.SetCursorShape(console::CursorShape::Hidden);
}

}  // namespace vyr::editor
