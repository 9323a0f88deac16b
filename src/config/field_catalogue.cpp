/*
 * Reads, shows and writes the fields of packed records through tables of FieldInfo entries instead
 * of through the record types. A path given to FindField, or a walk by ForEachValueField, yields a
 * copy of an entry whose offset counts from the start of the outer record, and that copy is then
 * passed with the record's bytes to the read, show and write functions. An entry taken straight
 * from a nested catalogue counts from its own layout instead and needs the bytes GroupBytes
 * returns. Record bytes are reached through FieldBytes, whose empty span means the record is too
 * short. No state is kept between calls.
 */
#include "config/field_catalogue.hpp"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <vector>

#include "platform/date_time.hpp"

namespace vyr::config {
namespace {

// "name" or "name[N]" of a path's first part; the rest after a '.'.
struct PathPart {
  // The views point into the path that was split, so they last only as long as its characters do.
  std::string_view name;
  std::optional<std::size_t> index;  // as written, from 1
  std::string_view rest;
  bool valid = true;
};

// Cuts at the first dot only, so FindField can hand the rest to the next level:
// "archivers[7].dos.compressor" gives the name "archivers", index 7 and the rest "dos.compressor".
PathPart SplitPath(std::string_view path) {
  PathPart part;
  const std::size_t dot = path.find('.');
  std::string_view head = path.substr(0, dot);
  part.rest = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  // A trailing dot would otherwise leave an empty rest and look the same as a path without a dot.
  if (dot != std::string_view::npos && part.rest.empty()) part.valid = false;
  if (const std::size_t open = head.find('['); open != std::string_view::npos) {
    const std::string_view number = head.substr(open + 1);
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), index);
    // The number must be followed by exactly one character. That is tested before *end is read, so
    // "a[7" fails without reading past the text. Parsing into an unsigned type also refuses a
    // minus sign.
    if (error != std::errc() || end == number.data() || end + 1 != number.data() + number.size() ||
        *end != ']') {
      part.valid = false;
    }
    part.index = index;
    head = head.substr(0, open);
  }
  part.name = head;
  return part;
}

// Walks depth first. `base` is where the current layout starts in the outer record and `prefix` is
// the path to it, ending in a dot below the top level.
void VisitFields(const RecordCatalogue& catalogue, std::size_t base, const std::string& prefix,
                 const std::function<void(const std::string&, const FieldInfo&)>& visit) {
  for (const FieldInfo& field : catalogue.fields) {
    const std::string name = prefix + std::string(field.name);
    if (field.type != FieldType::Group) {
      // The catalogue is const and its offsets are relative to their layout, so a copy is moved.
      // The copy and the name end with this round; a visitor that keeps them must copy them.
      FieldInfo located = field;
      located.offset += base;
      visit(name, located);
      continue;
    }
    // Elements lie `size` bytes apart: for a group at offset 100 with size 20, the third is named
    // "[3]" and starts at base + 140. A group of one gets no index, which is the form FindField
    // demands.
    for (std::size_t i = 0; i < field.count; ++i) {
      const std::string element =
          field.count == 1 ? name : name + "[" + std::to_string(i + 1) + "]";
      VisitFields(*field.group, base + field.offset + i * field.size, element + ".", visit);
    }
  }
}

// Enters an array's layout once instead of once per element. The resulting "[1-15]" is for
// display: SplitPath refuses it, because the number stops at the dash and not at the bracket.
void AddPatterns(const RecordCatalogue& catalogue, const std::string& prefix,
                 std::vector<std::string>& names) {
  for (const FieldInfo& field : catalogue.fields) {
    std::string name = prefix + std::string(field.name);
    if (field.type != FieldType::Group) {
      names.push_back(std::move(name));
      continue;
    }
    if (field.count > 1) name += "[1-" + std::to_string(field.count) + "]";
    AddPatterns(*field.group, name + ".", names);
  }
}

bool IsInteger(const FieldInfo& field) {
  return field.type == FieldType::Signed || field.type == FieldType::Unsigned ||
         field.type == FieldType::Character;
}

