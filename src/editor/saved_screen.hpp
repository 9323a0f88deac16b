#pragma once
// The whole screen kept while a box, a list or a screen of the editor is
// shown above it, and put back when that is left: each screen of the
// editor restores what it covered.

#include <cstdint>
#include <vector>

#include "console/console_services.hpp"

namespace vyr::editor {

class SavedScreen {
 public:
  explicit SavedScreen(console::ConsoleServices& console)
      : console_(console), cells_(2 * console::kScreenCells) {
    console_.SaveCells(1, 1, console::kScreenColumns, console::kScreenRows, cells_);
  }
  ~SavedScreen() {
    console_.RestoreCells(1, 1, console::kScreenColumns, console::kScreenRows, cells_);
  }
  SavedScreen(const SavedScreen&) = delete;
  SavedScreen& operator=(const SavedScreen&) = delete;

 private:
  console::ConsoleServices& console_;
  std::vector<std::uint8_t> cells_;
};

}  // namespace vyr::editor
