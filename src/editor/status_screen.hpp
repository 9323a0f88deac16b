#pragma once
// The screen shown while the product processes its areas and options: a
// title bar with name, version, edition and build date, and a panel naming
// the BBS package, the area and the option being processed and the number
// of errors so far.
//
// The status screen is one of the first global objects, built before the
// configuration and the toolbox exist; the BBS name and the error count are
// therefore handed in by the caller (the configuration's `BbsName` and the
// toolbox's error count, `ErrorCount`) when the screen is drawn or updated.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vyr::console {
class ConsoleServices;
}
namespace vyr::fileutil {
class Toolbox;
}

namespace vyr::editor {

// What is being done: both texts are cut or padded to 40 characters when
// they are shown.
struct StatusInfo {
  std::string option;
  std::string area;
};

class StatusScreen {
 public:
  static constexpr std::size_t kValueWidth = 40;
  static constexpr std::string_view kNotice =
      "Sample edition - free to use, copy and pass on; no warranty";

  explicit StatusScreen(console::ConsoleServices& console);

  // Hides the cursor and draws the whole screen except row 25, at screen
  // positions whatever the output window.
  void DrawFrame(std::string_view bbsName, std::int32_t errorCount);
  // Writes area, option and error count into the panel. Both texts of the
  // caller become exactly 40 characters (line end dropped).
  void ShowStatus(StatusInfo& info, std::int32_t errorCount);
  // Writes the text as it stands at a screen position in an attribute, also
  // outside a smaller output window, which stays set.
  void PutText(int column, int row, std::uint8_t attribute, std::string_view text);
  // The whole screen as window, cursor to column 1 of row 25, normal
  // shape, light grey on black.
  void Leave();
  // Whole-screen copies (4000 bytes) while saving is enabled.
  void SaveWhole(std::span<std::uint8_t> buffer);
  void RestoreWhole(std::span<const std::uint8_t> buffer);
  void ClearScreen();
  void HideCursor();
  // The error count the panel shows: the toolbox's.
  static std::int32_t ErrorCount(const fileutil::Toolbox& toolbox);

  std::int16_t SaveEnabled() const { return saveEnabled_; }
  void SetSaveEnabled(std::int16_t enabled) { saveEnabled_ = enabled; }

 private:
  console::ConsoleServices& console_;
  std::int16_t saveEnabled_ = 1;
  std::uint8_t attribute_ = 0x07;
};

}  // namespace vyr::editor
