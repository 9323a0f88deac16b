#include "record_json.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "console/code_page_437.hpp"

namespace vyr::vyrutil {
namespace {

constexpr std::size_t kPiece = std::size_t{64} << 10;

// One byte of a UTF-8 text as a JSON string holds it.
void AppendEscaped(std::string& out, char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20) {
    constexpr char kHexDigits[] = "0123456789abcdef";
    out += "\\u00";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
    return;
  }
  out += c;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) AppendEscaped(out, c);
  return out + "\"";
}

// Every byte of the product's code page as it stands inside a JSON string:
// its glyph (what PrintableText gives) in UTF-8, escaped, in a slot of
// eight bytes so that each is copied whole. A glyph is one character of at
// most four bytes, and only a one-byte one is ever escaped (to at most six).
struct Glyph {
  char bytes[8];
  std::uint8_t size;
};
const std::array<Glyph, 256>& JsonGlyphs() {
  static const std::array<Glyph, 256> table = [] {
    std::array<Glyph, 256> glyphs{};
    for (std::size_t byte = 0; byte < glyphs.size(); ++byte) {
      std::string escaped;
      for (const char c : console::Cp437ToUtf8(static_cast<std::uint8_t>(byte))) {
        AppendEscaped(escaped, c);
      }
      const std::size_t size = std::min(escaped.size(), sizeof glyphs[byte].bytes);
      std::memcpy(glyphs[byte].bytes, escaped.data(), size);
      glyphs[byte].size = static_cast<std::uint8_t>(size);
    }
    return glyphs;
  }();
  return table;
}
constexpr std::size_t kGlyphSlot = sizeof(Glyph::bytes);

// How one object of a catalogue is written at one indent: for each field
// what comes before its value ("{" or "," after the field before, the line
// break, the indent and the key), and what closes the object; made once per
// catalogue and indent, as every record of a file repeats them.
struct Plan;
// What comes before a value, copied in one piece of this size (the room
// made for an object has this much to spare).
constexpr std::size_t kBeforeSlot = 32;

struct Step {
  std::string before;
  // The same in a slot of its own, when it fits one.
  char beforeSlot[kBeforeSlot] = {};
  bool inSlot = false;
  config::FieldInfo field;
  // A group: the plan of its layout; an array of them also has what comes
  // before each item and what closes it.
  const Plan* group = nullptr;
  std::string firstItem;
  std::string nextItem;
  std::string arrayClose;
};
struct Plan {
  std::vector<Step> steps;
  std::string close;
  std::size_t bound = 0;  // the most bytes one object can take
  std::size_t size = 0;   // of the layout's bytes
};

std::string Blanks(std::size_t count) {
  return std::string(count, ' ');
}

const Plan& PlanOf(const config::RecordCatalogue& catalogue, std::size_t indent) {
  static std::map<std::pair<const config::RecordCatalogue*, std::size_t>, Plan> made;
  if (const auto found = made.find({&catalogue, indent}); found != made.end()) {
    return found->second;
  }
  Plan plan;
  if (catalogue.fields.empty()) {
    plan.close = "{}";
    plan.bound = plan.close.size();
  } else {
    std::size_t largestGlyph = 0;
    for (const Glyph& glyph : JsonGlyphs())
      largestGlyph = std::max<std::size_t>(largestGlyph, glyph.size);
    for (const config::FieldInfo& field : catalogue.fields) {
      Step& step = plan.steps.emplace_back();
      step.before = (plan.steps.size() == 1 ? "{\n" : ",\n") + Blanks(indent + 2) +
                    JsonString(field.name) + ": ";
      step.inSlot = step.before.size() <= kBeforeSlot;
      if (step.inSlot) std::memcpy(step.beforeSlot, step.before.data(), step.before.size());
      step.field = field;
      plan.bound += step.before.size();
      switch (field.type) {
        case config::FieldType::Text:
        case config::FieldType::Character:
          plan.bound += 2 + field.size * largestGlyph + kGlyphSlot;
          break;
        case config::FieldType::Signed:
        case config::FieldType::Unsigned:
          plan.bound += 24;
          break;
        case config::FieldType::Float:
          plan.bound += 64;
          break;
        case config::FieldType::Group:
          if (field.count == 1) {
            step.group = &PlanOf(*field.group, indent + 2);
            plan.bound += step.group->bound;
          } else {
            step.group = &PlanOf(*field.group, indent + 4);
            step.firstItem = "[\n" + Blanks(indent + 4);
            step.nextItem = ",\n" + Blanks(indent + 4);
            step.arrayClose = "\n" + Blanks(indent + 2) + "]";
            plan.bound += step.firstItem.size() + step.arrayClose.size() +
                          field.count * (step.nextItem.size() + step.group->bound);
          }
          break;
      }
    }
    plan.close = "\n" + Blanks(indent) + "}";
    plan.bound += plan.close.size() + kBeforeSlot;
  }
  plan.size = catalogue.size;
  return made.emplace(std::pair{&catalogue, indent}, std::move(plan)).first->second;
}