std::optional<std::int64_t> Decimal(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number, so "12x", " 12" and "+12" are refused, as is a value beyond
  // 64 bits.
  if (error != std::errc() || text.empty() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

// The date of a day count from 1 January 1970 (day 1), proleptic Gregorian.
std::string DayNumberDate(std::int64_t number) {
  // Years are counted from March so that a leap day falls at the end of a year. Day 1 gives
  // 719468, which is era 4, year 369 of it and day 306 of that year; this becomes shifted month
  // 10, so January, day 1, and 369 + 1600 + 1 = 1970.
  const std::int64_t days = number - 1 + 719468;  // from 1 March of year 0
  // An era is 400 years, or 146097 days. The adjustment makes the division round down for negative
  // counts, where plain division rounds towards zero.
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t ofEra = days - era * 146097;
  const std::int64_t yearOfEra = (ofEra - ofEra / 1460 + ofEra / 36524 - ofEra / 146096) / 365;
  const std::int64_t dayOfYear = ofEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shifted = (5 * dayOfYear + 2) / 153;
  const std::int64_t day = dayOfYear - (153 * shifted + 2) / 5 + 1;
  const std::int64_t month = shifted < 10 ? shifted + 3 : shifted - 9;
  // January and February belong to the March-based year that began before them, hence the extra 1.
  const std::int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
  char text[72];  // room for any three numbers
  std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                static_cast<long long>(month), static_cast<long long>(day));
  return text;
}

// The date or time a number stands for; nothing for 0 or a number that
// names none.
std::optional<std::string> DateText(DateForm form, std::int64_t value) {
  if (value == 0 || form == DateForm::None) return std::nullopt;
  char text[32];
  if (form == DateForm::DayNumber)
    return value > 0 ? std::optional(DayNumberDate(value)) : std::nullopt;
  // Keeps the low 16 bits, so a signed two-byte field that was read as negative gives back its
  // stored word.
  const auto word = static_cast<std::uint16_t>(value);
  if (form == DateForm::PackedDate) {
    const platform::Result<platform::DateTime> date = platform::UnpackDateTime({word, 0});
    if (!date) return std::nullopt;
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date->year, date->month, date->day);
    return text;
  }
  // The time word is unpacked together with a fixed date, and only the time parts of the result
  // are used. 8355 gives 04:05:06.
  const platform::Result<platform::DateTime> time =
      platform::UnpackDateTime({platform::kFirstPackedDateTime.date, word});
  if (!time) return std::nullopt;
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", time->hour, time->minute, time->second);
  return text;
}

}  // namespace

std::string ShownValue(const FieldInfo& field, std::span<const std::uint8_t> record) {
  switch (field.type) {
    case FieldType::Text:
    case FieldType::Character:
      return ReadText(field, record);
    case FieldType::Float: {
      char text[64];
      // Without a format or precision, to_chars writes the shortest text that reads back as the
      // same double.
      const auto [end, error] = std::to_chars(text, text + sizeof text, ReadFloat(field, record));
      return error == std::errc() ? std::string(text, end) : std::string();
    }
    case FieldType::Group:
      return {};
    case FieldType::Signed:
    case FieldType::Unsigned:
      break;
  }
  const std::int64_t value = ReadInteger(field, record);
  std::string shown = std::to_string(value);
  std::string meaning;
  // The first of codes, bits and date that is set decides alone: a number missing from its code
  // table is shown bare, even if the field also has a date form.
  if (field.codes != nullptr) {
    if (const std::optional<std::string_view> name = field.codes->NameOf(value)) meaning = *name;
  } else if (field.bits != nullptr) {
    for (const platform::CodeName& bit : field.bits->names) {
      // A name of value 0 would match every number, so it is skipped. A name covering several bits
      // needs all of them set. Bits without a name show only in the number.
      if (bit.code == 0 || (value & bit.code) != bit.code) continue;
      meaning += (meaning.empty() ? "" : ", ") + std::string(bit.name);
    }
  } else if (const std::optional<std::string> date = DateText(field.date, value)) {
    meaning = *date;
  }
  return meaning.empty() ? shown : shown + " (" + meaning + ")";
}

// Resolves one part of the path per call and recurses into groups. The first field with a matching
// name settles the result; no later field is tried.
std::optional<FieldInfo> FindField(const RecordCatalogue& catalogue, std::string_view path) {
  const PathPart part = SplitPath(path);
  if (!part.valid) return std::nullopt;
  for (const FieldInfo& field : catalogue.fields) {
    if (field.name != part.name) continue;
    if (field.type != FieldType::Group) {
      if (part.index || !part.rest.empty()) return std::nullopt;
      return field;
    }
    // A group: one layout is named without a count, an array's with one.
    if (part.rest.empty() || part.index.has_value() != (field.count > 1)) return std::nullopt;
    const std::size_t index = part.index.value_or(1);
    // Index 0 has to be refused here, as index - 1 below would wrap round.
    if (index < 1 || index > field.count) return std::nullopt;
    std::optional<FieldInfo> inner = FindField(*field.group, part.rest);
    // The inner offset counts from the start of the element, so each level adds its own share on
    // the way back: "[7]" adds the group's offset and six element sizes.
    if (inner) inner->offset += field.offset + (index - 1) * field.size;
    return inner;
  }
  return std::nullopt;
}

