#pragma once
// Choosing one value out of a fixed set: `ChooseItem` runs a box of choices
// (also the selection loop of the editor's menus, with the field prompt of
// the highlighted line on row 25), and the pickers built on it each offer
// their fixed choices and store the chosen code.
//
// Every picker opens on its first choice whatever the field holds, saves
// the whole screen first and puts it back when it closes, stores its code
// on Enter only, and leaves the kit's prompt screen at -1.

#include <cstdint>
#include <string_view>

#include "config/record_layouts.hpp"
#include "console/screen_kit.hpp"
#include "editor/field_prompts.hpp"
#include "platform/code_names.hpp"

namespace vyr::editor {

// Key that ended ChooseItem.
constexpr int kChoiceEnter = 13;
constexpr int kChoiceEscape = 27;
constexpr int kChoiceHelp = 0x3B;  // F1

// Runs the described box with the given number of columns until Enter
// (selected = the chosen line), Escape (selected unchanged) or F1 (selected
// = the highlighted line); returns that key. Up and Down wrap around the
// list (skipping the margins of a skipEnds box), Left and Right move one
// column and wrap between the last and the first.
int ChooseItem(console::ScreenKit& kit, console::BoxSpec& spec, int columns,
               const PromptConditions& conditions = {});

void PickArchiver(console::ScreenKit& kit, std::int16_t& field);
void PickBoxStyle(console::ScreenKit& kit, std::int16_t& field);
// Eight colours in one column, or all sixteen in two when wide.
void PickColour(console::ScreenKit& kit, std::int16_t& field, bool wide);
void PickBbsType(console::ScreenKit& kit, std::int16_t& field);
void PickMailer(console::ScreenKit& kit, std::int16_t& field);
void PickLogType(console::ScreenKit& kit, std::int16_t& field);
void PickArchiveHandling(console::ScreenKit& kit, std::int16_t& field);
void PickSortOrder(console::ScreenKit& kit, std::int16_t& field);
void PickListFormat(console::ScreenKit& kit, std::int16_t& field);
void PickRunDay(console::ScreenKit& kit, std::int16_t& field);
void PickWeekday(console::ScreenKit& kit, std::int16_t& field);
void PickDateFormat(console::ScreenKit& kit, std::int16_t& field);
void PickLogLevel(console::ScreenKit& kit, std::int16_t& field);
void PickOutdatedAction(console::ScreenKit& kit, std::int16_t& field);
void PickFileBaseType(console::ScreenKit& kit, std::int16_t& field);
void PickSecurityLevel(console::ScreenKit& kit, std::int16_t& field);
void PickPrivilege(console::ScreenKit& kit, std::int16_t& field);
// The caller's choices (count of them); the 1-based position of the line
// the box closed on is stored by Enter and by Escape alike: after Escape it
// is 1, or the line highlighted when F1 was last pressed.
void PickFromList(console::ScreenKit& kit, std::int32_t& result, std::string_view choices,
                  int count);
// Into the current records of the configuration.
void PickEnforceType(console::ScreenKit& kit, config::EnforceRecord& current);
void PickUserMessageType(console::ScreenKit& kit, config::UserMessageRecord& current);
void PickMaintenanceType(console::ScreenKit& kit, config::MaintRecord& current);
void PickBulletinType(console::ScreenKit& kit, config::BulletinRecord& current);

// 1 for On, 0 for Off. Closed with Escape it chose neither and returns
// kPickOnOffNone, so a caller can keep the value it had.
constexpr int kPickOnOffNone = -1;
int PickOnOff(console::ScreenKit& kit);
// A yes/no field chosen with PickOnOff: 1 or 0, unchanged after Escape.
void PickYesNo(console::ScreenKit& kit, std::int16_t& field);

// The picker of a field that holds the codes of a table (the field
// catalogue's code table): the picker offering those codes, nothing for a
// table no picker offers on its own.
using FieldPicker = void (*)(console::ScreenKit& kit, std::int16_t& field);
FieldPicker PickerFor(const platform::CodeTable& codes);

}  // namespace vyr::editor
