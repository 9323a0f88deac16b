// The two imports on a real configuration: the product's area files checked
// byte by byte at the offsets of their record layouts after merging the
// areas of a BBS package into them.

#include "bbsimport/import_drivers.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "bbsimport/bbs_directory_fixture.hpp"
#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "support/file_size_limit.hpp"

namespace vyr::bbsimport::testing {
namespace {

using vyr::testing::ReadBytes;
using vyr::testing::WriteBytes;

constexpr std::size_t kFileArea = 653;
constexpr std::size_t kMsgArea = 459;
// 30 November 1997 12:34:56 as the file systems pack it.
constexpr std::uint16_t kStampDate = (17 << 9) | (11 << 5) | 30;
constexpr std::uint16_t kStampTime = (12 << 11) | (34 << 5) | 28;

class ImportDrivers : public BbsDirectoryTest {
 protected:
  ImportDrivers() : console_(backend_), configuration_(console_) {
    configuration_.SetExitHandler([](int code) { ADD_FAILURE() << "program ended: " << code; });
    EXPECT_TRUE(configuration_.CreateConfiguration());
    configuration_.CloseConfigFile(config::ConfigFile::MainFile);
  }
  void UseBbs(BbsType type) {
    configuration_.mainRecord.bbsType = Code(type);
    configuration_.mainRecord.bbsDirectory.Set(bbsDirectory_);
    configuration_.mainRecord.workDirectory.Set(workDirectory_);
  }
  void WriteStampedBbsFile(const std::string& name, const std::string& bytes) {
    WriteBbsFile(name, bytes);
    auto file = platform::File::Open(bbsDirectory_ + name, "r+b", platform::Share::DenyNone);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->SetTimeStamp({kStampDate, kStampTime}));
  }
  // A product file area as an earlier import and the operator left it.
  static RecordBytes OldFileArea(int n, std::uint16_t deleted) {
    const std::string dir = "C:\\OLD" + std::to_string(n) + "\\";
    return std::move(RecordBytes(kFileArea)
                         .Field(0, "Old area " + std::to_string(n), 41)
                         .U32(41, 0x11111111)
                         .Field(45, "OLDTAG", 16)
                         .U32(123, 50)
                         .U16(127, 2)
                         .U16(129, static_cast<std::uint16_t>(30 + n))  // age of old files
                         .U16(135, 2)                                   // sort method
                         .U16(139, 0x0007)  // CD-ROM, password, move old files
                         .U16(145, deleted)
                         .U16(147, static_cast<std::uint16_t>(10 + n))
                         .U16(163, 1)  // re-archive
                         .Field(195, dir, 129)
                         .Field(324, dir + "FILES.BBS", 329));
  }
  static RecordBytes Defaults() {
    return std::move(RecordBytes(kFileArea)
                         .Field(0, "DEFAULTS FOR NEW AREAS", 41)
                         .U32(123, 9)
                         .U16(129, 45)
                         .U16(139, 0x0004)
                         .U16(173, 1)  // import FILES.BBS
                         .Field(195, "C:\\DEF\\", 129)
                         .Field(324, "C:\\DEF\\FILES.BBS", 329));
  }

