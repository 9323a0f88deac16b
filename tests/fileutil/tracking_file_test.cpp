// "TRACKING.VYR" checked byte by byte: new names appended with their
// numbers, updates in place, damaged files, and several processes looking
// up the same new names at once.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fileutil/toolbox.hpp"
#include "support/file_size_limit.hpp"
#include "support/le_bytes.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::fileutil {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

using testing::Le16;
using testing::Le32;
// One record as it lies in the file: key, number, done-flags.
std::string RecordBytes(std::uint32_t key, std::uint32_t number, std::uint16_t flags) {
  return Le32(key) + Le32(number) + Le16(flags);
}

class TrackingFileTest : public ::testing::Test {
 protected:
  std::string Directory() const { return scratch_.Root() + "/"; }
  std::string FileBytes() const { return ReadBytes(scratch_.At("TRACKING.VYR")); }
  testing::ScratchDirectory scratch_{"vyr-tracking-"};
};

// The key is the CRC-32 of the upper-cased name: that of ABC, 0xA3830348.
TEST_F(TrackingFileTest, FirstRecordBytesOfAKnownName) {
  const TrackingRecord record = Toolbox::FindTracking(Directory(), "abc");
  EXPECT_EQ(record.key.Get(), 0xA3830348u);
  EXPECT_EQ(FileBytes(), std::string("\x48\x03\x83\xA3"
                                     "\x01\x00\x00\x00"
                                     "\x00\x00",
                                     10));
  TrackingRecord done = Toolbox::FindTracking(Directory(), "ABC");
  done.doneFlags = kDescriptionImported | kCommentAdded;
  Toolbox::UpdateTracking(Directory(), done);
  EXPECT_EQ(FileBytes(), std::string("\x48\x03\x83\xA3"
                                     "\x01\x00\x00\x00"
                                     "\x0A\x00",
                                     10));
}

TEST_F(TrackingFileTest, NewNamesAreAppendedWithTheirNumbers) {
  const std::uint32_t demo = Toolbox::Crc32OfName("demo");
  const TrackingRecord first = Toolbox::FindTracking(Directory(), "demo");
  EXPECT_EQ(first.key.Get(), demo);
  EXPECT_EQ(first.number.Get(), 1u);
  EXPECT_EQ(first.doneFlags.Get(), 0u);
  EXPECT_EQ(FileBytes(), RecordBytes(demo, 1, 0));

  EXPECT_EQ(Toolbox::FindTracking(Directory(), "DEMO"), first);
  const std::uint32_t other = Toolbox::Crc32OfName("C:\\FILES\\OTHER.ZIP");
  const TrackingRecord second = Toolbox::FindTracking(Directory(), "c:\\files\\other.zip");
  EXPECT_EQ(second.number.Get(), 2u);
  const std::uint32_t third = Toolbox::Crc32OfName("THIRD");
  Toolbox::FindTracking(Directory(), "third");
  EXPECT_EQ(FileBytes(),
            RecordBytes(demo, 1, 0) + RecordBytes(other, 2, 0) + RecordBytes(third, 3, 0));

  TrackingRecord done = Toolbox::FindTracking(Directory(), "Third");
  done.doneFlags = kVirusScanned | kConverted;
  Toolbox::UpdateTracking(Directory(), done);
  EXPECT_EQ(FileBytes(),
            RecordBytes(demo, 1, 0) + RecordBytes(other, 2, 0) + RecordBytes(third, 3, 0x11));
  EXPECT_EQ(Toolbox::FindTracking(Directory(), "THIRD").doneFlags.Get(), 0x11u);
}

TEST_F(TrackingFileTest, EmptyFileAndTornLastRecord) {
  WriteBytes(scratch_.At("TRACKING.VYR"), "");
  EXPECT_EQ(Toolbox::FindTracking(Directory(), "A").number.Get(), 1u);
  EXPECT_EQ(FileBytes().size(), 10u);
  // Half a record at the end (an interrupted writer): the next record takes its place.
  WriteBytes(scratch_.At("TRACKING.VYR"), FileBytes() + "\x01\x02\x03\x04\x05");
  const TrackingRecord b = Toolbox::FindTracking(Directory(), "B");
  EXPECT_EQ(b.number.Get(), 2u);
  EXPECT_EQ(FileBytes(), RecordBytes(Toolbox::Crc32OfName("A"), 1, 0) +
                             RecordBytes(Toolbox::Crc32OfName("B"), 2, 0));
}

