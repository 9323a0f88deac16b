// Any bytes at all in a package's files: every reader ends, reads nothing
// outside its records (the sanitizer build checks that), and gives exactly
// one area per record begun, the last one cut short included.

#include <gtest/gtest.h>

#include <random>

#include "bbsimport/bbs_directory_fixture.hpp"

namespace vyr::bbsimport::testing {
namespace {

class DamagedFiles : public BbsDirectoryTest {
 protected:
  std::string RandomBytes(std::size_t count) {
    std::string bytes(count, '\0');
    for (char& c : bytes) c = static_cast<char>(random_() & 0xFF);
    return bytes;
  }
  std::mt19937 random_{20261218};
};

TEST_F(DamagedFiles, EveryReaderGivesOneAreaPerRecordBegun) {
  for (const FixedRecordPackage& package : kFixedRecordPackages) {
    SCOPED_TRACE(Code(package.type));
    for (const std::size_t records : {1, 3}) {
      for (const std::size_t extra : {std::size_t{0}, std::size_t{1}, package.fileLength / 2}) {
        const std::size_t fileBytes = records * package.fileLength + extra;
        const std::size_t msgBytes = records * package.msgLength + extra % package.msgLength;
        WriteBbsFile(package.fileAreas, RandomBytes(fileBytes));
        WriteBbsFile(package.msgAreas, RandomBytes(msgBytes));
        WriteBbsFile("FILEPATH.EZY", RandomBytes(3 * 256 + 17));
        WriteBbsFile("CONFIG.DAT", RandomBytes(5));  // too short to hold Concord's lengths
        const std::size_t expectedFiles = records + (extra > 0 ? 1 : 0);
        const std::size_t expectedMsgs = records + (extra % package.msgLength > 0 ? 1 : 0);
        EXPECT_EQ(ReadFileAreas(package.type).size(), expectedFiles) << fileBytes;
        EXPECT_EQ(ReadMsgAreas(package.type).size(), expectedMsgs) << msgBytes;
      }
    }
  }
}

// Concord's own configuration may give any length; a short one reads its
// records with the rest of the layout as zero.
TEST_F(DamagedFiles, ConcordRecordsOfAnyLength) {
  for (const int length : {1, 7, 390, 392, 65535}) {
    SCOPED_TRACE(length);
    const auto word = static_cast<std::uint16_t>(length);
    WriteBbsFile("CONFIG.DAT", RecordBytes(18).U16(14, word).U16(16, word));
    WriteBbsFile("FAREAS.DAT", RandomBytes(3 * std::size_t{word}));
    WriteBbsFile("MAREAS.DAT", RandomBytes(2 * std::size_t{word}));
    EXPECT_EQ(ReadFileAreas(BbsType::Concord001).size(), 3u);
    EXPECT_EQ(ReadMsgAreas(BbsType::Concord001).size(), 2u);
  }
}

TEST_F(DamagedFiles, ControlFilesOfAnyBytesEnd) {
  for (BbsType type : {BbsType::Maximus202, BbsType::Maximus301}) {
    for (int round = 0; round < 5; ++round) {
      std::string text = RandomBytes(3000);
      text += "\nFileArea x\nMsgArea y\nInclude FILEAREA.CTL\n";
      WriteBbsFile("FILEAREA.CTL", text);
      WriteBbsFile("MSGAREA.CTL", text);
      EXPECT_LE(ReadFileAreas(type).size(), 3000u);
      EXPECT_LE(ReadMsgAreas(type).size(), 3000u);
    }
  }
}

}  // namespace
}  // namespace vyr::bbsimport::testing