  console::HeadlessBackend backend_;
  console::ConsoleServices console_;
  vyr::testing::EnvironmentSetting vyr_{"VYR", std::nullopt};
  config::Configuration configuration_;
};

std::string RemoteAccessAreas() {
  return Records({RecordBytes(168)
                      .U16(0, 17)
                      .Pascal(4, "Games")
                      .U8(45, 0x08)
                      .Pascal(46, "FILES\\GAMES")
                      .U16(138, 100),
                  RecordBytes(168).Pascal(4, "Utils").Pascal(46, "UTILS").U8(91, 1).U16(138, 5)});
}

TEST_F(ImportDrivers, FewerBbsFileAreasUpdateInPlaceAndMarkTheSurplusDeleted) {
  UseBbs(BbsType::RemoteAccess250);
  WriteStampedBbsFile("FILES.RA", RemoteAccessAreas());
  // Area 2 was marked deleted by an earlier import and not packed away yet.
  WriteBytes("FILEAREA.VYR",
             Records({Defaults(), OldFileArea(1, 0), OldFileArea(2, 1), OldFileArea(3, 0)}));
  const std::string mainFile = ReadBytes("CONFIG.VYR");

  std::vector<std::tuple<int, AreaOutcome, int, std::string>> told;
  ImportOptions options;
  options.observer = [&](const AreaReport& report) {
    told.emplace_back(report.recordNumber, report.outcome, report.replacedNumber,
                      report.replacedName);
  };
  ASSERT_TRUE(ImportFileAreas(configuration_, options));

  // Replaced: name, tag and its check value, level, kind, the two flags,
  // deleted, number, directory and list (the defaults' list: the package
  // has none). Everything else of the area stays.
  const std::string expected = Records({
      Defaults(),
      OldFileArea(1, 0)
          .Field(0, "Games", 41)
          .U32(41, 0)
          .Field(45, "", 16)
          .U32(123, 100)
          .U16(127, 0)
          .U16(139, 0x0005)
          .U16(147, 17)
          .Field(195, bbsDirectory_ + "FILES\\GAMES\\", 129)
          .Field(324, "C:\\DEF\\FILES.BBS", 329),
      OldFileArea(2, 1)
          .Field(0, "Utils", 41)
          .U32(41, 0)
          .Field(45, "", 16)
          .U32(123, 5)
          .U16(127, 0)
          .U16(139, 0x0006)
          .U16(145, 0)  // the package has it again: live again
          .U16(147, 2)
          .Field(195, bbsDirectory_ + "UTILS\\", 129)
          .Field(324, "C:\\DEF\\FILES.BBS", 329),
      OldFileArea(3, 1),
  });
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), expected);
  EXPECT_EQ(configuration_.header.fileAreaDate.Get(), kStampDate);
  EXPECT_EQ(configuration_.header.fileAreaTime.Get(), kStampTime);
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), mainFile) << "the stamps are saved by the caller";
  // Merged by position: both records held areas of other numbers (11 and
  // 12), which Games (17) and Utils (2) replace with their settings.
  EXPECT_EQ(told, (std::vector<std::tuple<int, AreaOutcome, int, std::string>>{
                      {1, AreaOutcome::Replaced, 11, "Old area 1"},
                      {2, AreaOutcome::Replaced, 12, "Old area 2"},
                      {3, AreaOutcome::MarkedDeleted, 0, ""}}));
  // Imported again, each record holds the area of its own number: kept.
  told.clear();
  ASSERT_TRUE(ImportFileAreas(configuration_, options));
  EXPECT_EQ(told, (std::vector<std::tuple<int, AreaOutcome, int, std::string>>{
                      {1, AreaOutcome::Kept, 0, ""},
                      {2, AreaOutcome::Kept, 0, ""},
                      {3, AreaOutcome::MarkedDeleted, 0, ""}}));
}

TEST_F(ImportDrivers, MoreBbsFileAreasAreAppendedOnTheDefaults) {
  UseBbs(BbsType::RemoteAccess250);
  WriteStampedBbsFile("FILES.RA", RemoteAccessAreas());
  WriteBytes("FILEAREA.VYR", Records({Defaults(), OldFileArea(1, 0)}));
  ASSERT_TRUE(ImportFileAreas(configuration_));
  const std::string appended = RecordBytes(Defaults().Bytes())
                                   .Field(0, "Utils", 41)
                                   .U32(123, 5)
                                   .U16(139, 0x0006)
                                   .U16(147, 2)
                                   .Field(195, bbsDirectory_ + "UTILS\\", 129);
  const std::string bytes = ReadBytes("FILEAREA.VYR");
  ASSERT_EQ(bytes.size(), 3 * kFileArea);
  EXPECT_EQ(bytes.substr(2 * kFileArea), appended);
  EXPECT_EQ(bytes.substr(kFileArea, 41), std::string("Games") + std::string(36, '\0'));
}

// The records go to the file in large pieces, the last of them when it is
// closed: a disk that fills up then still fails the import, and the
// stamps, which would tell that the areas are up to date, are not stored.
TEST_F(ImportDrivers, AnAreaFileThatCannotBeWrittenWholeFailsTheImport) {
  UseBbs(BbsType::RemoteAccess250);
  WriteStampedBbsFile("FILES.RA", RemoteAccessAreas());
  WriteBytes("FILEAREA.VYR", Records({Defaults(), OldFileArea(1, 0)}));
  {
    const vyr::testing::FileSizeLimit full(2 * kFileArea);
    EXPECT_FALSE(ImportFileAreas(configuration_));
  }
  EXPECT_EQ(configuration_.header.fileAreaDate.Get(), 0);
  EXPECT_EQ(configuration_.header.fileAreaTime.Get(), 0);
  // Run again with room, it completes.
  ASSERT_TRUE(ImportFileAreas(configuration_));
  EXPECT_EQ(ReadBytes("FILEAREA.VYR").size(), 3 * kFileArea);
  EXPECT_EQ(configuration_.header.fileAreaDate.Get(), kStampDate);
}

