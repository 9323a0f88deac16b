#pragma once
// What a line of a record screen shows beside its label: the field's value
// read from the record's bytes through its catalogue, coded values by their
// names, and whether the line can be edited as the configuration stands.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "config/field_catalogue.hpp"
#include "editor/field_prompts.hpp"
#include "editor/screen_map.hpp"
#include "editor/value_names.hpp"
#include "platform/code_names.hpp"

namespace vyr::editor {

// The field a line edits; nothing for the area selection (and for a name
// the catalogue does not have, which the screen map's test rules out).
std::optional<config::FieldInfo> LineField(const RecordScreen& screen, const ScreenLine& line);

// What the values of a screen depend on beyond the record's bytes.
struct ValueContext {
  std::int16_t bbsType = 0;
  // Areas: how many of the listed areas are selected; nothing when the
  // record's kind selects no areas.
  std::optional<int> selectedAreas;
};

// The line's value as shown, at most the screen's value width.
std::string LineValueText(const RecordScreen& screen, const ScreenLine& line,
                          std::span<const std::uint8_t> record, const ValueContext& context,
                          ValueNames& names);

// The name of a code as a value beside a label: the editor's value names
// where it has them (their ';' and padding removed), else the code table's
// name; a code a table does not have shows what the record's layout says
// such a code counts as, and only a code with neither shows "Unknown"
// (archive types show "???", as their value names do).
std::string CodeText(const platform::CodeTable& codes, std::int64_t code, ValueNames& names);

// The code a value stands for: itself when its table has it, else what the
// record's layout says such a code counts as (itself when it says nothing).
std::int64_t EffectiveCode(const platform::CodeTable& codes, std::int64_t code);

// Whether Enter may edit the line: the condition of its prompt holds.
bool LineIsEditable(const RecordScreen& screen, const ScreenLine& line,
                    const PromptConditions& conditions);

// Whether a security level is edited as a Maximus privilege.
bool UsesPrivileges(std::int16_t bbsType);

// The ratio kinds of an enforcement rule, whose number has a second term.
bool IsRatioKind(std::int64_t kind);

}  // namespace vyr::editor
