// The configuration object on real files: creating a new configuration,
// finding its directory through "VYR", loading with the version check, the
// change checksum, the BBS package name and the area selection.

#include "config/configuration.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <string>

#include "config_test_support.hpp"
#include "platform/ascii.hpp"
#include "platform/path.hpp"
#include "support/file_size_limit.hpp"

namespace vyr::config::testing {
namespace {

using ConfigurationTest = ConfigTest;

// Creating leaves the main file open, so the stream is closed before the bytes are read back. The
// checks go by raw offsets and not through the record type, so a shifted field cannot hide behind
// a reader that is shifted the same way.
TEST_F(ConfigurationTest, CreateWithoutVyrWritesDefaultsInTheCurrentDirectory) {
  ASSERT_TRUE(configuration_.CreateConfiguration());
  EXPECT_EQ(configuration_.filePath, "CONFIG.VYR");
  EXPECT_TRUE(configuration_.IsOpen(ConfigFile::MainFile));
  configuration_.CloseConfigFile(ConfigFile::MainFile);
  const std::string bytes = ReadBytes(scratch_.At("CONFIG.VYR"));
  // 118 bytes of header and 8161 of main record make 8279.
  ASSERT_EQ(bytes.size(), 8279u);
  // The header starts with the version as two bytes, low byte first; the other 116 bytes stay zero
  // in a new configuration.
  EXPECT_EQ(bytes.substr(0, 118), Put(std::string(118, '\0'), 0, Le16(10)));
  constexpr std::size_t r = 118;  // the main record follows the header
  // Archiver slots start at 123 in the record, 324 bytes each, counted from 0 here: ZIP, the
  // seventh, lies at r + 2067. A slot is 108 bytes for DOS, 108 for OS/2 and 108 reserved. Each
  // 108 are two program names of 12 bytes and two parameter texts of 42, which puts the parameters
  // at 24 and 66.
  constexpr std::size_t zip = r + 123 + 6 * 324, zoo = r + 123 + 7 * 324, rar = r + 123 + 9 * 324;
  EXPECT_EQ(bytes.substr(zip, 12), Field("PKZIP.EXE", 12));      // DOS compressor
  EXPECT_EQ(bytes.substr(zip + 108, 12), Field("ZIP.EXE", 12));  // OS/2 compressor
  EXPECT_EQ(bytes.substr(zip + 108 + 12, 12), Field("UNZIP.EXE", 12));
  EXPECT_EQ(bytes.substr(rar, 12), Field("RAR.EXE", 12));
  EXPECT_EQ(bytes.substr(rar + 108, 12), Field("RAR.EXE", 12));
  EXPECT_EQ(bytes.substr(zoo + 24, 42), Field("a:", 42));
  EXPECT_EQ(bytes.substr(zoo + 66, 42), Field("eO", 42));
  // Scanner slots are 300 bytes each from 4983 on, so the second one begins 300 further.
  EXPECT_EQ(bytes.substr(r + 4983 + 300, 300), std::string(300, '\0'));  // scanner 2 empty
  EXPECT_EQ(bytes.substr(r + 6483, 41), std::string(41, '\0'));          // no directory
  EXPECT_EQ(bytes.substr(r + 6934, 41), Field("VYR.LOG", 41));
  EXPECT_EQ(bytes.substr(r + 7024, 2), Le16(2));               // counter width
  EXPECT_EQ(bytes.substr(r + 7094, 2), Le16(2));               // extended-description column
  EXPECT_EQ(bytes.substr(r + 7163, 2), Le16(1024));            // single line limit
  // LoadConfiguration turns this 0 into '-' in memory, so the default comes with loading and
  // creation does not write it.
  EXPECT_EQ(bytes.substr(r + 7191, 1), std::string(1, '\0'));  // separator stays 0 on disk
}

// An empty value must give what an unset "VYR" gives: a bare file name, no directory field and a
// log file name without a prefix. Opening afterwards has to reach the same path as creating did.
TEST_F(ConfigurationTest, VyrSetToNothingCountsAsNotSet) {
  vyr_.Set("");
  ASSERT_TRUE(configuration_.CreateConfiguration());
  EXPECT_EQ(configuration_.filePath, "CONFIG.VYR");
  configuration_.CloseConfigFile(ConfigFile::MainFile);
  const std::string bytes = ReadBytes(scratch_.At("CONFIG.VYR"));
  ASSERT_EQ(bytes.size(), 8279u);
  EXPECT_EQ(bytes.substr(118 + 6483, 41), std::string(41, '\0'));
  EXPECT_EQ(bytes.substr(118 + 6934, 41), Field("VYR.LOG", 41));
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
  EXPECT_EQ(configuration_.filePath, "CONFIG.VYR");
}

TEST_F(ConfigurationTest, VyrInLowerCaseWithBackslashNamesTheDirectoryAndMakesItCurrent) {
  std::filesystem::create_directories(scratch_.At("bbs/cfg"));
  // Drive C: stands for the scratch directory, so "c:\bbs\cfg\" is "bbs/cfg" below it. The path is
  // upper-cased while the directory on disk is in lower case, so the lookup has to find it without
  // regard to case.
  drives_.Set("C=" + scratch_.Root());
  vyr_.Set("c:\\bbs\\cfg\\");
  ASSERT_TRUE(platform::SetCurrentDrive(3));
  ASSERT_TRUE(configuration_.CreateConfiguration());
  EXPECT_EQ(configuration_.filePath, "C:\\BBS\\CFG\\CONFIG.VYR");
  // Creating also makes the directory of "VYR" the current one.
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(scratch_.At("bbs/cfg")));
  const std::string bytes = ReadBytes(scratch_.At("bbs/cfg/CONFIG.VYR"));
  ASSERT_EQ(bytes.size(), 8279u);
  EXPECT_EQ(bytes.substr(118 + 6483, 41), Field("C:\\BBS\\CFG\\", 41));
  EXPECT_EQ(bytes.substr(118 + 6934, 41), Field("C:\\BBS\\CFG\\VYR.LOG", 41));

