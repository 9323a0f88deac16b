// Record fields decoded from and encoded to bytes written out by hand, and
// whole records read from real files.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file.hpp"
#include "platform/little_endian.hpp"
#include "platform/record_io.hpp"
#include "platform/temp_directory.hpp"

namespace vyr::platform {
namespace {

// A record with its numbers at odd offsets, as the BBS packages' files have
// them.
//
//   0    1      3      5          9          14           20     22
//   +----+------+------+----------+----------+------------+------+
//   |flag|count |delta |balance   |name (5)  |title (1+5) |spare |
//   +----+------+------+----------+----------+------------+------+
struct OddRecord {
  U8 flag;
  U16 count;
  S16 delta;
  S32 balance;
  Text<5> name;
  PascalText<5> title;
  Reserved<2> spare;
};
static_assert(ByteRecord<OddRecord>);
static_assert(sizeof(OddRecord) == 22);
static_assert(offsetof(OddRecord, flag) == 0);
static_assert(offsetof(OddRecord, count) == 1);
static_assert(offsetof(OddRecord, delta) == 3);
static_assert(offsetof(OddRecord, balance) == 5);
static_assert(offsetof(OddRecord, name) == 9);
static_assert(offsetof(OddRecord, title) == 14);
static_assert(offsetof(OddRecord, spare) == 20);

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> bytes;
  for (const int value : values) bytes.push_back(static_cast<std::uint8_t>(value));
  return bytes;
}

const std::vector<std::uint8_t> kSample = Bytes({
    0x7F,                              // flag
    0x34, 0x12,                        // count 0x1234
    0xFE, 0xFF,                        // delta -2
    0x00, 0x00, 0x00, 0x80,            // balance -2^31
    'A',  'B',  'C',  'D',  'E',       // name filling its room: no NUL
    9,    'S',  'y',  's',  'o', 'p',  // title: a length byte claiming 9 of 5
    0xAA, 0x55,                        // spare, carried unchanged
});

TEST(RecordFieldTest, FieldsDecodeLittleEndianAtOddOffsets) {
  OddRecord record;
  ASSERT_TRUE(DecodeRecord(std::span<const std::uint8_t>(kSample), record));
  EXPECT_EQ(record.flag.Get(), 0x7F);
  EXPECT_EQ(record.count.Get(), 0x1234);
  EXPECT_EQ(record.delta.Get(), -2);
  EXPECT_EQ(record.balance.Get(), INT32_MIN);
  // No NUL: all of the room is the text, and nothing beyond it is read.
  EXPECT_EQ(record.name.Get(), "ABCDE");
  // The length byte is cut to the room.
  EXPECT_EQ(record.title.Get(), "Sysop");
  // A foreign record comes back byte for byte, spare bytes and all.
  const auto again = EncodeRecord(record);
  EXPECT_EQ(std::vector<std::uint8_t>(again.begin(), again.end()), kSample);
}

TEST(RecordFieldTest, FieldsEncodeToTheTableLayout) {
  OddRecord record;
  record.flag = 1;
  record.count = 0xBEEF;
  record.delta = -32768;
  record.balance = 0x01020304;
  EXPECT_TRUE(record.name.Set("AB"));
  EXPECT_TRUE(record.title.Set("Hi"));
  const auto bytes = EncodeRecord(record);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
            Bytes({1,   0xEF, 0xBE, 0x00, 0x80, 0x04, 0x03, 0x02, 0x01,  //
                   'A', 'B',  0,    0,    0,                             // NUL-padded
                   2,   'H',  'i',  0,    0,    0,                       // rest of the room zeroed
                   0,   0}));
  EXPECT_EQ(record.name.Get(), "AB");
}

TEST(RecordFieldTest, TextsLongerThanTheRoomAreCut) {
  Text<5> text;
  EXPECT_FALSE(text.Set("ABCDEFG"));  // four characters and the NUL fit
  EXPECT_EQ(text.Get(), "ABCD");
  EXPECT_EQ(text.bytes[4], '\0');
  EXPECT_TRUE(text.Set(""));
  EXPECT_TRUE(text.Empty());

  PascalText<3> pascal;
  EXPECT_FALSE(pascal.Set("ABCD"));
  EXPECT_EQ(pascal.length, 3);
  EXPECT_EQ(pascal.Get(), "ABC");
}

TEST(RecordFieldTest, DecodeInsistsOnTheWholeRecord) {
  OddRecord record;
  std::vector<std::uint8_t> shorter(kSample.begin(), kSample.end() - 1);
  EXPECT_FALSE(DecodeRecord(std::span<const std::uint8_t>(shorter), record));
  std::vector<std::uint8_t> longer = kSample;
  longer.push_back(0);
  EXPECT_FALSE(DecodeRecord(std::span<const std::uint8_t>(longer), record));

  // The padded reader takes the missing tail as zero bytes.
  const OddRecord padded = DecodeRecordPadded<OddRecord>(std::span<const std::uint8_t>(shorter));
  EXPECT_EQ(padded.count.Get(), 0x1234);
  EXPECT_EQ(padded.spare.bytes[0], 0xAA);
  EXPECT_EQ(padded.spare.bytes[1], 0x00);
}

using RecordFileTest = testing::TempDirectoryTest;

TEST_F(RecordFileTest, WholeRecordsFromAFileAndAShortOneRefused) {
  std::string bytes(kSample.begin(), kSample.end());
  WriteBytes(At("TWO.DAT"), bytes + bytes.substr(0, bytes.size() - 1));
  Result<File> file = File::Open("TWO.DAT", "rb", Share::DenyNone);
  ASSERT_TRUE(file);
  OddRecord record;
  ASSERT_TRUE(ReadWholeRecord(*file, record));
  EXPECT_EQ(record.count.Get(), 0x1234);
  const Result<void> second = ReadWholeRecord(*file, record);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().text, "the file ends inside the record");
  const Result<void> third = ReadWholeRecord(*file, record);
  ASSERT_FALSE(third);
  EXPECT_EQ(third.error().text, "the file ends before the record");

  Result<File> out = File::Open("OUT.DAT", "w+b", Share::DenyNone);
  ASSERT_TRUE(out);
  record.flag = 2;
  ASSERT_TRUE(WriteWholeRecord(*out, record));
  ASSERT_TRUE(out->Close());
  bytes[0] = 2;
  EXPECT_EQ(ReadBytes(At("OUT.DAT")), bytes);
  // Written to a file open for reading only, the system's reason comes back.
  EXPECT_EQ(WriteWholeRecord(*file, record).error().code, EBADF);
}

}  // namespace
}  // namespace vyr::platform