// Many names in one hold of the file, against what looking them up one at
// a time gives: names already there (among thousands of records, one of
// them the first of two with its key), names new, a name twice and in
// another case, flags added only where they change something, and a torn
// record at the end taken over by the first new name.
TEST_F(TrackingFileTest, ManyNamesInOneHoldAsOneAtATime) {
  std::string file;
  for (std::uint32_t n = 1; n <= 7000; ++n) {
    file += RecordBytes(Toolbox::Crc32OfName("OLD" + std::to_string(n)), n,
                        static_cast<std::uint16_t>(n % 32));
  }
  // A second record of OLD5's key further on is never the one found.
  file += RecordBytes(Toolbox::Crc32OfName("OLD5"), 7001, 0);
  WriteBytes(scratch_.At("TRACKING.VYR"), file + "\x07\x07\x07");
  const std::vector<std::string_view> names = {"old6999", "NEW1", "OLD5", "new1", "NEW2", "OLD1"};
  const TrackingMarks marks = Toolbox::MarkTrackingNames(Directory(), names, kConverted);
  ASSERT_FALSE(marks.error) << marks.error->text;

  const auto record = [](std::string_view name, std::uint32_t number, std::uint16_t flags) {
    TrackingRecord r{};
    r.key = Toolbox::Crc32OfName(name);
    r.number = number;
    r.doneFlags = flags;
    return r;
  };
  const std::vector<TrackingRecord> expected = {record("OLD6999", 6999, 6999 % 32 | kConverted),
                                                record("NEW1", 7002, kConverted),
                                                record("OLD5", 5, 5 | kConverted),
                                                record("NEW1", 7002, kConverted),
                                                record("NEW2", 7003, kConverted),
                                                record("OLD1", 1, 1 | kConverted)};
  EXPECT_EQ(marks.records, expected);

  std::string after = file;
  after.replace(5 * 10 - 10, 10, RecordBytes(Toolbox::Crc32OfName("OLD5"), 5, 5 | kConverted));
  after.replace(1 * 10 - 10, 10, RecordBytes(Toolbox::Crc32OfName("OLD1"), 1, 1 | kConverted));
  // 6999 % 32 = 23 = 1 + 2 + 4 + 16: converted already, unchanged.
  after += RecordBytes(Toolbox::Crc32OfName("NEW1"), 7002, kConverted) +
           RecordBytes(Toolbox::Crc32OfName("NEW2"), 7003, kConverted);
  EXPECT_EQ(FileBytes(), after);

  // One at a time gives the same records, and changes nothing more.
  for (std::size_t i = 0; i < names.size(); ++i) {
    const platform::Result<TrackingRecord> one =
        Toolbox::MarkTracking(Directory(), names[i], kConverted);
    ASSERT_TRUE(one);
    EXPECT_EQ(*one, expected[i]) << names[i];
  }
  EXPECT_EQ(FileBytes(), after);
}

// A full disk while new names are added: the names before the first that
// had to be written are answered, that one fails with the reason, and the
// next lookup, with room, finds or adds every name once.
TEST_F(TrackingFileTest, AFullDiskEndsTheNamesAtTheFirstThatWrites) {
  WriteBytes(scratch_.At("TRACKING.VYR"), RecordBytes(Toolbox::Crc32OfName("A"), 1, 0) +
                                              RecordBytes(Toolbox::Crc32OfName("B"), 2, 0));
  const std::vector<std::string_view> names = {"A", "NEW", "B", "NEWER"};
  {
    const testing::FileSizeLimit full(20);
    const TrackingMarks marks = Toolbox::MarkTrackingNames(Directory(), names, 0);
    ASSERT_TRUE(marks.error);
    EXPECT_EQ(marks.error->code, EFBIG);
    ASSERT_EQ(marks.records.size(), 1u);
    EXPECT_EQ(marks.records[0].number.Get(), 1u);
  }
  const TrackingMarks again = Toolbox::MarkTrackingNames(Directory(), names, 0);
  ASSERT_FALSE(again.error);
  ASSERT_EQ(again.records.size(), 4u);
  EXPECT_EQ(again.records[1].number.Get(), 3u);
  EXPECT_EQ(again.records[2].number.Get(), 2u);
  EXPECT_EQ(again.records[3].number.Get(), 4u);
  EXPECT_EQ(FileBytes().size(), 40u);
}