  // Creation has already moved into the directory, so the test steps back out; otherwise the last
  // check would hold even if opening changed nothing.
  std::filesystem::current_path(scratch_.Root());
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
  EXPECT_EQ(configuration_.filePath, "c:\\bbs\\cfg\\CONFIG.VYR");  // not upper-cased here
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(scratch_.At("bbs/cfg")));
}

// The directory field and the log file's prefix are "VYR" upper-cased with
// a backslash appended unless it ends in one; the file itself lies in the
// directory with one trailing backslash taken away and one put back.
TEST_F(ConfigurationTest, DirectoryFieldAndLogFileNameKeepTheTrailingBackslashesOfVyr) {
  std::filesystem::create_directories(scratch_.At("bbs/cfg"));
  drives_.Set("C=" + scratch_.Root());
  struct Case {
    const char *vyr, *filePath, *directory, *logFile;
  };
  // The third case tells the rules apart: with two trailing backslashes the path of the file ends
  // up with one before "CONFIG.VYR", while the directory field and the log file name keep both.
  const Case cases[] = {
      {"c:\\bbs\\cfg", "C:\\BBS\\CFG\\CONFIG.VYR", "C:\\BBS\\CFG\\", "C:\\BBS\\CFG\\VYR.LOG"},
      {"c:\\bbs\\cfg\\", "C:\\BBS\\CFG\\CONFIG.VYR", "C:\\BBS\\CFG\\", "C:\\BBS\\CFG\\VYR.LOG"},
      {"c:\\bbs\\cfg\\\\", "C:\\BBS\\CFG\\CONFIG.VYR", "C:\\BBS\\CFG\\\\",
       "C:\\BBS\\CFG\\\\VYR.LOG"},
  };
  for (const Case& c : cases) {
    vyr_.Set(c.vyr);
    ASSERT_TRUE(configuration_.CreateConfiguration()) << c.vyr;
    configuration_.CloseConfigFile(ConfigFile::MainFile);
    EXPECT_EQ(configuration_.filePath, c.filePath);
    // The path is absolute because creating has made "bbs/cfg" current, and a relative name would
    // be looked up from there.
    const std::string bytes = ReadBytes(scratch_.At("bbs/cfg/CONFIG.VYR"));
    ASSERT_EQ(bytes.size(), 8279u);
    EXPECT_EQ(bytes.substr(118 + 6483, 41), Field(c.directory, 41)) << c.vyr;
    EXPECT_EQ(bytes.substr(118 + 6934, 41), Field(c.logFile, 41)) << c.vyr;
  }
}