void ForEachValueField(const RecordCatalogue& catalogue,
                       const std::function<void(const std::string&, const FieldInfo&)>& visit) {
  VisitFields(catalogue, 0, "", visit);
}

std::vector<std::string> FieldNamePatterns(const RecordCatalogue& catalogue) {
  std::vector<std::string> names;
  AddPatterns(catalogue, "", names);
  return names;
}

std::span<const std::uint8_t> FieldBytes(const FieldInfo& field,
                                         std::span<const std::uint8_t> record) {
  const std::size_t length = field.size * field.count;
  // The offset is tested first so that the unsigned subtraction cannot wrap. The length covers
  // every element of a group.
  if (field.offset > record.size() || record.size() - field.offset < length) return {};
  return record.subspan(field.offset, length);
}

std::span<std::uint8_t> FieldBytes(const FieldInfo& field, std::span<std::uint8_t> record) {
  const std::size_t length = field.size * field.count;
  if (field.offset > record.size() || record.size() - field.offset < length) return {};
  return record.subspan(field.offset, length);
}

// The index counts from 0 here, but from 1 in paths. Because FieldBytes wants the whole array, a
// record that ends inside the last element gives nothing for the earlier ones either.
std::span<const std::uint8_t> GroupBytes(const FieldInfo& group,
                                         std::span<const std::uint8_t> record, std::size_t index) {
  const std::span<const std::uint8_t> all = FieldBytes(group, record);
  if (index >= group.count || all.size() < (index + 1) * group.size) return {};
  return all.subspan(index * group.size, group.size);
}

std::int64_t ReadInteger(const FieldInfo& field, std::span<const std::uint8_t> record) {
  const std::span<const std::uint8_t> bytes = FieldBytes(field, record);
  // More than 8 bytes would shift past the width of the result. The 0 returned here cannot be told
  // from a stored 0.
  if (!IsInteger(field) || bytes.empty() || bytes.size() > 8) return 0;
  std::uint64_t value = 0;
  // The lowest byte comes first: 43 28 in hexadecimal gives 0x2843, or 10307.
  for (std::size_t i = 0; i < bytes.size(); ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
  if (field.type == FieldType::Signed && bytes.size() < 8 &&
      (bytes.back() & 0x80) != 0) {  // the sign comes with the top byte
    // Fills the bytes above the field with ones, so FF FF becomes -1 and not 65535. An 8-byte
    // value already has its sign in place, and a shift by 64 would be undefined.
    value |= ~std::uint64_t{0} << (8 * bytes.size());
  }
  return static_cast<std::int64_t>(value);
}

double ReadFloat(const FieldInfo& field, std::span<const std::uint8_t> record) {
  const std::span<const std::uint8_t> bytes = FieldBytes(field, record);
  if (field.type != FieldType::Float || bytes.size() != sizeof(platform::F64)) return 0;
  return platform::DecodeRecordPadded<platform::F64>(bytes).Get();
}

std::string ReadText(const FieldInfo& field, std::span<const std::uint8_t> record) {
  const std::span<const std::uint8_t> bytes = FieldBytes(field, record);
  if (field.type == FieldType::Character) {
    if (bytes.empty() || bytes[0] == 0) return {};
    return std::string(1, static_cast<char>(bytes[0]));
  }
  if (field.type != FieldType::Text) return {};
  std::string text;
  for (const std::uint8_t byte : bytes) {
    // A text that fills its field has no NUL and ends with the field. Bytes are taken over without
    // any code page conversion.
    if (byte == 0) break;
    text += static_cast<char>(byte);
  }
  return text;
}

std::int64_t MinimumOf(const FieldInfo& field) {
  if (field.type != FieldType::Signed || field.size == 0 || field.size > 8) return 0;
  // Two bytes give -(1 << 15) = -32768. Eight bytes are handled apart because 1 << 63 does not fit
  // the signed type.
  return field.size == 8 ? std::numeric_limits<std::int64_t>::min()
                         : -(std::int64_t{1} << (8 * field.size - 1));
}

std::int64_t MaximumOf(const FieldInfo& field) {
  if (!IsInteger(field) || field.size == 0) return 0;
  // Unsigned 8-byte fields are not in the layouts; their top half is refused.
  if (field.size >= 8) return std::numeric_limits<std::int64_t>::max();
  // A signed field gives one bit to the sign: two bytes reach 32767 signed and 65535 unsigned. A
  // character counts as unsigned and reaches 255.
  const unsigned bits =
      static_cast<unsigned>(8 * field.size) - (field.type == FieldType::Signed ? 1U : 0U);
  return (std::int64_t{1} << bits) - 1;
}

bool WriteInteger(const FieldInfo& field, std::span<std::uint8_t> record, std::int64_t value) {
  const std::span<std::uint8_t> bytes = FieldBytes(field, record);
  if (!IsInteger(field) || bytes.empty() || value < MinimumOf(field) || value > MaximumOf(field)) {
    return false;
  }
  // The unsigned form has the two's complement bits, so the low bytes are right for negative
  // values too: -2 in two bytes is stored as FE FF.
  const auto raw = static_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(raw >> (8 * i));
  }
  return true;
}

