// vyrutil's import commands run as real processes on a configuration and a
// BBS directory on disk: the record files checked byte by byte after each run.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>

#include "bbsimport/bbs_directory_fixture.hpp"
#include "config/configuration.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "support/child_process.hpp"

namespace vyr::bbsimport::testing {
namespace {

using vyr::testing::ChildOptions;
using vyr::testing::ChildResult;
using vyr::testing::ReadBytes;
using vyr::testing::RunChild;
using vyr::testing::WriteBytes;

constexpr std::size_t kFileArea = 653;
constexpr std::size_t kMsgArea = 459;
constexpr std::size_t kHeader = 118;

class VyrutilImport : public BbsDirectoryTest {
 protected:
  VyrutilImport() { std::filesystem::create_directory(HostPath("CFG")); }

  // A new configuration in CFG for a package, made with the library.
  void Configure(BbsType type) {
    console::HeadlessBackend backend;
    console::ConsoleServices console(backend);
    vyr::testing::EnvironmentSetting vyr("VYR", ProductPath(HostPath("CFG")));
    config::Configuration configuration(console);
    ASSERT_TRUE(configuration.CreateConfiguration());
    configuration.mainRecord.bbsType = Code(type);
    configuration.mainRecord.bbsDirectory.Set(bbsDirectory_);
    configuration.mainRecord.workDirectory.Set(workDirectory_);
    ASSERT_TRUE(configuration.SaveConfiguration());
    std::filesystem::current_path(scratch_.Root());
  }
  ChildResult Vyrutil(const std::vector<std::string>& arguments) {
    ChildOptions options;
    options.directory = HostPath("CFG");
    options.environment = std::vector<std::string>{"PATH=/usr/bin:/bin"};
    options.separateErrors = true;
    return RunChild(VYR_TEST_VYRUTIL, arguments, options);
  }
  std::string Config(const std::string& name) const { return ReadBytes(HostPath("CFG/" + name)); }
  void StampBbsFile(const std::string& name, std::uint16_t date, std::uint16_t time) {
    auto file = platform::File::Open(bbsDirectory_ + name, "r+b", platform::Share::DenyNone);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->SetTimeStamp({date, time}));
  }
};

// RemoteAccess 2.50 file areas numbered 1..count, named "Area n".
std::string RemoteAccessFileAreas(int count) {
  std::string bytes;
  for (int n = 1; n <= count; ++n) {
    bytes += RecordBytes(168)
                 .U16(0, static_cast<std::uint16_t>(n))
                 .Pascal(4, "Area " + std::to_string(n))
                 .Pascal(46, "AREA" + std::to_string(n))
                 .U16(138, static_cast<std::uint16_t>(10 * n))
                 .Bytes();
  }
  return bytes;
}

// What the import writes for RemoteAccess area n, on the all-zero defaults record.
std::string ImportedFileArea(const std::string& bbsDirectory, int n, std::uint16_t deleted) {
  return RecordBytes(kFileArea)
      .Field(0, "Area " + std::to_string(n), 41)
      .U32(123, static_cast<std::uint32_t>(10 * n))
      .U16(145, deleted)
      .U16(147, static_cast<std::uint16_t>(n))
      .Field(195, bbsDirectory + "AREA" + std::to_string(n) + "\\", 129);
}

std::uint16_t Le16At(const std::string& bytes, std::size_t offset) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[offset]) |
                                    static_cast<unsigned char>(bytes[offset + 1]) << 8);
}