// "VYR" named the host's way, with or without its trailing '/': the file,
// the directory field and the log file name keep '/' throughout.
TEST_F(ConfigurationTest, VyrAsAHostPathKeepsItsSlashes) {
  std::filesystem::create_directories(scratch_.At("bbs/cfg"));
  // Creation upper-cases the whole path, scratch root included, so the expected text is
  // upper-cased as a whole too.
  const std::string upper = platform::AsciiUpper(scratch_.At("bbs/cfg"));
  for (const std::string& vyr : {scratch_.At("bbs/cfg") + "/", scratch_.At("bbs/cfg")}) {
    vyr_.Set(vyr);
    ASSERT_TRUE(configuration_.CreateConfiguration()) << vyr;
    configuration_.CloseConfigFile(ConfigFile::MainFile);
    EXPECT_EQ(configuration_.filePath, upper + "/CONFIG.VYR");
    const std::string bytes = ReadBytes(scratch_.At("bbs/cfg/CONFIG.VYR"));
    ASSERT_EQ(bytes.size(), 8279u);
    EXPECT_EQ(bytes.substr(118 + 6483, 41), Field(upper + "/", 41)) << vyr;
    EXPECT_EQ(bytes.substr(118 + 6934, 41), Field(upper + "/VYR.LOG", 41)) << vyr;
    ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
    // Opening leaves the case of "VYR" alone and puts in the '/' if it is not there, so both
    // spellings end in the same path.
    EXPECT_EQ(configuration_.filePath, scratch_.At("bbs/cfg") + "/CONFIG.VYR");
    configuration_.CloseConfigFile(ConfigFile::MainFile);
  }
}

#ifdef __linux__
// The old main file is never deleted: the new one is renamed over it, so a
// crash at any point leaves a whole "CONFIG.VYR". The directory is watched
// for deletions while the configuration is made anew.
TEST_F(ConfigurationTest, CreateReplacesTheMainFileWithoutEverDeletingIt) {
  WriteBytes("CONFIG.VYR", MainFileBytes(10));
  WriteBytes("LISTS.VYR", std::string(1634, 'x'));
  // Non-blocking, so that reading an emptied queue fails at once and ends the loop below instead
  // of waiting for another event.
  const int watch = inotify_init1(IN_NONBLOCK);
  ASSERT_GE(watch, 0);
  // IN_DELETE reports names that are unlinked. A file replaced by a rename comes as a move and not
  // as a deletion, so "CONFIG.VYR" appears in the list only if it was really removed first.
  ASSERT_GE(inotify_add_watch(watch, scratch_.Root().c_str(), IN_DELETE), 0);
  ASSERT_TRUE(configuration_.CreateConfiguration());
  std::vector<std::string> deleted;
  // The events are read in place through a cast pointer, so the buffer needs the alignment of the
  // event structure.
  alignas(inotify_event) char buffer[4096];
  for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0) deleted.emplace_back(event->name);
      // Events vary in length: the fixed part is followed by len bytes of name with its padding. A
      // step of the fixed size alone would land inside a name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  close(watch);
  // The change's journal goes once the change is made.
  EXPECT_EQ(deleted, (std::vector<std::string>{"LISTS.VYR", "CONFIG.JNL"}));
  configuration_.CloseConfigFile(ConfigFile::MainFile);
  // The sysop name is the first field of the record, and the old file had "Marker Sysop" there, 12
  // characters. Zeros show that the new record is in place.
  EXPECT_EQ(ReadBytes("CONFIG.VYR").substr(118, 12), std::string(12, '\0'));  // the new one
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CONFIG.VYR"}));
}
#endif

// A host path without a drive letter goes the same way: opening makes the directory current and
// adds '/' before the file name.
TEST_F(ConfigurationTest, VyrAsHostPathWithoutDriveIsMadeCurrentToo) {
  std::filesystem::create_directories(scratch_.At("cfg"));
  vyr_.Set(scratch_.At("cfg"));
  WriteBytes(scratch_.At("cfg/CONFIG.VYR"), MainFileBytes(10));
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
  EXPECT_EQ(configuration_.filePath, scratch_.At("cfg") + "/CONFIG.VYR");
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(scratch_.At("cfg")));
}