TEST_F(ImportDrivers, ABbsWithoutFileAreasMarksEveryAreaDeletedAndStillStoresTheStamps) {
  UseBbs(BbsType::RemoteAccess250);
  WriteStampedBbsFile("FILES.RA", "");
  WriteBytes("FILEAREA.VYR", Records({Defaults(), OldFileArea(1, 0), OldFileArea(2, 0)}));
  ASSERT_TRUE(ImportFileAreas(configuration_));
  EXPECT_EQ(ReadBytes("FILEAREA.VYR"), Records({Defaults(), OldFileArea(1, 1), OldFileArea(2, 1)}));
  EXPECT_EQ(configuration_.header.fileAreaDate.Get(), kStampDate);
}

TEST_F(ImportDrivers, AMissingBbsFileChangesNothing) {
  for (BbsType type : {BbsType::RemoteAccess250, BbsType::Maximus301, BbsType::EzyCom}) {
    UseBbs(type);
    WriteBytes("FILEAREA.VYR", Records({Defaults(), OldFileArea(1, 0)}));
    WriteBytes("MSGAREA.VYR", RecordBytes(kMsgArea).Field(0, "Mail", 41));
    std::string messages;
    ImportOptions options;
    options.messages = [&](std::string_view text, int level) {
      if (level == -1) messages.append(text).append("\n");
    };
    EXPECT_FALSE(ImportFileAreas(configuration_, options));
    EXPECT_FALSE(ImportMsgAreas(configuration_, options));
    EXPECT_EQ(ReadBytes("FILEAREA.VYR"), Records({Defaults(), OldFileArea(1, 0)}));
    EXPECT_EQ(ReadBytes("MSGAREA.VYR"), RecordBytes(kMsgArea).Field(0, "Mail", 41).Bytes());
    EXPECT_EQ(configuration_.header.fileAreaDate.Get(), 0);
    EXPECT_EQ(configuration_.header.msgAreaDate.Get(), 0);
    EXPECT_NE(messages.find("! Unable to open '" + bbsDirectory_), std::string::npos) << messages;
  }
}