TEST_F(TrackingFileTest, UpdatesWriteOnlyTheirOwnRecord) {
  for (const char* name : {"ONE", "TWO", "THREE", "FOUR"}) Toolbox::FindTracking(Directory(), name);
  const std::string before = FileBytes();
  TrackingRecord three{};
  three.key = 0xDEADBEEF;
  three.number = 3;
  three.doneFlags = 0x1F;
  Toolbox::UpdateTracking(Directory(), three);
  std::string expected = before;
  expected.replace(20, 10, RecordBytes(0xDEADBEEF, 3, 0x1F));
  EXPECT_EQ(FileBytes(), expected);

  // Number 0 and numbers beyond the file write nothing.
  for (const std::uint32_t number : {0u, 6u, 0xFFFFFFFFu}) {
    TrackingRecord stray = three;
    stray.number = number;
    Toolbox::UpdateTracking(Directory(), stray);
  }
  EXPECT_EQ(FileBytes(), expected);
}

TEST_F(TrackingFileTest, DamagedNumbersAndUnopenableFiles) {
  // A record whose number field disagrees with its place is found at its place.
  WriteBytes(scratch_.At("TRACKING.VYR"),
             RecordBytes(1, 1, 0) + RecordBytes(Toolbox::Crc32OfName("X"), 9, 4));
  const TrackingRecord x = Toolbox::FindTracking(Directory(), "x");
  EXPECT_EQ(x.number.Get(), 2u);
  EXPECT_EQ(x.doneFlags.Get(), 4u);

  const TrackingRecord none = Toolbox::FindTracking(scratch_.At("MISSING") + "/", "x");
  EXPECT_EQ(none, TrackingRecord{});
  Toolbox::UpdateTracking(scratch_.At("MISSING") + "/", x);
  EXPECT_FALSE(std::filesystem::exists(scratch_.At("MISSING")));
}

// Eight processes look up the same twenty new names, each in its own
// order, and set a flag of their own on each. Every name ends up in the
// file exactly once, every process got the same number for it, and every
// record is whole.
TEST_F(TrackingFileTest, ProcessesLookingUpTheSameNewNamesAtOnce) {
  constexpr int kProcesses = 8;
  constexpr int kNames = 20;
  std::vector<std::string> names;
  for (int n = 0; n < kNames; ++n) names.push_back("C:\\AREA\\FILE" + std::to_string(n) + ".ZIP");
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    if (child == 0) {
      std::vector<std::string> mine = names;
      std::rotate(mine.begin(), mine.begin() + (p * 7) % kNames, mine.end());
      if (p % 2 == 1) std::reverse(mine.begin(), mine.end());
      std::ofstream result(scratch_.At("RESULT" + std::to_string(p)));
      for (const std::string& name : mine) {
        TrackingRecord record = Toolbox::FindTracking(Directory(), name);
        if (record.number.Get() == 0) _exit(1);
        record.doneFlags = static_cast<std::uint16_t>(record.doneFlags.Get() | (1u << p));
        Toolbox::UpdateTracking(Directory(), record);
        result << name << ' ' << record.number.Get() << '\n';
      }
      result.close();
      _exit(0);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  const std::string bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 10u * kNames);
  std::map<std::uint32_t, std::uint32_t> numberOfKey;
  for (int r = 0; r < kNames; ++r) {
    const std::string record = bytes.substr(10 * r, 10);
    std::uint32_t key = 0;
    std::uint32_t number = 0;
    for (int i = 3; i >= 0; --i) key = key << 8 | static_cast<std::uint8_t>(record[i]);
    for (int i = 7; i >= 4; --i) number = number << 8 | static_cast<std::uint8_t>(record[i]);
    EXPECT_EQ(number, static_cast<std::uint32_t>(r + 1));
    EXPECT_TRUE(numberOfKey.emplace(key, number).second) << "a name twice";
    EXPECT_EQ(static_cast<std::uint8_t>(record[9]), 0);  // only the processes' bits
  }
  for (const std::string& name : names) {
    ASSERT_TRUE(numberOfKey.count(Toolbox::Crc32OfName(name))) << name;
  }
  for (int p = 0; p < kProcesses; ++p) {
    std::ifstream result(scratch_.At("RESULT" + std::to_string(p)));
    std::string name;
    std::uint32_t number = 0;
    int lines = 0;
    while (result >> name >> number) {
      EXPECT_EQ(number, numberOfKey[Toolbox::Crc32OfName(name)]) << name;
      ++lines;
    }
    EXPECT_EQ(lines, kNames);
  }
}

}  // namespace
}  // namespace vyr::fileutil