TEST_F(ConfigurationTest, CreateDiscardsTheOldConfigurationFilesOnly) {
  WriteBytes("LISTS.VYR", std::string(1634, 'x'));
  WriteBytes("MAINT.VYR", std::string(107, 'x'));
  // Write protection on the file does not stop its removal, since unlinking asks for write
  // permission on the directory.
  chmod("MAINT.VYR", 0444);
  // An old main file of another version is no obstacle to creating, which replaces it without the
  // version check of loading.
  WriteBytes("CONFIG.VYR", MainFileBytes(9));
  WriteBytes("KEEP.TXT", "kept");
  ASSERT_TRUE(configuration_.CreateConfiguration());
  EXPECT_FALSE(std::filesystem::exists("LISTS.VYR"));
  EXPECT_FALSE(std::filesystem::exists("MAINT.VYR"));
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CONFIG.VYR", "KEEP.TXT"}));
  EXPECT_EQ(ReadBytes("KEEP.TXT"), "kept");
  EXPECT_EQ(ReadBytes("CONFIG.VYR").substr(0, 2), Le16(10));
}

TEST_F(ConfigurationTest, CreateThatCannotWriteTheNewMainFileKeepsTheOldConfiguration) {
  const std::string old = MainFileBytes(10);
  WriteBytes("CONFIG.VYR", old);
  WriteBytes("LISTS.VYR", std::string(1634, 'x'));
  {
    // 4096 is less than the 8279 bytes needed, so writing fails part of the way through. The block
    // ends the limit again.
    const vyr::testing::FileSizeLimit full(4096);  // the new main file cannot be written
    EXPECT_FALSE(configuration_.CreateConfiguration());
  }
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), old);
  EXPECT_EQ(ReadBytes("LISTS.VYR"), std::string(1634, 'x'));
  // The exact list also shows that neither a temporary file nor the journal is left behind by the
  // failed attempt.
  EXPECT_EQ(FilesHere(), (std::vector<std::string>{"CONFIG.VYR", "LISTS.VYR"}));
}

// Here the new main file can be written but not renamed into place. The other old files must
// outlive that failure too, so none may be gone for good before the rename is known to work.
TEST_F(ConfigurationTest, CreateThatCannotPutTheNewMainFileInPlaceKeepsTheOldConfiguration) {
  std::filesystem::create_directory("CONFIG.VYR");  // nothing can be renamed over it
  WriteBytes("CONFIG.VYR/INSIDE", "x");
  WriteBytes("LISTS.VYR", std::string(1634, 'x'));
  EXPECT_FALSE(configuration_.CreateConfiguration());
  EXPECT_EQ(ReadBytes("LISTS.VYR"), std::string(1634, 'x'));
  EXPECT_EQ(ReadBytes("CONFIG.VYR/INSIDE"), "x");
}

// The log file field has 41 bytes, 40 characters and a NUL. "VYR.LOG" takes 7, which leaves 33 for
// the directory with its trailing separator. The refusal must come before anything is discarded or
// written, hence the check that "LISTS.VYR" is unchanged.
TEST_F(ConfigurationTest, CreateRefusesADirectoryTooLongForTheLogFileName) {
  const std::string longName(30, 'D');
  std::filesystem::create_directory(scratch_.At(longName));
  vyr_.Set(scratch_.At(longName));  // well over 33 characters with the scratch root
  WriteBytes(scratch_.At(longName + "/LISTS.VYR"), "x");
  EXPECT_FALSE(configuration_.CreateConfiguration());
  EXPECT_EQ(ReadBytes(scratch_.At(longName + "/LISTS.VYR")), "x");
  EXPECT_FALSE(std::filesystem::exists(scratch_.At(longName + "/CONFIG.VYR")));
}

// Opening the main file does not create it, and a file of zero bytes is treated like a missing
// one: not opened, and not filled with defaults either.
TEST_F(ConfigurationTest, MissingOrEmptyMainFileIsNotOpenedNorCreated) {
  EXPECT_FALSE(configuration_.OpenConfigFile(ConfigFile::MainFile));
  EXPECT_FALSE(std::filesystem::exists("CONFIG.VYR"));
  WriteBytes("CONFIG.VYR", "");
  EXPECT_FALSE(configuration_.OpenConfigFile(ConfigFile::MainFile));
  EXPECT_FALSE(configuration_.IsOpen(ConfigFile::MainFile));
  EXPECT_EQ(std::filesystem::file_size("CONFIG.VYR"), 0u);
}