// A FIFO or a device where the package's file should be would wait for a
// writer, read as empty (every area marked deleted) or never end: refused,
// with the file and the reason, and nothing changes.
TEST_F(ImportDrivers, AFifoOrADeviceInThePackagesPlaceChangesNothing) {
  struct Case {
    BbsType type;
    const char* special;  // the file that is no regular file
    bool device;          // a link to an endless device, else a FIFO
  } cases[] = {
      {BbsType::RemoteAccess250, "FILES.RA", false}, {BbsType::RemoteAccess250, "FILES.RA", true},
      {BbsType::EzyCom, "FILEPATH.EZY", false},      {BbsType::Maximus202, "FILEAREA.CTL", false},
      {BbsType::Telegard309, "FAREAS.DAT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.special) + (c.device ? " device" : " FIFO"));
    std::filesystem::remove_all(HostPath("BBS"));
    std::filesystem::create_directory(HostPath("BBS"));
    WriteBbsFile("FILES.EZY", RecordBytes(128).Pascal(0, "Ezy"));
    if (c.device) {
      std::filesystem::create_symlink("/dev/zero", HostPath("BBS/" + std::string(c.special)));
    } else {
      ASSERT_EQ(mkfifo(HostPath("BBS/" + std::string(c.special)).c_str(), 0600), 0);
    }
    UseBbs(c.type);
    WriteBytes("FILEAREA.VYR", Records({Defaults(), OldFileArea(1, 0)}));
    std::string messages;
    ImportOptions options;
    options.messages = [&](std::string_view text, int level) {
      if (level == -1) messages.append(text);
    };
    EXPECT_FALSE(ImportFileAreas(configuration_, options));
    EXPECT_EQ(ReadBytes("FILEAREA.VYR"), Records({Defaults(), OldFileArea(1, 0)}));
    EXPECT_EQ(configuration_.header.fileAreaDate.Get(), 0);
    EXPECT_EQ(messages,
              "! Unable to open '" + bbsDirectory_ + c.special + "' - (not a regular file)");
  }
}

// Files the package may lack are passed over when they are no regular
// files, as when they are missing: Concord's record lengths and an include.
TEST_F(ImportDrivers, AFifoWhereAnOptionalFileShouldBeIsPassedOver) {
  ASSERT_EQ(mkfifo(HostPath("BBS/CONFIG.DAT").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(HostPath("BBS/MORE.CTL").c_str(), 0600), 0);
  UseBbs(BbsType::Concord001);
  WriteBytes("FILEAREA.VYR", Defaults());
  WriteStampedBbsFile("FAREAS.DAT", std::string(2 * 391, '\0'));
  ASSERT_TRUE(ImportFileAreas(configuration_));
  EXPECT_EQ(ReadBytes("FILEAREA.VYR").size(), 3 * kFileArea) << "391-byte records";
  UseBbs(BbsType::Maximus301);
  WriteStampedBbsFile("MSGAREA.CTL", "Include more.ctl\r\nMsgArea 1\r\nEnd MsgArea\r\n");
  WriteBytes("MSGAREA.VYR", "");
  ASSERT_TRUE(ImportMsgAreas(configuration_));
  EXPECT_EQ(configuration_.RecordCount(config::ConfigFile::MsgAreasFile), 1);
}

RecordBytes OldMsgArea(int n, std::uint16_t deleted) {
  return std::move(RecordBytes(kMsgArea)
                       .Field(0, "Old mail " + std::to_string(n), 41)
                       .U8(41, 0x5A)  // reserved bytes stay
                       .U16(122, 1)
                       .U16(124, 0)
                       .U16(126, static_cast<std::uint16_t>(n + 20))
                       .U16(128, deleted)
                       .Field(130, "C:\\OLDMSG\\", 329));
}

TEST_F(ImportDrivers, MessageAreasMergeAndTheCountBecomesTheNumberRead) {
  UseBbs(BbsType::EzyCom);
  WriteStampedBbsFile("MESSAGES.EZY",
                      Records({RecordBytes(272).Pascal(0, "Ezy one").U16(131, 44),
                               RecordBytes(272).Pascal(0, "Ezy two").U16(131, 45)}));
  WriteBytes("MSGAREA.VYR", Records({OldMsgArea(1, 1), OldMsgArea(2, 0), OldMsgArea(3, 0)}));
  ASSERT_TRUE(ImportMsgAreas(configuration_));
  // An EzyCom area has no path: the empty path is found as the BBS directory.
  EXPECT_EQ(ReadBytes("MSGAREA.VYR"), Records({OldMsgArea(1, 1)
                                                   .Field(0, "Ezy one", 41)
                                                   .U16(122, 44)
                                                   .U16(124, 5)
                                                   .U16(126, 1)
                                                   .U16(128, 0)
                                                   .Field(130, bbsDirectory_, 329),
                                               OldMsgArea(2, 0)
                                                   .Field(0, "Ezy two", 41)
                                                   .U16(122, 45)
                                                   .U16(124, 5)
                                                   .U16(126, 2)
                                                   .Field(130, bbsDirectory_, 329),
                                               OldMsgArea(3, 1)}));
  EXPECT_EQ(configuration_.RecordCount(config::ConfigFile::MsgAreasFile), 2);
  EXPECT_EQ(configuration_.header.msgAreaDate.Get(), kStampDate);
  EXPECT_EQ(configuration_.header.msgAreaTime.Get(), kStampTime);
}

// An area found again under its own number is "changed" with each field
// that changed, old and new (a code with its name), or kept. A dry run
// tells the same and leaves the file, its count and the stamps alone.
TEST_F(ImportDrivers, ChangedFieldsAreToldAndADryRunWritesNothing) {
  UseBbs(BbsType::RemoteAccess250);
  // MESSAGES.RA (224 bytes): board 21 as before but a JAM area now (bit 7
  // of the attributes at 47) with a new name, level and path; board 22 as
  // it was imported before.
  WriteStampedBbsFile("MESSAGES.RA",
                      Records({RecordBytes(224)
                                   .U16(0, 21)
                                   .Pascal(4, "New mail")
                                   .U8(47, 0x80)
                                   .U16(52, 7)
                                   .Pascal(145, "C:\\JAM\\NEW"),
                               RecordBytes(224).U16(0, 22).Pascal(4, "Old mail 2").U16(52, 1)}));
  const std::string before = Records(
      {OldMsgArea(1, 0), OldMsgArea(2, 0).Field(130, bbsDirectory_, 329), OldMsgArea(3, 0)});
  WriteBytes("MSGAREA.VYR", before);
  struct Told {
    AreaOutcome outcome;
    std::vector<std::tuple<std::string, std::string, std::string>> changes;
    bool operator==(const Told&) const = default;
  };
  std::vector<Told> told;
  ImportOptions options;
  options.observer = [&](const AreaReport& report) {
    Told entry{report.outcome, {}};
    for (const FieldChange& change : report.changes) {
      entry.changes.emplace_back(change.field, change.before, change.after);
    }
    told.push_back(entry);
  };
  const std::vector<Told> expected = {
      {AreaOutcome::Changed,
       {{"name", "Old mail 1", "New mail"},
        {"security", "1", "7"},
        {"baseType", "0 (Hudson)", "1 (JAM)"},
        {"path", "C:\\OLDMSG\\", "C:\\JAM\\NEW"}}},
      {AreaOutcome::Kept, {}},
      {AreaOutcome::MarkedDeleted, {}},
  };
  for (const bool dryRun : {true, false}) {
    SCOPED_TRACE(dryRun ? "dry run" : "import");
    told.clear();
    options.dryRun = dryRun;
    configuration_.header.msgAreaDate = 0;
    ASSERT_TRUE(ImportMsgAreas(configuration_, options));
    EXPECT_EQ(told, expected);
    EXPECT_EQ(configuration_.header.msgAreaDate.Get(), dryRun ? 0 : kStampDate);
    if (dryRun) {
      EXPECT_EQ(ReadBytes("MSGAREA.VYR"), before);
    }
  }
  EXPECT_EQ(ReadBytes("MSGAREA.VYR"),
            Records({OldMsgArea(1, 0)
                         .Field(0, "New mail", 41)
                         .U16(122, 7)
                         .U16(124, 1)
                         .Field(130, "C:\\JAM\\NEW", 329),
                     OldMsgArea(2, 0).Field(130, bbsDirectory_, 329), OldMsgArea(3, 1)}));
}

TEST_F(ImportDrivers, NewMessageAreasAreAppendedWhole) {
  UseBbs(BbsType::Telegard302);
  WriteStampedBbsFile("MAREAS.DAT", Records({RecordBytes(380)
                                                 .Pascal(0, "First")
                                                 .Pascal(41, "C:\\TG\\")
                                                 .Pascal(82, "FIRST")
                                                 .U8(270, 1),
                                             RecordBytes(380)
                                                 .Pascal(0, "Second")
                                                 .Pascal(41, "C:\\TG\\")
                                                 .Pascal(82, "SECOND")
                                                 .U8(270, 2)}));
  // A new message-area file starts with one all-zero record: the first area
  // goes there, and is told as new like the one appended after it.
  std::vector<AreaOutcome> told;
  ImportOptions options;
  options.observer = [&](const AreaReport& report) { told.push_back(report.outcome); };
  ASSERT_TRUE(ImportMsgAreas(configuration_, options));
  EXPECT_EQ(told, (std::vector<AreaOutcome>{AreaOutcome::Added, AreaOutcome::Added}));
  EXPECT_EQ(ReadBytes("MSGAREA.VYR"), Records({RecordBytes(kMsgArea)
                                                   .Field(0, "First", 41)
                                                   .U16(122, 65535)
                                                   .U16(124, 1)
                                                   .U16(126, 1)
                                                   .Field(130, "C:\\TG\\FIRST", 329),
                                               RecordBytes(kMsgArea)
                                                   .Field(0, "Second", 41)
                                                   .U16(122, 65535)
                                                   .U16(124, 3)
                                                   .U16(126, 2)
                                                   .Field(130, "C:\\TG\\SECOND", 329)}));
}

// Every package version gives its areas to both imports.
TEST_F(ImportDrivers, EverySixteenPackageVersionsImport) {
  for (const FixedRecordPackage& package : kFixedRecordPackages) {
    SCOPED_TRACE(Code(package.type));
    UseBbs(package.type);
    WriteBytes("FILEAREA.VYR", Defaults());
    WriteBytes("MSGAREA.VYR", "");
    WriteStampedBbsFile(package.fileAreas,
                        std::string(3 * package.fileLength, '\0'));  // three unused areas
    WriteBbsFile("FILEPATH.EZY", "");
    WriteStampedBbsFile(package.msgAreas, std::string(2 * package.msgLength, '\0'));
    ASSERT_TRUE(ImportFileAreas(configuration_));
    ASSERT_TRUE(ImportMsgAreas(configuration_));
    // Unused records are imported in place, with empty names, numbered by position.
    const std::string fileAreas = ReadBytes("FILEAREA.VYR");
    ASSERT_EQ(fileAreas.size(), 4 * kFileArea);
    EXPECT_EQ(fileAreas[2 * kFileArea], '\0');
    EXPECT_EQ(fileAreas[2 * kFileArea + 147], 2);
    const std::string msgAreas = ReadBytes("MSGAREA.VYR");
    ASSERT_EQ(msgAreas.size(), 2 * kMsgArea);
    EXPECT_EQ(msgAreas[kMsgArea], '\0');
    EXPECT_EQ(msgAreas[kMsgArea + 126], 2);
  }
  for (BbsType type : {BbsType::Maximus202, BbsType::Maximus301}) {
    SCOPED_TRACE(Code(type));
    UseBbs(type);
    WriteBytes("FILEAREA.VYR", Defaults());
    WriteBytes("MSGAREA.VYR", "");
    WriteStampedBbsFile("FILEAREA.CTL", "FileArea 1\r\nEnd FileArea\r\nFileArea 2\r\n");
    WriteStampedBbsFile("MSGAREA.CTL", "MsgArea 1\r\nEnd MsgArea\r\n");
    ASSERT_TRUE(ImportFileAreas(configuration_));
    ASSERT_TRUE(ImportMsgAreas(configuration_));
    EXPECT_EQ(ReadBytes("FILEAREA.VYR").size(), 3 * kFileArea);
    EXPECT_EQ(ReadBytes("MSGAREA.VYR").size(), 1 * kMsgArea);
    EXPECT_EQ(configuration_.header.fileAreaDate.Get(), kStampDate);
  }
}

// The import only reads the package's files: read-only files in a
// directory nobody may write still give every package's areas.
TEST_F(ImportDrivers, ReadOnlyBbsFilesImport) {
  const auto readOnly = [&](const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      ASSERT_EQ(chmod(HostPath("BBS/" + name).c_str(), 0444), 0) << name;
    }
    ASSERT_EQ(chmod(HostPath("BBS").c_str(), 0555), 0);
  };
  const auto writable = [&] { ASSERT_EQ(chmod(HostPath("BBS").c_str(), 0755), 0); };
  for (const FixedRecordPackage& package : kFixedRecordPackages) {
    SCOPED_TRACE(Code(package.type));
    writable();
    std::filesystem::remove_all(HostPath("BBS"));
    std::filesystem::create_directory(HostPath("BBS"));
    UseBbs(package.type);
    WriteBytes("FILEAREA.VYR", Defaults());
    WriteBytes("MSGAREA.VYR", "");
    WriteBbsFile(package.fileAreas, std::string(2 * package.fileLength, '\0'));
    WriteBbsFile("FILEPATH.EZY", std::string(512, '\0'));
    WriteBbsFile(package.msgAreas, std::string(package.msgLength, '\0'));
    readOnly({package.fileAreas, package.msgAreas, "FILEPATH.EZY"});
    EXPECT_TRUE(ImportFileAreas(configuration_,
                                {[](std::string_view line, int) { ADD_FAILURE() << line; }, {}}));
    EXPECT_TRUE(ImportMsgAreas(configuration_));
    EXPECT_EQ(ReadBytes("FILEAREA.VYR").size(), 3 * kFileArea);
    EXPECT_EQ(ReadBytes("MSGAREA.VYR").size(), 1 * kMsgArea);
  }
  for (BbsType type : {BbsType::Maximus202, BbsType::Maximus301}) {
    SCOPED_TRACE(Code(type));
    writable();
    UseBbs(type);
    WriteBytes("FILEAREA.VYR", Defaults());
    WriteBytes("MSGAREA.VYR", "");
    WriteBbsFile("FILEAREA.CTL", "FileArea 1\r\nEnd FileArea\r\nInclude more.ctl\r\n");
    WriteBbsFile("MORE.CTL", "FileArea 2\r\nEnd FileArea\r\n");
    WriteBbsFile("MSGAREA.CTL", "MsgArea 1\r\nEnd MsgArea\r\n");
    readOnly({"FILEAREA.CTL", "MORE.CTL", "MSGAREA.CTL"});
    EXPECT_TRUE(ImportFileAreas(configuration_));
    EXPECT_TRUE(ImportMsgAreas(configuration_));
    EXPECT_EQ(ReadBytes("FILEAREA.VYR").size(), 3 * kFileArea);
    EXPECT_EQ(ReadBytes("MSGAREA.VYR").size(), 1 * kMsgArea);
  }
}

}  // namespace
}  // namespace vyr::bbsimport::testing
