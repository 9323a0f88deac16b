#pragma once
// The field catalogue of a record layout: every field of the record by the
// name it has in the code, with its offset, width and type, and the code
// table whose names it shows. Each catalogue is declared once, beside its
// layout (config_record.hpp, record_layouts.hpp), and it is what shows,
// reads, sets and edits records field by field: `vyrutil show` and `set`,
// the pickers' field table, the editor's screens and the tests.
//
// A catalogue lists its fields in the order of their offsets and leaves out
// only reserved bytes; a field that is itself a layout (an archiver slot and
// its two program sets) is a group, with the catalogue of that layout.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/code_names.hpp"
#include "platform/little_endian.hpp"

namespace vyr::config {

// How a field's bytes hold its value.
enum class FieldType : std::uint8_t {
  Text,       // a NUL-terminated text in `size` bytes (all of them without a NUL)
  Signed,     // a little-endian signed integer of `size` bytes
  Unsigned,   // a little-endian unsigned integer of `size` bytes
  Float,      // an IEEE double
  Character,  // one byte holding one character; 0 holds none
  Group,      // `count` layouts of the `group` catalogue, back to back
};

struct RecordCatalogue;

// What the number of a field stands for beyond the names of its codes: a
// date or a time, shown beside it.
enum class DateForm : std::uint8_t {
  None,
  PackedDate,  // the packed date word of the file systems' stamps
  PackedTime,  // their packed time word
  DayNumber,   // a day count, 1 January 1970 = 1
};

struct FieldInfo {
  std::string_view name;
  std::size_t offset = 0;
  std::size_t size = 0;  // of the value; for a group, of one layout
  FieldType type = FieldType::Text;
  const platform::CodeTable* codes = nullptr;  // the names of the codes it holds
  const platform::CodeTable* bits = nullptr;   // a bit set: the names of its bits by value
  const RecordCatalogue* group = nullptr;
  std::size_t count = 1;  // layouts of a group: 1 for one, more for an array
  DateForm date = DateForm::None;
};

struct RecordCatalogue {
  std::string_view name;  // the layout's type in the code
  std::size_t size;
  std::span<const FieldInfo> fields;
};

namespace catalogue_detail {

template <typename T>
struct FieldTypeOf;
template <std::size_t N>
struct FieldTypeOf<platform::Text<N>> {
  static constexpr FieldType kType = FieldType::Text;
};
template <typename T>
struct FieldTypeOf<platform::LittleEndian<T>> {
  static constexpr FieldType kType = std::is_signed_v<T> ? FieldType::Signed : FieldType::Unsigned;
};
// The one-byte fields of the layouts are characters.
template <>
struct FieldTypeOf<platform::U8> {
  static constexpr FieldType kType = FieldType::Character;
};
template <>
struct FieldTypeOf<platform::F64> {
  static constexpr FieldType kType = FieldType::Float;
};

template <typename T>
struct GroupOf {
  using Layout = T;
  static constexpr std::size_t kCount = 1;
};
template <typename T, std::size_t N>
struct GroupOf<std::array<T, N>> {
  using Layout = T;
  static constexpr std::size_t kCount = N;
};

}  // namespace catalogue_detail

// A field of member type Member at an offset; the type follows from the member's.
template <typename Member>
constexpr FieldInfo MakeField(std::string_view name, std::size_t offset,
                              const platform::CodeTable* codes = nullptr) {
  return {name, offset, sizeof(Member), catalogue_detail::FieldTypeOf<Member>::kType, codes};
}

// A member that is a layout of its own, or an array of them.
template <typename Member>
constexpr FieldInfo MakeGroup(std::string_view name, std::size_t offset,
                              const RecordCatalogue& layout) {
  using Group = catalogue_detail::GroupOf<Member>;
  return {name,    offset,       sizeof(typename Group::Layout), FieldType::Group, nullptr, nullptr,
          &layout, Group::kCount};
}

// An unsigned field that is a set of bits.
constexpr FieldInfo WithBits(FieldInfo field, const platform::CodeTable& bits) {
  field.bits = &bits;
  return field;
}

// A number field that holds a date or a time.
constexpr FieldInfo AsDate(FieldInfo field, DateForm form) {
  field.date = form;
  return field;
}

// The catalogue entry of a record's member: its name as written, its offset,
// and its type from the member's; a code table may follow.
#define VYR_FIELD(Record, member, ...)                \
  ::vyr::config::MakeField<decltype(Record::member)>( \
      #member, offsetof(Record, member) __VA_OPT__(, ) __VA_ARGS__)
// The same for a member that is a layout (or an array of layouts) of its own.
#define VYR_GROUP(Record, member, layout) \
  ::vyr::config::MakeGroup<decltype(Record::member)>(#member, offsetof(Record, member), layout)

// True when the fields lie in the order of their offsets, inside the record,
// without overlapping, and each group's layout has the size of its member.
constexpr bool IsWellFormed(const RecordCatalogue& catalogue) {
  std::size_t end = 0;
  for (const FieldInfo& field : catalogue.fields) {
    if (field.offset < end || field.size == 0 || field.count == 0) return false;
    // A group always names its layout (MakeGroup takes it by reference);
    // its size is compared through the reference, which compilers that
    // check null pointers at run time can still evaluate here.
    if (field.type == FieldType::Group && field.group->size != field.size) return false;
    end = field.offset + field.size * field.count;
    if (end > catalogue.size) return false;
  }
  return true;
}

// A field named as `vyrutil show` prints it: "sysopName", or within groups
// "archivers[7].dos.compressor" (arrays counted from 1). The field comes
// back with its offset from the start of the catalogue's record; nothing
// for a name that is no field, names a group, or counts outside its array.
std::optional<FieldInfo> FindField(const RecordCatalogue& catalogue, std::string_view path);

// Every field that holds a value, as FindField names it, with its offset from
// the start of the record; groups are entered, arrays with "[N]" for `index`.
// Calls visit(path, field) in the order of the record.
void ForEachValueField(const RecordCatalogue& catalogue,
                       const std::function<void(const std::string&, const FieldInfo&)>& visit);

// The names of every field that holds a value, for telling them: as
// ForEachValueField names them, but an array of layouts once, its count as
// a range ("archivers[1-15].dos.compressor").
std::vector<std::string> FieldNamePatterns(const RecordCatalogue& catalogue);

// The bytes of a field within the record (or group layout) whose catalogue
// holds it; empty when the bytes are too short to hold it.
std::span<const std::uint8_t> FieldBytes(const FieldInfo& field,
                                         std::span<const std::uint8_t> record);
std::span<std::uint8_t> FieldBytes(const FieldInfo& field, std::span<std::uint8_t> record);
// The bytes of layout `index` (from 0) of a group.
std::span<const std::uint8_t> GroupBytes(const FieldInfo& group,
                                         std::span<const std::uint8_t> record, std::size_t index);

// Values of a field of a record. Integers: Signed, Unsigned and Character
// (the character's byte); 0 for a field of another type.
std::int64_t ReadInteger(const FieldInfo& field, std::span<const std::uint8_t> record);
double ReadFloat(const FieldInfo& field, std::span<const std::uint8_t> record);
// A Text up to its NUL; a Character as one character, or empty for 0.
std::string ReadText(const FieldInfo& field, std::span<const std::uint8_t> record);

// The smallest and largest integer a field can hold.
std::int64_t MinimumOf(const FieldInfo& field);
std::int64_t MaximumOf(const FieldInfo& field);
// Stores an integer into a Signed, Unsigned or Character field; false, with
// nothing written, when the field cannot hold it.
bool WriteInteger(const FieldInfo& field, std::span<std::uint8_t> record, std::int64_t value);
// Stores a text (NUL-padded) into a Text field; false, with nothing written,
// when it does not fit (a text field keeps one byte for its NUL).
bool WriteText(const FieldInfo& field, std::span<std::uint8_t> record, std::string_view text);

// A value as typed (on a command line, in a field): a decimal number or a
// code's name or word for an integer field with codes, a decimal number for
// one without, the text itself for a text field, one printable ASCII
// character for a character field. Texts are in the product's code page.
// Stores it and returns true; false, with nothing written, when refused.
bool SetFromText(const FieldInfo& field, std::span<std::uint8_t> record, std::string_view value);
// A field's value as the user reads it: a text as stored (in the product's
// code page), a character as itself, a number with the name of its code
// ("9 (ProBoard 2.16)"), a bit set with the names of the bits it holds
// ("5 (On CD-ROM, Moves old files)"), a date or time with it in ISO form
// ("10307 (2000-02-03)", "8355 (04:05:06)"). A number without a name, a
// date of 0 or one that names no day, is the number alone.
std::string ShownValue(const FieldInfo& field, std::span<const std::uint8_t> record);

// What SetFromText accepts for the field, for the message of a refused
// value: "-1 (minimal), 0 (normal), 1 (extensive)", "a text of at most 40
// code page 437 characters", ...
std::string AcceptedValues(const FieldInfo& field);

}  // namespace vyr::config