TEST_F(ConfigurationTest, OtherVersionsEndTheProgramWithTheirMessages) {
  for (const std::uint16_t version : {std::uint16_t{9}, std::uint16_t{11}}) {
    WriteBytes("CONFIG.VYR", MainFileBytes(version));
    // Cleared on each pass, so that the code seen below belongs to this version and not to the one
    // before.
    exitCode_.reset();
    // Opening does not look at the version. The check is made in LoadConfiguration, which prints
    // the message, closes the file, asks for exit code 1 and leaves the cursor in its normal
    // shape.
    ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(configuration_.LoadConfiguration());
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\n\n! 'CONFIG.VYR' is for an older version.  Aborting.\n"
              "Run 'ZERURO2 -UPGRADE' to upgrade the configuration.\n");
    EXPECT_EQ(exitCode_, 1) << version;
    EXPECT_FALSE(configuration_.IsOpen(ConfigFile::MainFile));
    EXPECT_EQ(backend_.PresentedShape(), console::CursorShape::Normal);
  }
}

TEST_F(ConfigurationTest, ShortMainFileIsReportedDamagedAndLeftAlone) {
  // 8000 bytes still hold the whole header with version 10, so the version check passes and it is
  // the length that stops the load.
  const std::string cut = MainFileBytes(10).substr(0, 8000);
  WriteBytes("CONFIG.VYR", cut);
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(configuration_.LoadConfiguration());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\n\n! 'CONFIG.VYR' is damaged: 8000 of 8279 bytes.  Aborting.\n");
  EXPECT_EQ(exitCode_, 1);
  EXPECT_EQ(ReadBytes("CONFIG.VYR"), cut);
  // The sysop name lies within the 8000 bytes, yet it must not reach the record in memory: a short
  // file is not loaded in part.
  EXPECT_NE(configuration_.mainRecord.sysopName.Get(), "Marker Sysop");
}

TEST_F(ConfigurationTest, LoadCutsExtendedCharactersDefaultsTheSeparatorAndNamesThePackage) {
  std::string bytes = MainFileBytes(10);
  // The characters from the first ';' on do not count, so "+-!;|" reads as "+-!".
  bytes = Put(bytes, 118 + 7081, Field("+-!;|", 11));
  bytes = Put(bytes, 118 + 7018, Le16(9));
  WriteBytes("CONFIG.VYR", bytes);
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
  ASSERT_TRUE(configuration_.LoadConfiguration());
  EXPECT_FALSE(exitCode_.has_value());
  EXPECT_EQ(configuration_.mainRecord.extendedDescriptionChars.Get(), "+-!");
  EXPECT_EQ(configuration_.mainRecord.dateSeparator.Get(), '-');
  EXPECT_EQ(configuration_.BbsName(), "ProBoard 2.16");
  EXPECT_EQ(configuration_.mainRecord.sysopName.Get(), "Marker Sysop");
}

// Cutting the extended-description characters puts a NUL in place of the
// first ';' and touches no other byte; a field without ';' (even one
// without its NUL) is saved back exactly as it was read.
TEST_F(ConfigurationTest, ExtendedCharactersAreCutInPlaceAndOtherwiseKept) {
  struct Case {
    std::string field, saved;
  };
  // The last two cases are the edges of the 11-byte field: one full without ';' or NUL, one with
  // ';' in the last byte, where the NUL must still fall inside the field.
  const Case cases[] = {
      {Field("+-!;|", 11), std::string("+-!\0|", 5) + std::string(6, '\0')},
      {Field(";+", 11), std::string("\0+", 2) + std::string(9, '\0')},
      {"ABCDEFGHIJK", "ABCDEFGHIJK"},
      {"ABCDEFGHIJ;", std::string("ABCDEFGHIJ\0", 11)},
  };
  for (const Case& c : cases) {
    WriteBytes("CONFIG.VYR", Put(MainFileBytes(10), 118 + 7081, c.field));
    ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
    ASSERT_TRUE(configuration_.LoadConfiguration());
    ASSERT_TRUE(configuration_.SaveConfiguration());
    configuration_.CloseConfigFile(ConfigFile::MainFile);
    EXPECT_EQ(ReadBytes("CONFIG.VYR").substr(118 + 7081, 11), c.saved) << c.field;
    // The field ends at 7081 + 11 = 7092. The byte there must stay 0, which shows that the cut
    // does not write past the field.
    EXPECT_EQ(ReadBytes("CONFIG.VYR").substr(118 + 7092, 1), std::string(1, '\0'));
  }
}

