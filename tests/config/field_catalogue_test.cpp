// The field catalogues against the layout tables: each covers every byte
// of its record but the reserved ones, each byte once; fields are found by
// the names `show` prints, and values typed for them land at their offsets
// or are refused without a byte written.

#include "config/field_catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "config/config_record.hpp"
#include "config/record_layouts.hpp"
#include "config_test_support.hpp"

namespace vyr::config {
namespace {

using testing::Le16;
using testing::Le32;

// Half open: begin is the first byte and end the one after the last, so {2, 10} stands for bytes 2
// to 9.
struct Range {
  std::size_t begin, end;
};

// The reserved bytes of each layout, from its table. The archiver slots 11
// to 15 are slots like the first ten (kept for archive types to come), so
// only the reserved third of every slot counts here.
struct Layout {
  const RecordCatalogue* catalogue;
  // Written out here on its own, so that a catalogue with a wrong size is noticed and not simply
  // believed.
  std::size_t size;
  // Empty where each byte of the record belongs to a field.
  std::vector<Range> reserved;
};

// The tables join up without a gap: 15 archiver slots of 324 bytes from 123 end at 4983, where 5
// scanner slots of 300 begin and end at 6483. The last 108 bytes of an archiver slot and the last
// 100 of a scanner slot are reserved.
std::vector<Range> MainRecordReserved() {
  std::vector<Range> reserved;
  for (std::size_t slot = 0; slot < 15; ++slot) {
    reserved.push_back({123 + slot * 324 + 216, 123 + slot * 324 + 324});
  }
  for (std::size_t slot = 0; slot < 5; ++slot) {
    reserved.push_back({4983 + slot * 300 + 200, 4983 + slot * 300 + 300});
  }
  // Reserved stretches outside the two tables. The last one starts right behind the date separator
  // at 7191 and runs to the end of the record.
  for (const Range range : {Range{6524, 6565}, Range{6893, 6934}, Range{7036, 7038},
                            Range{7096, 7161}, Range{7181, 7183}, Range{7192, 8161}}) {
    reserved.push_back(range);
  }
  return reserved;
}

std::vector<Layout> Layouts() {
  return {
      {&kConfigHeaderCatalogue, 118, {{2, 10}, {18, 118}}},
      {&kConfigRecordCatalogue, 8161, MainRecordReserved()},
      {&kListRecordCatalogue, 610, {{248, 289}, {384, 610}}},
      {&kDatedArchiveRecordCatalogue, 153, {{105, 153}}},
      {&kEnforceRecordCatalogue, 175, {}},
      {&kLogFileRecordCatalogue, 145, {{55, 145}}},
      {&kFileAreaRecordCatalogue, 653, {{61, 123}}},
      {&kMsgAreaRecordCatalogue, 459, {{41, 122}}},
      {&kBulletinRecordCatalogue, 321, {{2, 4}, {6, 24}, {121, 321}}},
      {&kUserMessageRecordCatalogue, 150, {{2, 4}, {96, 146}}},
      {&kMaintRecordCatalogue, 107, {{57, 107}}},
  };
}

TEST(FieldCatalogue, EachCoversEveryByteButTheReservedOnesOnce) {
  for (const Layout& layout : Layouts()) {
    const std::string name(layout.catalogue->name);
    ASSERT_EQ(layout.catalogue->size, layout.size) << name;
    // Counts how many fields claim each byte. A gap leaves 0 and an overlap gives 2, so comparing
    // with 1, or with 0 for reserved bytes, finds both. In the header, for example, bytes 0, 1 and
    // 10 to 17 must be claimed once and the others not at all.
    std::vector<int> uses(layout.size, 0);
    ForEachValueField(*layout.catalogue, [&](const std::string& path, const FieldInfo& field) {
      // Checked before counting, as a field that runs past the record would make the loop write
      // outside uses.
      ASSERT_LE(field.offset + field.size, layout.size) << name << " " << path;
      for (std::size_t i = field.offset; i < field.offset + field.size; ++i) ++uses[i];
    });
    std::vector<int> expected(layout.size, 1);
    for (const Range range : layout.reserved) {
      for (std::size_t i = range.begin; i < range.end; ++i) expected[i] = 0;
    }
    for (std::size_t i = 0; i < layout.size; ++i) {
      EXPECT_EQ(uses[i], expected[i]) << name << " byte " << i;
    }
  }
}

TEST(FieldCatalogue, FindsFieldsByTheNamesShowPrints) {
  struct Case {
    std::string path;
    // The size has to mark a missing field, because offset 0 alone is also the true place of
    // sysopName.
    std::size_t offset;  // 0 with size 0: no such field
    std::size_t size;
  };
  // Indexes in names start at 1, offsets at slot 0: archivers[7].os2.decompressParameters is 123 +
  // 6 * 324 + 108 + 66 = 2241. A name must lead to a single value, so a group such as
  // "archivers[1].dos", an index out of range or missing, and an index or a part added to a plain
  // field are not found. Nor are reserved bytes.
  const Case cases[] = {
      {"sysopName", 0, 41},
      {"bbsType", 7018, 2},
      {"dateSeparator", 7191, 1},
      {"archivers[1].dos.compressor", 123, 12},
      {"archivers[7].os2.decompressParameters", 123 + 6 * 324 + 108 + 66, 42},
      {"archivers[15].os2.decompressParameters", 123 + 14 * 324 + 108 + 66, 42},
      {"scanners[5].os2.errorLevel", 4983 + 4 * 300 + 100 + 96, 4},
      {"archivers[16].dos.compressor", 0, 0},
      {"archivers[0].dos.compressor", 0, 0},
      {"archivers.dos.compressor", 0, 0},
      {"archivers[1]", 0, 0},
      {"archivers[1].dos", 0, 0},
      {"archivers[1].dos.", 0, 0},
      {"archivers[x].dos.compressor", 0, 0},
      {"sysopName[1]", 0, 0},
      {"sysopName.x", 0, 0},
      {"reserved1", 0, 0},
      {"password", 0, 0},
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<FieldInfo> field = FindField(kConfigRecordCatalogue, c.path);
    if (c.size == 0) {
      EXPECT_FALSE(field.has_value()) << c.path;
      // Goes on before the dereferences below, which need a field.
      continue;
    }
    ASSERT_TRUE(field.has_value()) << c.path;
    EXPECT_EQ(field->offset, c.offset) << c.path;
    EXPECT_EQ(field->size, c.size) << c.path;
  }
  // Addresses are compared: the field must refer to the shared table of codes or bits itself, not
  // to one that looks alike.
  EXPECT_EQ(FindField(kConfigRecordCatalogue, "logLevel")->codes, &kLogLevels);
  EXPECT_EQ(FindField(kFileAreaRecordCatalogue, "flags")->bits, &kFileAreaFlags);
}

// Every name FindField knows comes from walking the catalogue, and back.
TEST(FieldCatalogue, WalkAndLookupAgree) {
  for (const Layout& layout : Layouts()) {
    ForEachValueField(*layout.catalogue, [&](const std::string& path, const FieldInfo& field) {
      const std::optional<FieldInfo> found = FindField(*layout.catalogue, path);
      // Stops at a name that is not found, since the next line reads through the result.
      ASSERT_TRUE(found.has_value()) << path;
      EXPECT_EQ(found->offset, field.offset) << path;
    });
  }
}

// An array appears with its range of indexes in place of a number, so one pattern stands for all
// its slots and names with a single index are not in the list.
TEST(FieldCatalogue, NamePatternsTellAnArrayOnce) {
  const std::vector<std::string> names = FieldNamePatterns(kConfigRecordCatalogue);
  const auto has = [&names](const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
  };
  EXPECT_TRUE(has("sysopName"));
  EXPECT_TRUE(has("dateSeparator"));
  EXPECT_TRUE(has("archivers[1-15].dos.compressor"));
  EXPECT_TRUE(has("archivers[1-15].os2.decompressParameters"));
  EXPECT_TRUE(has("scanners[1-5].os2.errorLevel"));
  EXPECT_FALSE(has("archivers[1].dos.compressor"));
  EXPECT_FALSE(has("archivers"));
  // In the order of the record: the name fields, then the tables.
  EXPECT_EQ(names.front(), "sysopName");
  // Three names fill the record up to offset 123, where the archivers begin, so index 3 is the
  // first pattern of that table.
  EXPECT_EQ(names[3], "archivers[1-15].dos.compressor");
}

TEST(FieldCatalogue, ValuesReadWithTheirSignAndWidth) {
  std::string bytes(8161, '\0');
  bytes = testing::Put(bytes, 7179, Le16(0xFFFF));       // logLevel
  bytes = testing::Put(bytes, 7185, Le32(0xFFFFFFFE));   // passwordCheck
  bytes = testing::Put(bytes, 7191, "\xB3");             // dateSeparator
  bytes = testing::Put(bytes, 0, std::string(41, 'x'));  // sysopName without its NUL
  // The span only views the string, so bytes must not change or go away while record is in use.
  const std::span<const std::uint8_t> record(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
  const auto field = [](const char* name) { return *FindField(kConfigRecordCatalogue, name); };
  // The same 0xFF bytes read differently by field: logLevel is a signed 16-bit value,
  // passwordCheck an unsigned 32-bit one and a character an unsigned byte. The result has to be
  // wider than 32 bits to hold both -1 and 0xFFFFFFFE.
  EXPECT_EQ(ReadInteger(field("logLevel"), record), -1);
  EXPECT_EQ(ReadInteger(field("passwordCheck"), record), 0xFFFFFFFE);
  EXPECT_EQ(ReadInteger(field("dateSeparator"), record), 0xB3);
  EXPECT_EQ(ReadText(field("dateSeparator"), record), "\xB3");
  EXPECT_EQ(ReadText(field("rightBracket"), record), "");
  // Text ends at the first NUL or, without one, at the width of the field, so all 41 characters
  // come back and nothing of the next field.
  EXPECT_EQ(ReadText(field("sysopName"), record), std::string(41, 'x'));
  // A record too short for the field reads as nothing.
  EXPECT_EQ(ReadInteger(field("logLevel"), record.first(7180)), 0);
  EXPECT_EQ(ReadText(field("sysopName"), record.first(40)), "");
}

TEST(FieldCatalogue, TypedValuesLandAtTheirOffsetsOrAreRefused) {
  struct Case {
    const char* field;
    std::string value;
    std::size_t offset;  // where the bytes go
    std::string bytes;   // empty: refused
  };
  // The cases sit at the limits. A 41-byte text takes 40 characters, as the NUL needs the last
  // byte. Codes go by number or by their full name in either case, and a number without a name is
  // refused, such as 14 for bbsType. Plain numbers must fit the width and sign of the field and
  // have nothing behind them. A character must be exactly one and not a space.
  const Case cases[] = {
      {"sysopName", std::string(40, 'x'), 0, std::string(40, 'x') + '\0'},
      {"sysopName", std::string(41, 'x'), 0, ""},
      {"bbsName", "Caf\x82", 82, std::string("Caf\x82\0", 5)},
      {"archivers[10].os2.decompressParameters", "E -Y", 123 + 9 * 324 + 108 + 66, "E -Y"},
      {"bbsType", "17", 7018, Le16(17)},
      {"bbsType", "Telegard 3.09g", 7018, Le16(17)},
      {"bbsType", "14", 7018, ""},
      {"bbsType", "Telegard", 7018, ""},
      {"logLevel", "minimal", 7179, Le16(0xFFFF)},
      {"logLevel", "Extensive", 7179, Le16(1)},
      {"logLevel", "-2", 7179, ""},
      {"outdatedAction", "old", 7183, Le16(1)},
      {"aliasSystem", "yes", 7016, Le16(1)},
      {"aliasSystem", "2", 7016, ""},
      {"counterWidth", "-32768", 7024, Le16(0x8000)},
      {"counterWidth", "32768", 7024, ""},
      {"counterWidth", "12x", 7024, ""},
      {"counterWidth", "", 7024, ""},
      {"passwordCheck", "4294967295", 7185, Le32(0xFFFFFFFF)},
      {"passwordCheck", "4294967296", 7185, ""},
      {"passwordCheck", "-1", 7185, ""},
      {"dateSeparator", "/", 7191, "/"},
      {"dateSeparator", " ", 7191, ""},
      {"dateSeparator", "//", 7191, ""},
  };
  for (const Case& c : cases) {
    const FieldInfo field = *FindField(kConfigRecordCatalogue, c.field);
    // Filled with 0xEE, so that a byte set to zero can be told from one that was not written.
    std::vector<std::uint8_t> record(8161, 0xEE);
    const bool stored = SetFromText(field, record, c.value);
    EXPECT_EQ(stored, !c.bytes.empty()) << c.field << " " << c.value;
    const std::string after(record.begin(), record.end());
    const std::string untouched(8161, '\xEE');
    if (c.bytes.empty()) {
      // A refusal must come before the first write, so the whole record is compared and not only
      // the field.
      EXPECT_TRUE(after == untouched) << c.field << " " << c.value;
    } else {
      // The field's own bytes change, none beside them.
      const std::string expected = testing::Put(
          testing::Put(untouched, field.offset, std::string(field.size, '\0')), c.offset, c.bytes);
      EXPECT_TRUE(after == expected) << c.field << " " << c.value;
    }
  }
}

// What `show` and the import's report print for a value: the number, and
// beside it the name of its code, the names of its bits, or its date.
TEST(FieldCatalogue, ShownValuesNameTheirCodesBitsAndDates) {
  struct Case {
    const RecordCatalogue* catalogue;
    const char* field;
    std::string bytes;  // at the field's offset
    std::string shown;
  };
  // Packed words of the file systems: date (year - 1980) << 9 | month << 5
  // | day, time hours << 11 | minutes << 5 | seconds / 2.
  const Case cases[] = {
      {&kConfigRecordCatalogue, "bbsType", Le16(9), "9 (ProBoard 2.16)"},
      {&kConfigRecordCatalogue, "bbsType", Le16(7), "7"},  // names no package
      {&kConfigRecordCatalogue, "logLevel", Le16(0xFFFF), "-1 (Minimal)"},
      {&kConfigRecordCatalogue, "dateFormat", Le16(2), "2 (DD-MM-YY)"},
      {&kConfigRecordCatalogue, "counterWidth", Le16(12), "12"},
      {&kConfigRecordCatalogue, "sysopName", std::string("Caf\x82\0", 5), "Caf\x82"},
      {&kConfigRecordCatalogue, "dateSeparator", "/", "/"},
      {&kFileAreaRecordCatalogue, "flags", Le16(0x0005), "5 (On CD-ROM, Moves old files)"},
      {&kFileAreaRecordCatalogue, "flags", Le16(0), "0"},
      {&kFileAreaRecordCatalogue, "storageType", Le16(2), "2 (FILES.BBS)"},
      {&kConfigHeaderCatalogue, "fileAreaDate", Le16((21 << 9) | (2 << 5) | 3),
       "10819 (2001-02-03)"},
      {&kConfigHeaderCatalogue, "msgAreaTime", Le16((4 << 11) | (5 << 5) | 3), "8355 (04:05:06)"},
      {&kConfigHeaderCatalogue, "fileAreaDate", Le16(0), "0"},                  // never imported
      {&kConfigHeaderCatalogue, "fileAreaDate", Le16((21 << 9) | 3), "10755"},  // month 0
      {&kConfigHeaderCatalogue, "msgAreaTime", Le16(24 << 11), "49152"},        // hour 24
      // Day 1 is 1 January 1970; 3 February 2001 is 11,356 days later.
      {&kMaintRecordCatalogue, "lastRunDay", Le32(1), "1 (1970-01-01)"},
      {&kMaintRecordCatalogue, "lastRunDay", Le32(11357), "11357 (2001-02-03)"},
      {&kMaintRecordCatalogue, "lastRunDay", Le32(11017), "11017 (2000-02-29)"},
      {&kMaintRecordCatalogue, "lastRunDay", Le32(0), "0"},
      {&kListRecordCatalogue, "fileCount", std::string("\0\0\0\0\0\0\x59\x40", 8), "100"},
  };
  for (const Case& c : cases) {
    const FieldInfo field = *FindField(*c.catalogue, c.field);
    // All other bytes are zero, so the text shown can come only from the field under test.
    const std::string bytes =
        testing::Put(std::string(c.catalogue->size, '\0'), field.offset, c.bytes);
    const std::span<const std::uint8_t> record(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                               bytes.size());
    EXPECT_EQ(ShownValue(field, record), c.shown) << c.field;
  }
}

// The wording follows from the kind of field. Fields with codes list only those that have a name,
// so mailer goes from 6 to 8. Text gives its width less the NUL, 41 - 1 = 40, and plain numbers
// give the limits of their width and sign.
TEST(FieldCatalogue, AcceptedValuesNameTheCodesInTheirOrder) {
  const auto accepted = [](const char* name) {
    return AcceptedValues(*FindField(kConfigRecordCatalogue, name));
  };
  EXPECT_EQ(accepted("logLevel"), "-1 (minimal), 0 (normal), 1 (extensive)");
  EXPECT_EQ(accepted("mailer"),
            "0 (None), 1 (FrontDoor), 2 (D'Bridge), 3 (BinkleyTerm), 4 (InterMail), "
            "5 (Portal of Power), 6 (MainDoor), 8 (Xenia), 9 (McMail)");
  EXPECT_EQ(accepted("shortenNames"), "0 (no), 1 (yes)");
  EXPECT_EQ(accepted("sysopAlias"), "a text of at most 40 code page 437 characters");
  EXPECT_EQ(accepted("swapping"), "a whole number from -32768 to 32767");
  EXPECT_EQ(accepted("passwordCheck"), "a whole number from 0 to 4294967295");
  EXPECT_EQ(accepted("rightBracket"), "one printable ASCII character");
}

}  // namespace
}  // namespace vyr::config