bool WriteText(const FieldInfo& field, std::span<std::uint8_t> record, std::string_view text) {
  const std::span<std::uint8_t> bytes = FieldBytes(field, record);
  // The comparison leaves room for the NUL, so a 41-byte field takes at most 40 characters. A NUL
  // inside the text is refused because ReadText would stop there.
  if (field.type != FieldType::Text || bytes.empty() || text.size() >= bytes.size() ||
      text.find('\0') != std::string_view::npos) {
    return false;
  }
  // Clearing the whole field first leaves no remains of a longer old text behind the new one.
  // `text` must therefore not be a view of this same field.
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  std::copy(text.begin(), text.end(), bytes.begin());
  return true;
}

bool SetFromText(const FieldInfo& field, std::span<std::uint8_t> record, std::string_view value) {
  switch (field.type) {
    case FieldType::Text:
      return WriteText(field, record, value);
    case FieldType::Character:
      // The range leaves out the space, control characters and bytes from 0x80 up, whether char is
      // signed or not.
      if (value.size() != 1 || value[0] < 0x21 || value[0] > 0x7E) return false;
      return WriteInteger(field, record, static_cast<unsigned char>(value[0]));
    case FieldType::Signed:
    case FieldType::Unsigned: {
      // The number is tried before the name, so a code name made only of digits would be taken as
      // a number. With a code table, a typed number must also be one of its codes; merely fitting
      // the field is not enough.
      std::optional<std::int64_t> number = Decimal(value);
      if (field.codes != nullptr) {
        if (!number) {
          const std::optional<std::int16_t> named = field.codes->CodeOf(value);
          if (named) number = *named;
        }
        if (!number || !field.codes->Has(*number)) return false;
      }
      return number && WriteInteger(field, record, *number);
    }
    case FieldType::Float:
    case FieldType::Group:
      break;
  }
  return false;
}

std::string AcceptedValues(const FieldInfo& field) {
  switch (field.type) {
    case FieldType::Text:
      // One less than the field's size, the same limit WriteText applies.
      return "a text of at most " + std::to_string(field.size - 1) + " code page 437 characters";
    case FieldType::Character:
      return "one printable ASCII character";
    case FieldType::Signed:
    case FieldType::Unsigned: {
      if (field.codes == nullptr) {
        return "a whole number from " + std::to_string(MinimumOf(field)) + " to " +
               std::to_string(MaximumOf(field));
      }
      // By code, as the numbers are the field's values.
      std::vector<platform::CodeName> names(field.codes->names.begin(), field.codes->names.end());
      // Sorts a copy, so the shared table keeps its own order.
      std::sort(
          names.begin(), names.end(),
          [](const platform::CodeName& a, const platform::CodeName& b) { return a.code < b.code; });
      std::string accepted;
      for (const platform::CodeName& name : names) {
        if (!accepted.empty()) accepted += ", ";
        accepted += std::to_string(name.code) + " (" + std::string(name.Word()) + ")";
      }
      return accepted;
    }
    case FieldType::Float:
    case FieldType::Group:
      break;
  }
  return "nothing: the field is not set from a text";
}

}  // namespace vyr::config
