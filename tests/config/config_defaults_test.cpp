// A new main record against the table of defaults, byte by byte at the
// offsets of the record's table.

#include "config/config_defaults.hpp"

#include <gtest/gtest.h>

#include <string>

#include "config_test_support.hpp"
#include "platform/little_endian.hpp"

namespace vyr::config {
namespace {

using testing::Bytes;
using testing::Field;

// An archiver slot holds two sets of 108 bytes, at 0 and at kOs2. A set is two 12-byte names and
// two 42-byte parameter texts (12 + 12 + 42 + 42). Slots start 324 bytes apart, so 15 of them span
// 123 up to the scanners at 4983.
constexpr std::size_t kArchivers = 123, kSlot = 324, kOs2 = 108;
constexpr std::size_t kScanners = 4983, kScannerOs2 = 100;

struct ArchiverRow {
  const char *compressor, *decompressor, *compress, *decompress;
};

TEST(ConfigDefaults, NewRecordWithoutDirectoryHasTheTableValuesAndZeroElsewhere) {
  ConfigRecord record;
  ASSERT_TRUE(MakeDefaultConfigRecord("", record));
  const std::string bytes = Bytes(record);
  std::string expected(8161, '\0');
  // Replacing by equal length keeps the string at 8161 bytes, so later offsets stay valid; the
  // NULs after a text come from the zero fill.
  auto put = [&](std::size_t at, const std::string& value) {
    expected.replace(at, value.size(), value);
  };

  const ArchiverRow rows[10] = {
      {"PKPAK.EXE", "PKUNPAK.EXE", "-au", "-xr"},
      {"ARJ.EXE", "ARJ.EXE", "a -e -m1 -s -t0 -y", "e -c -y"},
      {"HAP.EXE", "PAH.EXE", "a", "e"},
      {"LHA.EXE", "LHA.EXE", "a /mt", "e /cm"},
      {"PAK.EXE", "PAK.EXE", "A /L /ST", "E /WA"},
      {"SQZ.EXE", "SQZ.EXE", "a /p3q0z3", "e /o1"},
      {"PKZIP.EXE", "PKUNZIP.EXE", "-ao -~", "-o -ed"},
      {"ZOO.EXE", "ZOO.EXE", "a:", "eO"},
      {"UC2.EXE", "UC2.EXE", "A -BFTT", "E -F"},
      {"RAR.EXE", "RAR.EXE", "A -Y -STD", "E -Y -STD -EP -C-"},
  };
  const ArchiverRow zipOs2 = {"ZIP.EXE", "UNZIP.EXE", "-k -j", "-C -j -o"};
  auto putSet = [&](std::size_t at, const ArchiverRow& row) {
    put(at, row.compressor);
    put(at + 12, row.decompressor);
    put(at + 24, row.compress);
    put(at + 66, row.decompress);
  };
  // Slot 6 is the one whose two sets differ: PKZIP at 123 + 6 * 324 = 2067, ZIP at 2067 + 108 =
  // 2175. Slots from 10 on are expected to stay zero.
  for (int slot = 0; slot < 10; ++slot) {
    putSet(kArchivers + slot * kSlot, rows[slot]);
    putSet(kArchivers + slot * kSlot + kOs2, slot == 6 ? zipOs2 : rows[slot]);
  }
  for (std::size_t set : {kScanners, kScanners + kScannerOs2}) {
    put(set, "SCAN.EXE");
    put(set + 12, "/nomem /sub /all");
    put(set + 54, "C:\\UTILITY\\");
    put(set + 96, "1");
  }
  put(6934, "VYR.LOG");
  // The explicit length keeps the NUL bytes. A plain literal would end at the first one, and the
  // 1024 below, stored low byte first as 00 04, would become an empty string.
  put(7024, std::string("\x02\x00", 2));  // counter width
  put(7040, "No description available");
  put(7081, "+-!|");
  put(7092, "[");
  put(7093, "]");
  put(7094, std::string("\x02\x00", 2));  // extended-description column
  put(7161, std::string("\x01\x00", 2));  // multi-line descriptions
  put(7163, std::string("\x00\x04", 2));  // single line limit 1024
  // The sizes must match before the loop, which indexes both strings up to bytes.size().
  ASSERT_EQ(bytes.size(), expected.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_EQ(bytes[i], expected[i]) << "first difference at offset " << i;
  }
}

TEST(ConfigDefaults, DirectoryGivesConfigDirectoryAndLogFileName) {
  ConfigRecord record;
  ASSERT_TRUE(MakeDefaultConfigRecord("C:\\BBS\\CFG\\", record));
  const std::string bytes = Bytes(record);
  EXPECT_EQ(bytes.substr(6483, 41), Field("C:\\BBS\\CFG\\", 41));
  // No separator is inserted: 11 characters of directory and 7 of name give 18, and the other 23
  // bytes must be NUL.
  EXPECT_EQ(bytes.substr(6934, 41), Field("C:\\BBS\\CFG\\VYR.LOG", 41));
}

TEST(ConfigDefaults, DirectoryTooLongForTheLogFileNameIsRefusedAndRecordKept) {
  ConfigRecord record{};
  record.sysopName.Set("kept");
  const std::string fits(33, 'D');  // 33 + "VYR.LOG" = 40 characters, the field's room
  const std::string tooLong(34, 'D');
  // 34 + 7 = 41 characters would leave no NUL in the 41-byte field. The refused call comes first,
  // while the marker name is still there to be checked.
  EXPECT_FALSE(MakeDefaultConfigRecord(tooLong, record));
  EXPECT_EQ(record.sysopName.Get(), "kept");
  ASSERT_TRUE(MakeDefaultConfigRecord(fits, record));
  EXPECT_EQ(record.logFileName.Get(), fits + "VYR.LOG");
}

TEST(ConfigDefaults, UtilityDefaultsLeaveOtherTableBytesAlone) {
  ConfigRecord record{};
  record.archivers[0].reserved.bytes[0] = 0x55;
  record.archivers[12].dos.compressor.Set("MINE.EXE");
  record.scanners[1].os2.program.Set("OTHER.EXE");
  // Longer than the default "a:", so a write that left the old tail behind would show in the byte
  // comparison below.
  record.archivers[7].dos.compressParameters.Set("a: longer text here");
  SetUtilityDefaults(record);
  EXPECT_EQ(record.archivers[0].reserved.bytes[0], 0x55);
  EXPECT_EQ(record.archivers[12].dos.compressor.Get(), "MINE.EXE");
  EXPECT_EQ(record.scanners[1].os2.program.Get(), "OTHER.EXE");
  // a written text is NUL-padded over its whole field
  const std::string bytes = Bytes(record);
  EXPECT_EQ(bytes.substr(123 + 7 * 324 + 24, 42), Field("a:", 42));
}

}  // namespace
}  // namespace vyr::config