TEST_F(VyrutilImport, FewerThenMoreAreasAcrossRuns) {
  Configure(BbsType::RemoteAccess250);
  WriteBbsFile("FILES.RA", RemoteAccessFileAreas(3));
  StampBbsFile("FILES.RA", (17 << 9) | (11 << 5) | 30, (12 << 11) | (34 << 5) | 28);
  ChildResult run = Vyrutil({"import", "files"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string zero(kFileArea, '\0');
  EXPECT_EQ(Config("FILEAREA.VYR"), Records({zero, ImportedFileArea(bbsDirectory_, 1, 0),
                                             ImportedFileArea(bbsDirectory_, 2, 0),
                                             ImportedFileArea(bbsDirectory_, 3, 0)}));
  EXPECT_NE(run.output.find("    3     3  Area 3"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("0 kept, 0 changed, 0 replaced, 3 new, 0 marked deleted"),
            std::string::npos)
      << run.output;
  // The stamps of FILES.RA are in the saved header.
  const std::string main = Config("CONFIG.VYR");
  EXPECT_EQ(Le16At(main, 10), (12 << 11) | (34 << 5) | 28);
  EXPECT_EQ(Le16At(main, 12), (17 << 9) | (11 << 5) | 30);
  WriteBbsFile("MESSAGES.RA", "");
  run = Vyrutil({"outdated"});
  EXPECT_EQ(run.exitCode, 3) << "the message areas were never imported: " << run.output;
  EXPECT_NE(run.output.find("File areas: unchanged"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("Message areas: changed"), std::string::npos) << run.output;
  ASSERT_EQ(Vyrutil({"import", "messages"}).exitCode, 0);
  run = Vyrutil({"outdated"});
  EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;

  // Fewer areas: the surplus one is marked deleted.
  WriteBbsFile("FILES.RA", RemoteAccessFileAreas(2));
  run = Vyrutil({"import", "files"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(Config("FILEAREA.VYR"), Records({zero, ImportedFileArea(bbsDirectory_, 1, 0),
                                             ImportedFileArea(bbsDirectory_, 2, 0),
                                             ImportedFileArea(bbsDirectory_, 3, 1)}));
  EXPECT_NE(run.output.find("marked deleted"), std::string::npos) << run.output;

  // More again: the deleted area is live again and a new one is appended.
  WriteBbsFile("FILES.RA", RemoteAccessFileAreas(4));
  run = Vyrutil({"import", "files"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(
      Config("FILEAREA.VYR"),
      Records({zero, ImportedFileArea(bbsDirectory_, 1, 0), ImportedFileArea(bbsDirectory_, 2, 0),
               ImportedFileArea(bbsDirectory_, 3, 0), ImportedFileArea(bbsDirectory_, 4, 0)}));

  // Fewer and packed: the deleted area is gone from the file.
  WriteBbsFile("FILES.RA", RemoteAccessFileAreas(1));
  run = Vyrutil({"import", "files", "--pack"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(Config("FILEAREA.VYR"), Records({zero, ImportedFileArea(bbsDirectory_, 1, 0)}));
}

// A RemoteAccess 2.50 file area: number, name, attributes (bit 3 on a
// CD-ROM), download directory and level at their offsets in FILES.RA.
std::string RemoteAccessFileArea(int number, const std::string& name, std::uint8_t attributes,
                                 const std::string& directory, std::uint16_t level) {
  return RecordBytes(168)
      .U16(0, static_cast<std::uint16_t>(number))
      .Pascal(4, name)
      .U8(45, attributes)
      .Pascal(46, directory)
      .U16(138, level)
      .Bytes();
}

// Every file below a directory with its bytes, to see that nothing changed.
std::map<std::string, std::string> Tree(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    files[entry.path().string()] = entry.is_regular_file() ? ReadBytes(entry.path()) : "<dir>";
  }
  return files;
}

// "kept" only when nothing changed: an area of the same number whose name,
// directory, level and flags the package changed says each, old and new.
// A dry run prints the same report and writes nothing at all.
TEST_F(VyrutilImport, ReportSaysWhatChangedAndADryRunWritesNothing) {
  Configure(BbsType::RemoteAccess250);
  WriteBbsFile("FILES.RA", RemoteAccessFileArea(3, "Games", 0, "GAMES", 20) +
                               RemoteAccessFileArea(5, "Utilities", 0, "UTILS", 10));
  // Nothing there yet: the dry run tells every area new and makes no file.
  const auto before = Tree(scratch_.Root());
  ChildResult dry = Vyrutil({"import", "files", "--dry-run"});
  ASSERT_EQ(dry.exitCode, 0) << dry.errors;
  EXPECT_EQ(dry.output,
            "    1     3  Games                                     new\n"
            "    2     5  Utilities                                 new\n"
            "File areas of RemoteAccess 2.50 (dry run, nothing written): 0 kept, 0 changed, "
            "0 replaced, 2 new, 0 marked deleted\n");
  EXPECT_EQ(dry.errors, "");
  EXPECT_EQ(Tree(scratch_.Root()), before);
  ASSERT_EQ(Vyrutil({"import", "files"}).exitCode, 0);

  WriteBbsFile("FILES.RA", RemoteAccessFileArea(3, "Misc files", 0x08, "MISC", 30) +
                               RemoteAccessFileArea(5, "Utilities", 0, "UTILS", 10));
  const std::string changed =
      "    1     3  Misc files                                changed: name Games -> Misc files, "
      "security 20 -> 30, flags 0 -> 1 (On CD-ROM), downloadDirectory " +
      bbsDirectory_ + "GAMES\\ -> " + bbsDirectory_ + "MISC\\\n" +
      "    2     5  Utilities                                 kept\n";
  const auto imported = Tree(scratch_.Root());
  dry = Vyrutil({"import", "files", "--dry-run"});
  ASSERT_EQ(dry.exitCode, 0) << dry.errors;
  EXPECT_EQ(dry.output, changed +
                            "File areas of RemoteAccess 2.50 (dry run, nothing written): 1 kept, "
                            "1 changed, 0 replaced, 0 new, 0 marked deleted\n");
  EXPECT_EQ(Tree(scratch_.Root()), imported);

  const ChildResult run = Vyrutil({"import", "files"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, changed +
                            "File areas of RemoteAccess 2.50: 1 kept, 1 changed, 0 replaced, "
                            "0 new, 0 marked deleted\n");
  // The same import once more: nothing left to change.
  const ChildResult again = Vyrutil({"import", "files"});
  EXPECT_NE(again.output.find("    1     3  Misc files                                kept\n"),
            std::string::npos)
      << again.output;
  EXPECT_EQ(Vyrutil({"import", "files", "--dry-run", "--pack"}).exitCode, 2);
}

// A text of the package longer than the product's field is cut as before,
// and the report names the area and the field.
TEST_F(VyrutilImport, ValuesCutToTheirFieldAreWarnings) {
  Configure(BbsType::EzyCom);
  // FILES.EZY (128 bytes): name, its FILEPATH.EZY record; FILEPATH.EZY (256
  // bytes): a download directory whose length byte says 200 characters.
  const std::string directory = "C:\\" + std::string(197, 'D');
  WriteBbsFile("FILES.EZY", RecordBytes(128).Pascal(0, "Files").U16(41, 1).Bytes());
  WriteBbsFile("FILEPATH.EZY", RecordBytes(256).Pascal(0, directory, 200).Bytes());
  // MESSAGES.EZY (272 bytes): a name of 50 characters, of which 35 are kept.
  const std::string name = "Discussions of everything under the sun and beyond";
  ASSERT_EQ(name.size(), 50u);
  WriteBbsFile("MESSAGES.EZY", RecordBytes(272).Pascal(0, name).Bytes());

  ChildResult run = Vyrutil({"import", "files"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors,
            "vyrutil: warning: file area 1 (record 1, Files): downloadDirectory of 200 characters "
            "cut to 128\n");
  EXPECT_EQ(Config("FILEAREA.VYR").substr(kFileArea + 195, 129), directory.substr(0, 128) + '\0');
  run = Vyrutil({"import", "messages", "--dry-run"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors, "vyrutil: warning: message area 1 (record 1, " + name.substr(0, 35) +
                            "): name of 50 characters cut to 35\n");

  // A control file's values have room for 40 characters.
  Configure(BbsType::Maximus301);
  const std::string description = "Games, utilities and more for OS/2 and DOS";      // 42
  const std::string download = "C:\\FILES\\GAMES\\AND\\UTILITIES\\FOR\\OS2\\DOS\\";  // 41
  ASSERT_EQ(description.size(), 42u);
  ASSERT_EQ(download.size(), 41u);
  WriteBbsFile("FILEAREA.CTL", "FileArea 1\r\n  Desc " + description + "   \r\n  Download " +
                                   download + "\r\n  FileList C:\\SHORT.BBS\r\nEnd FileArea\r\n");
  run = Vyrutil({"import", "files"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.errors, "vyrutil: warning: file area 1 (record 1, " + description.substr(0, 40) +
                            "): name of 42 characters cut to 40\n"
                            "vyrutil: warning: file area 1 (record 1, " +
                            description.substr(0, 40) +
                            "): downloadDirectory of 41 characters cut to 40\n");
  EXPECT_EQ(Config("FILEAREA.VYR").substr(kFileArea, 41), description.substr(0, 40) + '\0');
}

// The areas' lines fit 80 columns, a long directory going on in pieces
// below its area; --json gives the same areas with the numbers stored.
TEST_F(VyrutilImport, AreasFitEightyColumnsAndComeAsJsonToo) {
  Configure(BbsType::RemoteAccess250);
  // FILEAREA.VYR: record 0 the defaults, record 1 an area whose directory
  // has 100 characters (name 0, security 123, storageType 127, flags 139,
  // deleted 145, number 147, directory 195, list 324).
  const std::string directory = "C:\\" + std::string(96, 'D') + "\\";
  ASSERT_EQ(directory.size(), 100u);
  WriteBytes(HostPath("CFG/FILEAREA.VYR"),
             std::string(kFileArea, '\0') + RecordBytes(kFileArea)
                                                .Field(0, "Caf\x82 games", 41)
                                                .U16(127, 2)
                                                .U16(147, 3)
                                                .Field(195, directory, 129)
                                                .Field(324, "C:\\G\\FILES.BBS", 329)
                                                .Bytes());
  // MSGAREA.VYR: name 0, baseType 124, board 126, deleted 128, path 130.
  WriteBytes(HostPath("CFG/MSGAREA.VYR"), RecordBytes(kMsgArea)
                                              .Field(0, "Echo", 41)
                                              .U16(124, 1)
                                              .U16(126, 7)
                                              .U16(128, 1)
                                              .Field(130, "C:\\JAM\\ECHO", 329)
                                              .Bytes());
  const ChildResult text = Vyrutil({"areas"});
  ASSERT_EQ(text.exitCode, 0) << text.errors;
  EXPECT_EQ(text.output,
            "File areas\n"
            "  Rec  Area  Name                                      Type               Del\n"
            "             Download directory\n"
            "    1     3  Caf\xC3\xA9 games                                FILES.BBS          no\n"
            "             C:\\" +
                std::string(64, 'D') + "\n" + "             " + std::string(32, 'D') + "\\\n" +
                "Message areas\n"
                "  Rec Board  Name                                      Type               Del\n"
                "             Path\n"
                "    1     7  Echo                                      JAM                yes\n"
                "             C:\\JAM\\ECHO\n");
  const nlohmann::json json = nlohmann::json::parse(Vyrutil({"areas", "--json"}).output);
  EXPECT_EQ(json,
            nlohmann::json::parse(R"({
    "fileAreas": [{"record": 1, "bbsAreaNumber": 3, "name": "Caf\u00e9 games", "storageType": 2,
                   "deleted": false, "downloadDirectory": ")" +
                                  directory.substr(0, 2) + "\\\\" + std::string(96, 'D') + R"(\\",
                   "fileListPath": "C:\\G\\FILES.BBS"}],
    "messageAreas": [{"record": 1, "board": 7, "name": "Echo", "baseType": 1, "deleted": true,
                      "path": "C:\\JAM\\ECHO"}]
  })"));
  EXPECT_EQ(nlohmann::json::parse(Vyrutil({"areas", "messages", "--json"}).output).size(), 1u);
}

TEST_F(VyrutilImport, AMissingBbsFileChangesNothing) {
  Configure(BbsType::LoraBbs299);
  ChildResult areas = Vyrutil({"areas"});
  ASSERT_EQ(areas.exitCode, 0) << "no area files yet: no areas";
  EXPECT_EQ(areas.output.find("    1 "), std::string::npos) << areas.output;
  const std::string main = Config("CONFIG.VYR");
  for (const char* kind : {"files", "messages"}) {
    const ChildResult run = Vyrutil({"import", kind});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("! Unable to open '" + bbsDirectory_), std::string::npos)
        << run.errors;
  }
  EXPECT_EQ(Config("CONFIG.VYR"), main);
  EXPECT_FALSE(std::filesystem::exists(HostPath("CFG/FILEAREA.VYR")));
  EXPECT_FALSE(std::filesystem::exists(HostPath("CFG/MSGAREA.VYR")));
  EXPECT_EQ(Vyrutil({"outdated"}).exitCode, 1);
}

TEST_F(VyrutilImport, AreasWithoutAConfigurationSaySoInsteadOfListingNone) {
  const ChildResult areas = Vyrutil({"areas"});
  EXPECT_EQ(areas.exitCode, 1);
  EXPECT_EQ(areas.output, "");
  EXPECT_NE(areas.errors.find("no configuration: '"), std::string::npos) << areas.errors;
  EXPECT_NE(areas.errors.find("CONFIG.VYR' does not exist"), std::string::npos) << areas.errors;
}

// The expanded copy of a control file that could not be written whole
// would lack areas, and the import would mark them deleted: it stops instead.
TEST_F(VyrutilImport, AControlFileCopyCutShortByAFullDiskChangesNothing) {
  Configure(BbsType::Maximus202);
  std::string control;
  for (int n = 1; n <= 200; ++n) {
    control += "FileArea " + std::to_string(n) + "\r\n  Desc Area " + std::to_string(n) +
               "\r\nEnd FileArea\r\n";
  }
  ASSERT_GT(control.size(), 6000u);
  WriteBbsFile("FILEAREA.CTL", control);
  ChildResult run = Vyrutil({"import", "files"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const std::string areas = Config("FILEAREA.VYR");
  ASSERT_EQ(areas.size(), 201 * kFileArea);

  ChildOptions options;
  options.directory = HostPath("CFG");
  options.environment = std::vector<std::string>{"PATH=/usr/bin:/bin"};
  options.separateErrors = true;
  options.fileSizeLimit = 4000;
  run = RunChild(VYR_TEST_VYRUTIL, {"import", "files"}, options);
  EXPECT_EQ(run.exitCode, 1);
  // The work file of this process, named by the process.
  EXPECT_NE(run.errors.find("! Unable to write '" + workDirectory_ + "MAXTMP.VYR."),
            std::string::npos)
      << run.errors;
  EXPECT_NE(run.errors.find(".$$$' - (File too large)"), std::string::npos) << run.errors;
  EXPECT_EQ(Config("FILEAREA.VYR"), areas);
  EXPECT_TRUE(std::filesystem::is_empty(HostPath("WORK")));
}

TEST_F(VyrutilImport, SeveralPackagesImportTheirMessageAreas) {
  struct Package {
    BbsType type;
    std::string file;
    std::string bytes;
    std::int16_t baseType;
  };
  const Package packages[] = {
      {BbsType::RemoteAccess202, "MESSAGES.RA",
       RecordBytes(224).Pascal(4, "Mail").U8(47, 0x80).U16(52, 7).Pascal(145, "C:\\JAM\\MAIL"), 1},
      {BbsType::Maximus301, "MSGAREA.CTL",
       "MsgArea MAIL\r\n  Style Squish\r\n  ACS Normal\r\n  Desc Mail\r\n  Path C:\\JAM\\MAIL\r\n"
       "End MsgArea\r\n",
       3},
      {BbsType::LoraBbs299, "MSG.DAT",
       RecordBytes(755).Text(2, "Mail").U16(146, 7).U16(167, 3).Text(169, "C:\\JAM\\MAIL"), 4},
  };
  for (const Package& package : packages) {
    SCOPED_TRACE(Code(package.type));
    Configure(package.type);
    WriteBbsFile(package.file, package.bytes);
    const ChildResult run = Vyrutil({"import", "messages"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::string path = package.baseType == 4 ? "C:\\JAM\\MAIL\\" : "C:\\JAM\\MAIL";
    EXPECT_EQ(Config("MSGAREA.VYR"), RecordBytes(kMsgArea)
                                         .Field(0, "Mail", 41)
                                         .U16(122, package.baseType == 3 ? 2 : 7)
                                         .U16(124, static_cast<std::uint16_t>(package.baseType))
                                         .U16(126, 1)
                                         .Field(130, path, 329)
                                         .Bytes());
    const ChildResult areas = Vyrutil({"areas", "messages"});
    EXPECT_EQ(areas.exitCode, 0);
    EXPECT_NE(areas.output.find("Mail"), std::string::npos) << areas.output;
    EXPECT_GE(Config("CONFIG.VYR").size(), kHeader);
  }
}

// The common case on a shared machine: the BBS's files belong to another
// user, who lets the operator read them and nothing more. The operator
// (here nobody, 65534) imports both kinds of areas into a configuration of
// their own.
TEST_F(VyrutilImport, BbsFilesOfAnotherUserImport) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as two users";
  struct Package {
    BbsType type;
    std::vector<std::pair<std::string, std::string>> files;
  };
  const Package packages[] = {
      {BbsType::ProBoard216,
       {{"FILECFG.PRO", std::string(2 * 266, '\0')}, {"MESSAGES.PB", std::string(500, '\0')}}},
      {BbsType::EzyCom,
       {{"FILES.EZY", std::string(2 * 128, '\0')},
        {"FILEPATH.EZY", std::string(2 * 256, '\0')},
        {"MESSAGES.EZY", std::string(272, '\0')}}},
      {BbsType::Maximus301,
       {{"FILEAREA.CTL", "FileArea 1\r\nEnd FileArea\r\nInclude more.ctl\r\n"},
        {"MORE.CTL", "FileArea 2\r\nEnd FileArea\r\n"},
        {"MSGAREA.CTL", "MsgArea 1\r\nEnd MsgArea\r\n"}}},
  };
  constexpr uid_t kOperator = 65534;
  ASSERT_EQ(chmod(scratch_.Root().c_str(), 0755), 0);
  for (const Package& package : packages) {
    SCOPED_TRACE(Code(package.type));
    Configure(package.type);
    for (const auto& [name, bytes] : package.files) {
      WriteBbsFile(name, bytes);
      ASSERT_EQ(chmod(HostPath("BBS/" + name).c_str(), 0644), 0);
    }
    ASSERT_EQ(chmod(HostPath("BBS").c_str(), 0755), 0);
    for (const char* own : {"CFG", "WORK"}) {
      ASSERT_EQ(chown(HostPath(own).c_str(), kOperator, kOperator), 0);
      for (const auto& entry : std::filesystem::directory_iterator(HostPath(own))) {
        ASSERT_EQ(chown(entry.path().c_str(), kOperator, kOperator), 0);
      }
    }
    for (const char* kind : {"files", "messages"}) {
      ChildOptions options;
      options.directory = HostPath("CFG");
      options.environment = std::vector<std::string>{"PATH=/usr/bin:/bin"};
      options.separateErrors = true;
      const ChildResult run = RunChild(
          "/usr/bin/setpriv",
          {"--reuid=65534", "--regid=65534", "--clear-groups", VYR_TEST_VYRUTIL, "import", kind},
          options);
      EXPECT_EQ(run.exitCode, 0) << kind << ": " << run.errors;
      EXPECT_EQ(run.errors, "") << kind;
    }
    EXPECT_EQ(Config("FILEAREA.VYR").size(), 3 * kFileArea);
    EXPECT_EQ(Config("MSGAREA.VYR").size(), 1 * kMsgArea);
    for (const auto& [name, bytes] : package.files) {
      EXPECT_EQ(ReadBytes(HostPath("BBS/" + name)), bytes) << name;
    }
    std::filesystem::remove_all(HostPath("BBS"));
    std::filesystem::create_directory(HostPath("BBS"));
  }
}

// A package file that would give more areas than an area selection holds
// (here a sparse FILES.RA that begins an 8193rd record) is refused with its
// name, and the configuration stays as it was.
TEST_F(VyrutilImport, AFileOfMoreAreasThanASelectionHoldsIsRefused) {
  Configure(BbsType::RemoteAccess250);
  WriteBbsFile("FILES.RA", RemoteAccessFileAreas(2));
  ASSERT_EQ(Vyrutil({"import", "files"}).exitCode, 0);
  const std::string areas = Config("FILEAREA.VYR");
  const std::string main = Config("CONFIG.VYR");
  std::filesystem::resize_file(HostPath("BBS/FILES.RA"), 8192u * 168 + 1);
  const ChildResult run = Vyrutil({"import", "files"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(
      run.errors.find("! Unable to read '" + bbsDirectory_ + "FILES.RA' - (more than 8192 areas)"),
      std::string::npos)
      << run.errors;
  EXPECT_EQ(Config("FILEAREA.VYR"), areas);
  EXPECT_EQ(Config("CONFIG.VYR"), main);
  // 8192 records are as many as fit.
  std::filesystem::resize_file(HostPath("BBS/FILES.RA"), 8192u * 168);
  EXPECT_EQ(Vyrutil({"import", "files"}).exitCode, 0);
  EXPECT_EQ(Config("FILEAREA.VYR").size(), 8193 * kFileArea);
}

// A link planted at the work file's old name leaves its target as it was.
TEST_F(VyrutilImport, ALinkAtTheOldWorkFileNameIsNotWrittenThrough) {
  Configure(BbsType::Maximus301);
  WriteBbsFile("FILEAREA.CTL", "FileArea 1\r\nDesc One\r\nEnd FileArea\r\nInclude more.ctl\r\n");
  WriteBbsFile("MORE.CTL", "FileArea 2\r\nDesc Two\r\nEnd FileArea\r\n");
  vyr::testing::WriteBytes(HostPath("CFG/LISTS.KEEP"), "the operator's file");
  std::filesystem::create_symlink(HostPath("CFG/LISTS.KEEP"), HostPath("WORK/MAXTMP.VYR"));
  const ChildResult run = Vyrutil({"import", "files"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(Config("FILEAREA.VYR").size(), 3 * kFileArea);
  EXPECT_EQ(ReadBytes(HostPath("CFG/LISTS.KEEP")), "the operator's file");
  EXPECT_TRUE(std::filesystem::is_symlink(HostPath("WORK/MAXTMP.VYR")));
}

// A Maximus 3 system as its sources ship it: message areas whose ACS names
// classes of its ACCESS.CTL, and a NetMail area whose Style names no
// format, which Maximus 3 keeps as Squish. (Fixtures written here in the
// shape of those files.)
TEST_F(VyrutilImport, AMaximus3SystemAsShipped) {
  Configure(BbsType::Maximus301);
  WriteBbsFile("ACCESS.CTL",
               "% User levels section\r\n"
               "Access Transient\r\n        Level 0\r\n        Alias Twit\r\n"
               "        Oldpriv -2\r\nEnd Access\r\n\r\n"
               "Access Demoted\r\n        Level 10\r\n        Oldpriv 0\r\nEnd Access\r\n"
               "Access Sysop\r\n        Level 100\r\n        Oldpriv 10\r\nEnd Access\r\n");
  WriteBbsFile("MSGAREA.CTL",
               "% MSGAREA.CTL - message areas\r\n"
               "MsgArea 1\r\n        % The 'ACS' keyword defines the privilege level\r\n"
               "        ACS     Transient\r\n        Desc    Comments to the SysOp\r\n"
               "        Style   Squish Local Pvt\r\n\tPath\tMsg\\Private\r\nEnd MsgArea\r\n"
               "MsgArea 2\r\n        ACS     Demoted\r\n\tDesc\tPublic Messages\r\n"
               "        Style   Squish Local Pub Pvt\r\n        Path    Msg\\Public\r\n"
               "End MsgArea\r\n"
               "MsgArea NET\r\n\tACS\tSysop\r\n\tDesc\tNetMail\r\n\tPath\tMsg\\Net\r\n"
               "        Style   Net Pvt\r\nEnd MsgArea\r\n");
  std::filesystem::create_directories(HostPath("BBS/MSG"));
  vyr::testing::WriteBytes(HostPath("BBS/MSG/NET.SQD"), "");
  const ChildResult run = Vyrutil({"import", "messages"});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  const auto area = [&](const std::string& name, std::uint16_t level, const std::string& path,
                        std::uint16_t board) {
    return RecordBytes(kMsgArea)
        .Field(0, name, 41)
        .U16(122, level)
        .U16(124, 3)
        .U16(126, board)
        .Field(130, path, 329)
        .Bytes();
  };
  EXPECT_EQ(Config("MSGAREA.VYR"),
            Records({area("Comments to the SysOp", 0xFFFE, "MSG\\PRIVATE", 1),
                     area("Public Messages", 0, "MSG\\PUBLIC", 2),
                     area("NetMail", 10, bbsDirectory_ + "MSG\\NET", 3)}));
}

}  // namespace
}  // namespace vyr::bbsimport::testing