void Put(char*& at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  at += text.size();
}

template <typename Integer>
void PutInteger(char*& at, Integer value) {
  if (value >= 0 && value < 10) {
    *at++ = static_cast<char>('0' + value);  // most of them
    return;
  }
  at = std::to_chars(at, at + 24, value).ptr;
}

// The bytes of a field within its record; none when the record is too
// short to hold it (config::FieldBytes).
std::span<const std::uint8_t> BytesOf(const config::FieldInfo& field,
                                      std::span<const std::uint8_t> record) {
  const std::size_t length = field.size * field.count;
  if (field.offset > record.size() || record.size() - field.offset < length) return {};
  return record.subspan(field.offset, length);
}

// An integer field as config::ReadInteger reads it: little-endian, the sign
// coming with the top byte of a signed one.
std::int64_t IntegerOf(const config::FieldInfo& field, std::span<const std::uint8_t> record) {
  const std::span<const std::uint8_t> bytes = BytesOf(field, record);
  if (bytes.empty() || bytes.size() > 8) return 0;
  std::uint64_t value = 0;
  if (bytes.size() == 2) {
    value = bytes[0] | std::uint64_t{bytes[1]} << 8;  // most of them
  } else {
    for (std::size_t i = bytes.size(); i-- > 0;) value = (value << 8) | bytes[i];
  }
  if (field.type == config::FieldType::Signed && bytes.size() < 8 && (bytes.back() & 0x80) != 0) {
    value |= ~std::uint64_t{0} << (8 * bytes.size());
  }
  return static_cast<std::int64_t>(value);
}

// A text of the product's code page up to its first NUL, as the JSON
// string of its glyphs.
void PutPrintable(char*& at, std::span<const std::uint8_t> bytes) {
  const std::array<Glyph, 256>& glyphs = JsonGlyphs();
  *at++ = '"';
  for (const std::uint8_t byte : bytes) {
    if (byte == 0) break;
    const Glyph& glyph = glyphs[byte];
    std::memcpy(at, glyph.bytes, kGlyphSlot);
    at += glyph.size;
  }
  *at++ = '"';
}

void PutObject(char*& at, const Plan& plan, std::span<const std::uint8_t> record);

void PutField(char*& at, const Step& step, std::span<const std::uint8_t> record) {
  const config::FieldInfo& field = step.field;
  switch (field.type) {
    case config::FieldType::Text:
      PutPrintable(at, BytesOf(field, record));
      return;
    case config::FieldType::Character: {
      // One character, or none for 0.
      const std::span<const std::uint8_t> bytes = BytesOf(field, record);
      PutPrintable(at, bytes.first(std::min<std::size_t>(1, bytes.size())));
      return;
    }
    case config::FieldType::Signed:
      PutInteger(at, IntegerOf(field, record));
      return;
    case config::FieldType::Unsigned:
      PutInteger(at, static_cast<std::uint64_t>(IntegerOf(field, record)));
      return;
    case config::FieldType::Float:
      // Numbers of this kind are few; their shortest form is nlohmann's own.
      Put(at, nlohmann::ordered_json(config::ReadFloat(field, record)).dump());
      return;
    case config::FieldType::Group:
      break;
  }
  if (field.count == 1) {
    PutObject(at, *step.group, config::GroupBytes(field, record, 0));
    return;
  }
  for (std::size_t i = 0; i < field.count; ++i) {
    Put(at, i == 0 ? step.firstItem : step.nextItem);
    PutObject(at, *step.group, config::GroupBytes(field, record, i));
  }
  Put(at, field.count == 0 ? std::string_view("[]") : step.arrayClose);
}

