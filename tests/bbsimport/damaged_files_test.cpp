// Any bytes at all in a package's files: every reader ends, reads nothing
// outside its records (the sanitizer build checks that), and gives exactly
// one area per record begun, the last one cut short included.

#include <gtest/gtest.h>

#include <random>

#include "bbsimport/bbs_directory_fixture.hpp"

namespace vyr::bbsimport::testing {
namespace {

struct Package {
  BbsType type;
  const char* fileAreas;
  std::size_t fileLength;
  const char* msgAreas;
  std::size_t msgLength;
};

// Record lengths as the packages' tables give them.
constexpr Package kFixedRecordPackages[] = {
    {BbsType::RemoteAccess202, "FILES.RA", 168, "MESSAGES.RA", 224},
    {BbsType::SuperBbs117, "FLSEARCH.BBS", 253, "BOARDS.BBS", 70},
    {BbsType::QuickBbs276, "FILECFG.DAT", 234, "MSGCFG.DAT", 148},
    {BbsType::RemoteAccess250, "FILES.RA", 168, "MESSAGES.RA", 224},
    {BbsType::RemoteAccess111, "FILES.RA", 126, "MESSAGES.RA", 128},
    {BbsType::QuickBbs285Hudson, "FILECFG.DAT", 234, "MSGCFG.DAT", 148},
    {BbsType::QuickBbs285GoldBase, "FILECFG.DAT", 234, "MSGCFG.DAT", 148},
    {BbsType::Concord001, "FAREAS.DAT", 391, "MAREAS.DAT", 344},
    {BbsType::ProBoard216, "FILECFG.PRO", 266, "MESSAGES.PB", 500},
    {BbsType::LoraBbs240, "SYSFILE.DAT", 640, "SYSMSG.DAT", 512},
    {BbsType::LoraBbs299, "FILE.DAT", 738, "MSG.DAT", 755},
    {BbsType::EzyCom, "FILES.EZY", 128, "MESSAGES.EZY", 272},
    {BbsType::Telegard302, "FAREAS.DAT", 411, "MAREAS.DAT", 380},
    {BbsType::Telegard309, "FAREAS.DAT", 411, "MAREAS.DAT", 380},
};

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
  for (const Package& package : kFixedRecordPackages) {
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