TEST_F(ConfigurationTest, BbsNamesByTypeAndUnknownTypesKeepThePreviousName) {
  struct Case {
    int type;
    const char* name;
  };
  // The order matters, since a type without a name of its own shows the one loaded before: 7 keeps
  // the name of 6, 14 that of 13, and 18 and -1 that of 17. All passes share one configuration
  // object for this reason.
  const Case cases[] = {
      {0, "RemoteAccess 2.02"},      {1, "SuperBBS 1.17"},          {2, "QuickBBS 2.76"},
      {3, "RemoteAccess 2.50"},      {4, "RemoteAccess 1.11"},      {5, "QuickBBS 2.85/Hudson"},
      {6, "QuickBBS 2.85/GoldBase"}, {7, "QuickBBS 2.85/GoldBase"}, {8, "Concord 0.01"},
      {9, "ProBoard 2.16"},          {10, "LoraBBS 2.40"},          {11, "Maximus 2.02"},
      {12, "Maximus 3.01"},          {13, "LoraBBS 2.99"},          {14, "LoraBBS 2.99"},
      {15, "EzyCom 1.20/1.48g"},     {16, "Telegard 3.02"},         {17, "Telegard 3.09g"},
      {18, "Telegard 3.09g"},        {-1, "Telegard 3.09g"}};
  EXPECT_EQ(configuration_.BbsName(), "");
  for (const Case& c : cases) {
    WriteBytes("CONFIG.VYR",
               Put(MainFileBytes(10), 118 + 7018, Le16(static_cast<std::uint16_t>(c.type))));
    ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
    ASSERT_TRUE(configuration_.LoadConfiguration());
    EXPECT_EQ(configuration_.BbsName(), c.name) << c.type;
  }
}

// Type 7 again, but with no earlier load whose name could stay. This needs a fresh object, so the
// test sets up by hand what it needs.
TEST(ConfigurationBbsName, TypeSevenRightAfterStartLeavesTheNameEmpty) {
  ScratchDirectory scratch("vyr-config-");
  EnvironmentSetting vyr("VYR", std::nullopt);
  console::HeadlessBackend backend;
  console::ConsoleServices console(backend);
  Configuration configuration(console);
  WriteBytes("CONFIG.VYR", Put(MainFileBytes(10), 118 + 7018, Le16(7)));
  ASSERT_TRUE(configuration.OpenConfigFile(ConfigFile::MainFile));
  ASSERT_TRUE(configuration.LoadConfiguration());
  EXPECT_EQ(configuration.BbsName(), "");
}

// The configuration's check value of a block, written out independently:
// the CRC-32 table step with a right shift that copies the sign bit into
// the top byte, no final inversion.
std::uint32_t ReferenceRawCrc(const std::string& bytes) {
  std::uint32_t table[256];
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    // 0xEDB88320 is the CRC-32 polynomial with its bits reversed, to go with a register that
    // shifts to the right.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  std::uint32_t r = 0xFFFFFFFFu;
  for (unsigned char b : bytes) {
    // Unsigned shifts bring in zeros, so the sign copy is put in by hand. For the first byte 'a',
    // r is 0xFFFFFFFF and shifted stays 0xFFFFFFFF, where the usual CRC-32 has 0x00FFFFFF; the
    // table index 0x61 ^ 0xFF = 0x9E is the same in both.
    const std::uint32_t shifted = (r >> 8) | ((r & 0x80000000u) ? 0xFF000000u : 0u);
    r = table[(r ^ b) & 0xFF] ^ shifted;
  }
  return r;
}

