#pragma once
// The configuration editor's screens as data: the four menus and every
// record screen, line by line. A record screen's line names a field of the
// record's field catalogue (config/field_catalogue.hpp) and the widget that
// edits it; what the line shows follows from the field's type and code
// table. One engine (record_screen.hpp) runs every screen of this map, and
// the tests walk the same map.
//
// A screen's number plus a line's number is the key of the line's field
// prompt on row 25 (field_prompts.hpp). The three lines whose prompt
// depends on the configuration (258, 864, 865) can be edited only while
// their prompt's condition holds.

#include <cstdint>
#include <span>
#include <string_view>

#include "config/field_catalogue.hpp"
#include "config/record_layouts.hpp"
#include "editor/choice_pickers.hpp"

namespace vyr::editor {

// What Enter does on a line, and so how its value is shown.
enum class LineWidget : std::uint8_t {
  Text,        // the line editor in `mode` for `length` cells on a text field
  Number,      // the line editor in a number mode on the decimal value
  DigitsText,  // typed as a number, stored as its decimal digits in a text field
  Character,   // the line editor for one character; empty stores `emptyCharacter`
  OnOff,       // the On/Off picker on a yes/no field
  OnOffBit,    // the On/Off picker on bit `bit` of a bit set
  Picker,      // a picker of the field's codes
  Choice,      // a small box of two choices (`choices`) at `box`; stores 0 or 1, or bit `bit`
  Password,    // On/Off, then the password typed twice without echo; stores its check value
  Ratio,       // a number, and for the ratio kinds its second term (`secondField`)
  Level,       // a security level: the privilege picker for Maximus, else a number
  Areas,       // the area selection of the record
};

struct ChoiceBoxPlace {
  int top = 0;
  int left = 0;
  int width = 0;
};

struct ScreenLine {
  int line = 0;
  std::string_view label;
  // The field in the screen's record catalogue, as FindField names it;
  // empty for the area selection.
  std::string_view field;
  LineWidget widget = LineWidget::Text;
  int mode = 0;    // edit mode of the line editor
  int length = 0;  // its length argument
  // A directory: edited without its trailing separator, stored with one.
  bool directory = false;
  // Edited over the label, from column 5, for a field longer than the value column.
  bool wide = false;
  int bit = -1;                  // OnOffBit and Choice on a bit set
  FieldPicker picker = nullptr;  // Picker: none takes the picker of the field's code table
  std::string_view choices;      // Choice
  ChoiceBoxPlace box;            // Choice
  char emptyCharacter = ' ';     // Character
  std::string_view secondField;  // Ratio
};

// Where a record screen's bytes come from.
enum class ScreenRecord : std::uint8_t {
  Main,        // the main record in memory (saved at Exit)
  Archiver,    // one archiver slot of the main record
  Scanner,     // one virus scanner slot of the main record
  RecordFile,  // the current record of a record file
};

struct RecordScreen {
  int screen = 0;
  // The box's title; "%d" stands for the record's number, "%s" for the slot's name.
  std::string_view title;
  int helpTopic = -1;
  ScreenRecord record = ScreenRecord::Main;
  config::ConfigFile file = config::ConfigFile::MainFile;
  // The title of the list of its records (record files).
  std::string_view listTitle;
  int top = 3;
  int left = 3;
  int width = 72;
  int lines = 0;
  int columns = 1;
  int skipEnds = 1;
  std::span<const ScreenLine> fields;

  // The catalogue the lines' fields are named in.
  const config::RecordCatalogue& Catalogue() const;
  const ScreenLine* Line(int line) const;
  // Label cells and the most value cells a line shows.
  int LabelWidth() const { return columns == 1 ? 22 : 20; }
  int ValueWidth() const { return columns == 1 ? 48 : 12; }
  // Screen position of a line's value (where its line editor opens).
  int ValueColumn(int line) const;
  int ValueRow(int line) const;
};

// What a menu line leads to.
enum class MenuAction : std::uint8_t {
  Menu,          // another menu (target: its screen)
  Record,        // a record screen of the main record (target: its screen)
  RecordList,    // the list of a record file's records (target: the record screen)
  Utilities,     // the archivers and virus scanners
  EditTextFile,  // the product's text files in the operator's editor
  Shell,         // the operating system's shell
  TrackingOn,    // tracking file: every file of chosen areas marked done
  TrackingOff,   // tracking file: every file of chosen areas marked to do
  Exit,
};

struct MenuLine {
  int line = 0;
  std::string_view label;
  MenuAction action = MenuAction::Menu;
  int target = 0;
  int helpTopic = -1;
};

struct MenuScreen {
  int screen = 0;
  std::string_view title;
  int top = 0;
  int left = 0;
  int width = 0;
  int lines = 0;
  std::span<const MenuLine> entries;

  const MenuLine* Line(int line) const;
};

constexpr int kMainMenu = 100;

std::span<const MenuScreen> MenuScreens();
std::span<const RecordScreen> RecordScreens();
const MenuScreen* FindMenu(int screen);
const RecordScreen* FindRecordScreen(int screen);
// The record screen that edits a record file's records.
const RecordScreen* RecordScreenOf(config::ConfigFile file);

// The archivers by slot (ARC .. RAR) and the number of virus scanners.
constexpr int kArchiverScreen = 950;
constexpr int kScannerScreen = 1000;
constexpr int kFileAreaScreen = 600;

}  // namespace vyr::editor