// A field of a record that holds all of its layout's bytes, so that no
// field lies outside them: the most common kinds read straight.
void PutWholeField(char*& at, const Step& step, const std::uint8_t* record) {
  const config::FieldInfo& field = step.field;
  const std::uint8_t* const bytes = record + field.offset;
  const bool integer =
      field.type == config::FieldType::Signed || field.type == config::FieldType::Unsigned;
  if (integer && field.size == 2) {
    const auto value = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    if (field.type == config::FieldType::Signed) {
      PutInteger(at, static_cast<std::int16_t>(value));
    } else {
      PutInteger(at, value);
    }
    return;
  }
  if (field.type == config::FieldType::Text) {
    PutPrintable(at, std::span<const std::uint8_t>(bytes, field.size));
    return;
  }
  PutField(at, step,
           std::span<const std::uint8_t>(record, step.field.offset + field.size * field.count));
}

void PutObject(char*& at, const Plan& plan, std::span<const std::uint8_t> record) {
  const bool whole = record.size() >= plan.size;
  for (const Step& step : plan.steps) {
    if (step.inSlot) {
      std::memcpy(at, step.beforeSlot, kBeforeSlot);
      at += step.before.size();
    } else {
      Put(at, step.before);
    }
    if (whole) {
      PutWholeField(at, step, record.data());
    } else {
      PutField(at, step, record);
    }
  }
  Put(at, plan.close);
}

}  // namespace

OutputPieces::OutputPieces(std::ostream& stream) : stream_(stream) {}

OutputPieces::~OutputPieces() {
  Flush();
}

char* OutputPieces::Room(std::size_t size) {
  if (capacity_ - used_ < size) {
    const std::size_t capacity = std::max(used_ + size, kPiece + (kPiece >> 1));
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (used_ > 0) std::memcpy(bytes.get(), bytes_.get(), used_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
  }
  return bytes_.get() + used_;
}

void OutputPieces::Wrote(const char* end) {
  used_ = static_cast<std::size_t>(end - bytes_.get());
  if (used_ >= kPiece) Flush();
}

void OutputPieces::Append(std::string_view text) {
  char* at = Room(text.size());
  Put(at, text);
  Wrote(at);
}

void OutputPieces::Flush() {
  if (used_ == 0) return;
  stream_.write(bytes_.get(), static_cast<std::streamsize>(used_));
  used_ = 0;
}

void WriteRecordJson(OutputPieces& out, const config::RecordCatalogue& catalogue,
                     std::span<const std::uint8_t> record, std::size_t indent) {
  const Plan& plan = PlanOf(catalogue, indent);
  char* at = out.Room(plan.bound);
  PutObject(at, plan, record);
  out.Wrote(at);
}

void WriteStoredRecordJson(OutputPieces& out, const config::RecordCatalogue& catalogue,
                           const config::RecordView& record, std::size_t indent) {
  // What goes around the record, at this indent.
  static std::map<std::size_t, std::array<std::string, 7>> made;
  auto [found, added] = made.try_emplace(indent);
  std::array<std::string, 7>& around = found->second;
  if (added) {
    const std::string inner = Blanks(indent + 2);
    around = {"{\n" + inner + "\"number\": ",
              ",\n" + inner + "\"isDeleted\": ",
              ",\n" + inner + "\"record\": ",
              ",\n" + inner + "\"selectedAreas\": ",
              Blanks(indent + 4),
              "\n" + inner + "]",
              "\n" + Blanks(indent) + "}"};
  }
  const Plan& plan = PlanOf(catalogue, indent + 2);
  char* at = out.Room(plan.bound + 128);
  Put(at, around[0]);
  PutInteger(at, record.number);
  Put(at, around[1]);
  Put(at, record.deleted ? "true" : "false");
  Put(at, around[2]);
  PutObject(at, plan, record.definition);
  out.Wrote(at);
  if (!record.selection.empty()) {
    out.Append(around[3]);
    // The areas whose bit is on.
    bool any = false;
    for (int area = 0; area < config::kSelectableAreas; ++area) {
      if (!IsSelected(record.selection, area)) continue;
      at = out.Room(around[4].size() + 32);
      Put(at, any ? ",\n" : "[\n");
      Put(at, around[4]);
      PutInteger(at, area);
      out.Wrote(at);
      any = true;
    }
    out.Append(any ? std::string_view(around[5]) : std::string_view("[]"));
  }
  out.Append(around[6]);
}

}  // namespace vyr::vyrutil