// Pins the helper itself, so that the next test does not compare against a wrong reference. The
// usual CRC-32 of "abc" without its final inversion is 0xCADBBE3D; the copied sign bit makes the
// difference.
TEST(ConfigurationChecksum, ReferenceGivesTheKnownValueOfAbc) {
  EXPECT_EQ(ReferenceRawCrc("abc"), 0x3524413Du);
}

TEST_F(ConfigurationTest, ChangeChecksumIsTheSumOverRecordAndHeaderAndSeesChanges) {
  const std::string bytes = MainFileBytes(10);
  WriteBytes("CONFIG.VYR", bytes);
  ASSERT_TRUE(configuration_.OpenConfigFile(ConfigFile::MainFile));
  ASSERT_TRUE(configuration_.LoadConfiguration());
  // Loading turns the separator 0 into '-' after the sum is taken.
  const std::uint32_t expected =
      ReferenceRawCrc(bytes.substr(118)) + ReferenceRawCrc(bytes.substr(0, 118));
  EXPECT_EQ(configuration_.changeChecksum, expected);
  // Undoes what loading changed, so memory equals the file again and the sum computed anew must
  // match the stored one.
  configuration_.mainRecord.dateSeparator = 0;
  EXPECT_EQ(configuration_.ComputeChangeChecksum(), expected);
  // One changed header field is enough to alter the sum, although the record is the same.
  configuration_.header.fileAreaDate = 1;
  EXPECT_NE(configuration_.ComputeChangeChecksum(), expected);
}

TEST(ConfigurationCommandProcessor, ComspecUpperCasedElseCmdExe) {
  console::HeadlessBackend backend;
  console::ConsoleServices console(backend);
  {
    // The variable is set before the configuration is built, so the test holds whether it is read
    // on construction or on the call.
    EnvironmentSetting comspec("COMSPEC", "c:\\os2\\cmd.exe");
    Configuration configuration(console);
    EXPECT_EQ(configuration.CommandProcessor(), "C:\\OS2\\CMD.EXE");
  }
  {
    EnvironmentSetting comspec("COMSPEC", std::nullopt);
    Configuration configuration(console);
    EXPECT_EQ(configuration.CommandProcessor(), "CMD.EXE");
  }
  {
    // 307 characters, to show that a long path is not cut. Only the length is compared, as the
    // text itself comes back upper-cased.
    const std::string longPath = "c:\\" + std::string(300, 'x') + ".exe";
    EnvironmentSetting comspec("COMSPEC", longPath);
    Configuration configuration(console);
    EXPECT_EQ(configuration.CommandProcessor().size(), longPath.size());
  }
}

TEST_F(ConfigurationTest, AreaSelectionBitsAndToggling) {
  EXPECT_EQ(configuration_.bitMasks[0], 1);
  // Masks serve 16-bit words, and the top one is the positive 0x8000, not a sign-extended value.
  EXPECT_EQ(configuration_.bitMasks[15], 0x8000);
  configuration_.ToggleArea(17);
  const auto bytes = platform::EncodeRecord(configuration_.areaSelection);
  // Area 17 is bit 1 of byte 2, since 17 = 2 * 8 + 1. Areas count from 0, and its neighbour 16
  // must stay clear.
  EXPECT_EQ(bytes[2], 0x02);
  EXPECT_EQ(configuration_.IsAreaSelected(17), 1);
  EXPECT_EQ(configuration_.IsAreaSelected(16), 0);
  configuration_.ToggleArea(8191);
  // 8191 is the last area: 1023 * 8 + 7, the top bit of the last of 1024 bytes.
  EXPECT_EQ(platform::EncodeRecord(configuration_.areaSelection)[1023], 0x80);
  configuration_.ToggleArea(17);
  configuration_.ToggleArea(8191);
  EXPECT_EQ(platform::EncodeRecord(configuration_.areaSelection), decltype(bytes){});
  // Numbers outside 0 to 8191 are ignored when toggled and read as not selected; the final
  // comparison shows that no bit was touched for them.
  for (int outside : {-1, 8192, 100000}) {
    configuration_.ToggleArea(outside);
    EXPECT_EQ(configuration_.IsAreaSelected(outside), 0);
  }
  EXPECT_EQ(platform::EncodeRecord(configuration_.areaSelection), decltype(bytes){});
}

}  // namespace
}  // namespace vyr::config::testing
