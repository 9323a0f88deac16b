#pragma once
// The screen the configuration editor's boxes stand on: rows 1-24 shaded,
// the title centred on row 1, a double line on row 2 and a single line on
// row 24; row 25 is left to the messages.

namespace vyr::console {
class ScreenKit;
}

namespace vyr::editor {

// Draws it with the cursor hidden; the colours are the frame's afterwards.
void DrawTitleScreen(console::ScreenKit& kit);

}  // namespace vyr::editor
