/*
 * Turns the bytes of a record into the text shown beside a screen line. LineValueText finds the
 * line's field in the screen's catalogue, reads it, and formats it by the line's widget; coded
 * values go through CodeText, which uses EffectiveCode for codes their table lacks. Code tables
 * are recognised by address, so a copy of a table would not get its special names or fallback.
 * Nothing here changes the record.
 */
#include "editor/screen_values.hpp"

#include <algorithm>
#include <array>

#include "bbsimport/bbs_codes.hpp"
#include "config/code_names.hpp"
#include "dates/date_orders.hpp"
#include "fileutil/archive_types.hpp"

namespace vyr::editor {
namespace {

// A value name made for a box's items: without its ';' and padding.
std::string Plain(std::string text) {
  // The ';' has to go first, since the padding stands before it: "Name  ;" becomes "Name  " and
  // then "Name". An empty text passes through unchanged.
  if (!text.empty() && text.back() == ';') text.pop_back();
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// What a code outside its table counts as, where the record's layout says
// so: such a value is shown as the meaning the programs give it.
struct CountsAs {
  // Compared by address in EffectiveCode, so this must point to the very table the field's
  // catalogue entry uses.
  const platform::CodeTable* codes;
  std::int16_t code;
};
// A table without an entry here has no fallback meaning, and an unknown code in it is shown as
// "Unknown".
constexpr std::array<CountsAs, 6> kCountsAs = {{
    {&config::kLogFormats, 0},          // RemoteAccess
    {&config::kDatedArchiveKinds, 0},   // Normal
    {&config::kRunDays, 7},             // every day
    {&config::kWeekdays, 0},            // Sunday
    {&config::kEnforceComparisons, 0},  // greater than
    {&config::kListingTypes, 1},        // any listing but 0 is a new-files list
}};

std::string Decimal(std::int64_t value) {
  return std::to_string(value);
}

}  // namespace

// Gives no value both for a line without a field, such as the area selection, and for a name the
// catalogue does not hold; callers treat the two alike.
std::optional<config::FieldInfo> LineField(const RecordScreen& screen, const ScreenLine& line) {
  if (line.field.empty()) return std::nullopt;
  return config::FindField(screen.Catalogue(), line.field);
}

std::string CodeText(const platform::CodeTable& codes, std::int64_t code, ValueNames& names) {
  const auto code16 = static_cast<std::int16_t>(code);
  // The second test catches codes that do not fit 16 bits: 65537 would narrow to 1 and otherwise
  // could pass for code 1.
  const bool known = codes.Has(code) && code == code16;
  // The value names the editor has always shown beside a label.
  if (&codes == &fileutil::kArchiveTypes) {
    return std::string(ValueNames::ArchiveName(known ? code16 : std::int16_t{-1}));
  }
  if (&codes == &config::kBbsTypes) return Plain(names.BbsItem(known ? code16 : std::int16_t{7}));
  if (&codes == &config::kFileBaseTypes) return Plain(names.FileBaseItem(known ? code16 : -1));
  if (&codes == &config::kSortOrders) return Plain(names.SortOrderName(known ? code16 : -1));
  if (&codes == &config::kListFormats) return Plain(names.ListFormatName(known ? code16 : -1));
  // These two keep their last text for a code they do not know, which is
  // never shown: such a code is "Unknown" below.
  if (known && &codes == &dates::kDateOrders) return Plain(names.DateFormatItem(code16));
  if (known && &codes == &config::kMailers) return Plain(names.MailerItem(code16));
  // Reached by tables without special names and by unknown date orders and mailers. A run day
  // outside its table counts as 7 and takes that name; a code with no such rule has no name and
  // becomes "Unknown".
  return std::string(codes.NameOf(EffectiveCode(codes, code)).value_or("Unknown"));
}

std::int64_t EffectiveCode(const platform::CodeTable& codes, std::int64_t code) {
  // A code the table knows is returned before any rule is tried, so the fallback never hides a
  // valid value.
  if (codes.Has(code)) return code;
  for (const CountsAs& rule : kCountsAs) {
    if (rule.codes == &codes) return rule.code;
  }
  return code;
}

// Decides how security levels are shown, as a privilege name or as a number.
bool UsesPrivileges(std::int16_t bbsType) {
  return bbsType == static_cast<std::int16_t>(bbsimport::BbsType::Maximus202) ||
         bbsType == static_cast<std::int16_t>(bbsimport::BbsType::Maximus301);
}

// Takes the wide integer that ReadInteger returns, so a stored kind is compared without narrowing.
bool IsRatioKind(std::int64_t kind) {
  return kind == static_cast<int>(config::EnforceKind::FileRatio) ||
         kind == static_cast<int>(config::EnforceKind::KilobyteRatio) ||
         kind == static_cast<int>(config::EnforceKind::PostCallRatio);
}

bool LineIsEditable(const RecordScreen& screen, const ScreenLine& line,
                    const PromptConditions& conditions) {
  return ConditionHolds(screen.screen + line.line, conditions);
}

std::string LineValueText(const RecordScreen& screen, const ScreenLine& line,
                          std::span<const std::uint8_t> record, const ValueContext& context,
                          ValueNames& names) {
  std::string text;
  const std::optional<config::FieldInfo> field = LineField(screen, line);
  // Read ahead for all widgets; the text widgets do not use it. A missing field counts as 0.
  const std::int64_t value = field ? config::ReadInteger(*field, record) : 0;
  switch (line.widget) {
    case LineWidget::Text:
    case LineWidget::DigitsText:
    case LineWidget::Character:
      if (field) text = config::ReadText(*field, record);
      break;
    case LineWidget::Number:
      text = Decimal(value);
      break;
    case LineWidget::OnOff:
      text = names.YesNoName(static_cast<std::int32_t>(value));
      break;
    case LineWidget::OnOffBit:
      // Shifting and masking leaves 0 or 1, so neighbouring bits cannot turn the answer into a
      // yes.
      text = names.YesNoName(static_cast<std::int32_t>((value >> line.bit) & 1));
      break;
    case LineWidget::Picker:
      text =
          field && field->codes != nullptr ? CodeText(*field->codes, value, names) : Decimal(value);
      break;
    case LineWidget::Choice:
      if (line.bit >= 0) {
        // The choices name the bit clear, then set.
        const bool set = ((value >> line.bit) & 1) != 0;
        // In "Delete;Move;" the first ';' is at 6: a clear bit takes the six characters before it,
        // a set bit takes "Move;", whose end mark is then removed.
        const std::size_t semicolon = line.choices.find(';');
        text = std::string(set ? line.choices.substr(semicolon + 1)
                               : line.choices.substr(0, semicolon));
        if (!text.empty() && text.back() == ';') text.pop_back();
      } else if (field && field->codes != nullptr) {
        // A choice that fills its whole field is named by the code table, so an out-of-range
        // listing type still shows as the type it counts as.
        text = CodeText(*field->codes, value, names);
      } else {
        text = Decimal(value);
      }
      break;
    case LineWidget::Password:
      // Only the presence of a check value is shown, never the value; 0 stands for no password.
      text = value != 0 ? "Set" : "None";
      break;
    case LineWidget::Ratio: {
      text = Decimal(value);
      const auto kind = config::FindField(screen.Catalogue(), "kind");
      const auto second = config::FindField(screen.Catalogue(), line.secondField);
      // The kind is read from the same record bytes, so the second term appears or vanishes as
      // soon as the kind changes: 3 and 1 show as "3:1" for a ratio kind, else as "3".
      if (kind && second && IsRatioKind(config::ReadInteger(*kind, record))) {
        text += ":" + Decimal(config::ReadInteger(*second, record));
      }
      break;
    }
    case LineWidget::Level:
      text = UsesPrivileges(context.bbsType)
                 ? std::string(ValueNames::PrivilegeName(static_cast<std::int16_t>(value)))
                 : Decimal(value);
      break;
    case LineWidget::Areas:
      // No count at all means the selection does not apply to this record; a count of zero is
      // different and shows as "0 selected".
      text = context.selectedAreas ? std::to_string(*context.selectedAreas) + " selected"
                                   : "Not applicable";
      break;
  }
  // The box's items are ended by ';': one inside a value is shown as ','.
  std::replace(text.begin(), text.end(), ';', ',');
  // Cuts to 48 characters in one column and 12 in two, so a longer path shows just its start.
  // Shorter texts are not padded, and the stored value is untouched.
  if (text.size() > static_cast<std::size_t>(screen.ValueWidth())) {
    text.resize(static_cast<std::size_t>(screen.ValueWidth()));
  }
  return text;
}

}  // namespace vyr::editor
