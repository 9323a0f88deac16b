// vyrutil's configuration commands as real processes on real files: what
// they print, their exit codes, and the files they leave, byte by byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "config_test_support.hpp"
#include "support/child_process.hpp"

namespace vyr::config::testing {
namespace {

// The configuration lives in C:\CFG\, drive C: being the scratch directory.
class VyrutilConfigTest : public ::testing::Test {
 protected:
  // The body can already use `scratch_` although it is declared last, because members are
  // initialised before the constructor body runs. The directory is lower case on the host while
  // VYR spells paths freely, so the tests also exercise names that differ in case.
  VyrutilConfigTest() { std::filesystem::create_directory(scratch_.At("cfg")); }

  // Starts one vyrutil process with C: mapped to the scratch directory, so `c:\cfg\` and `At("")`
  // are the same place. Errors are kept apart from output because many tests compare the two
  // separately. Tests that need a size limit, another start directory or no drive mapping build
  // their own options instead.
  vyr::testing::ChildResult Run(const std::vector<std::string>& arguments,
                                const std::string& vyr = "c:\\cfg\\") {
    vyr::testing::ChildOptions options;
    options.directory = scratch_.Root();
    options.separateErrors = true;
    options.environment = std::vector<std::string>{"VYR=" + vyr, "VYR_DRIVES=C=" + scratch_.Root(),
                                                   "PATH=/usr/bin:/bin"};
    return vyr::testing::RunChild(VYRUTIL, arguments, options);
  }
  std::string At(const std::string& name) const { return scratch_.At("cfg/" + name); }
  std::string Main() const { return ReadBytes(At("CONFIG.VYR")); }
  // A new configuration as the defaults give it, the way set saves it back:
  // loading has turned the date separator 0 into '-'.
  std::string CreatedAndLoaded() {
    // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot stand in a
    // function that returns a string. After a failed create the test goes on and fails again at
    // its own comparisons.
    EXPECT_EQ(Run({"create"}).exitCode, 0);
    // Changes only the returned copy; the file on disk still holds 0 there. The main record starts
    // at byte 118, after the header, so field offsets are given relative to it: 118 + 7191 is byte
    // 7309.
    return Put(Main(), 118 + 7191, "-");
  }

  ScratchDirectory scratch_{"vyr-vyrutil-"};
};

TEST_F(VyrutilConfigTest, CreateWritesTheDefaultsAndDiscardsOnlyWithForce) {
  const auto created = Run({"create"});
  EXPECT_EQ(created.exitCode, 0) << created.errors;
  // Files are named by the host path the user can use, not the library's form.
  EXPECT_EQ(created.output, "Created " + At("CONFIG.VYR") + "\n");
  const std::string bytes = Main();
  ASSERT_EQ(bytes.size(), 8279u);
  // The version word is the first thing in the header, low byte first.
  EXPECT_EQ(bytes.substr(0, 2), Le16(10));
  // Archiver entries are 324 bytes each and start 123 bytes into the main record. Entry 6, counted
  // from 0, is therefore at 118 + 123 + 1944 = 2185, and its second program name lies 108 bytes
  // further, at 2293.
  EXPECT_EQ(bytes.substr(118 + 123 + 6 * 324, 12), Field("PKZIP.EXE", 12));
  EXPECT_EQ(bytes.substr(118 + 123 + 6 * 324 + 108, 12), Field("ZIP.EXE", 12));
  // The directory that VYR names is written into the defaults, in upper case, and the log file
  // path is built from it as well.
  EXPECT_EQ(bytes.substr(118 + 6483, 41), Field("C:\\CFG\\", 41));
  EXPECT_EQ(bytes.substr(118 + 6934, 41), Field("C:\\CFG\\VYR.LOG", 41));

  // Without a terminal and without --force an existing configuration stays.
  const std::string changed = Put(bytes, 118, "Kept");
  // A text no default has makes the existing file differ from a fresh one; otherwise a create that
  // wrongly rewrote it would go unnoticed below.
  WriteBytes(At("CONFIG.VYR"), changed);
  // One list record's worth of bytes, there to show that a forced create also removes the record
  // files of the old configuration.
  WriteBytes(At("LISTS.VYR"), std::string(1634, 'x'));
  const auto refused = Run({"create"});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_EQ(refused.output, "");
  EXPECT_NE(refused.errors.find("'" + At("CONFIG.VYR") + "' exists"), std::string::npos)
      << refused.errors;
  EXPECT_NE(refused.errors.find("--force"), std::string::npos);
  EXPECT_EQ(Main(), changed);

  EXPECT_EQ(Run({"create", "--force"}).exitCode, 0);
  // Equality with the first result also means that creating twice gives the same bytes, with
  // nothing in them that depends on the time of the run.
  EXPECT_EQ(Main(), bytes);
  EXPECT_FALSE(std::filesystem::exists(At("LISTS.VYR")));
}

TEST_F(VyrutilConfigTest, SetWritesEachFieldAtItsOffset) {
  // The expected file has '-' as its separator, because every successful set writes back the whole
  // record as it was loaded, not just the field named.
  const std::string created = CreatedAndLoaded();
  struct Case {
    std::vector<std::string> arguments;
    std::size_t offset;
    std::string bytes;
  };
  // Offsets count from the start of the main record. Several words after the field name are joined
  // with a blank, and a coded field takes its number or its name: "Telegard 3.09g" is stored as
  // 17, and "minimal" is -1, stored as 0xFFFF.
  const Case cases[] = {
      {{"set", "sysopName", "John", "Doe"}, 0, Field("John Doe", 41)},
      {{"set", "bbsName", "Caf\xC3\xA9 BBS"}, 82, Field("Caf\x82 BBS", 41)},  // code page 437
      {{"set", "bbsType", "9"}, 7018, Le16(9)},
      {{"set", "bbsType", "Telegard 3.09g"}, 7018, Le16(17)},
      {{"set", "bbsDirectory", "C:\\RA\\"}, 6565, Field("C:\\RA\\", 41)},
      {{"set", "workDirectory", "C:\\TMP\\"}, 6647, Field("C:\\TMP\\", 41)},
      {{"set", "cdromListDirectory", "D:\\LISTS\\"}, 6688, Field("D:\\LISTS\\", 41)},
      {{"set", "fileDatabaseDirectory", "C:\\FDB\\"}, 6606, Field("C:\\FDB\\", 41)},
      {{"set", "userFileDirectory", "C:\\USERS\\"}, 6729, Field("C:\\USERS\\", 41)},
      {{"set", "messageBaseDirectory", "C:\\MSG\\"}, 6770, Field("C:\\MSG\\", 41)},
      {{"set", "dateFormat", "YY-MM-DD"}, 7022, Le16(4)},
      {{"set", "dateSeparator", "/"}, 7191, "/"},
      {{"set", "logLevel", "minimal"}, 7179, Le16(0xFFFF)},
      {{"set", "logLevel", "1"}, 7179, Le16(1)},
      {{"set", "logFileName", "C:\\LOG\\VYR.LOG"}, 6934, Field("C:\\LOG\\VYR.LOG", 41)},
      {{"set", "outdatedAction", "new"}, 7183, Le16(2)},
  };
  for (const Case& c : cases) {
    // Each case starts again from the same bytes, or the change of one case would still be in the
    // file when the next is compared.
    WriteBytes(At("CONFIG.VYR"), created);
    const auto result = Run(c.arguments);
    EXPECT_EQ(result.exitCode, 0) << c.arguments[1] << ": " << result.errors;
    // Comparing the whole file, not just the field, also catches a write that spills over into a
    // neighbour.
    EXPECT_EQ(Main(), Put(created, 118 + c.offset, c.bytes)) << c.arguments[1];
  }
}

// A directory that does not exist, or one given relative to wherever a
// program starts, is set all the same, with a warning (exit code 0).
TEST_F(VyrutilConfigTest, SetWarnsOfDirectoriesThatWillNotServe) {
  ASSERT_EQ(Run({"create"}).exitCode, 0);
  std::filesystem::create_directory(scratch_.At("work"));
  struct Case {
    std::string field;
    std::string value;
    std::string warning;  // empty: none
  };
  // Rooted but missing directories get one warning, relative ones another. `\SCAN\` has no drive
  // but starts at the root, so it counts as missing, not as relative.
  const Case cases[] = {
      {"workDirectory", "C:\\WORK\\", ""},  // exists (as "work")
      {"bbsDirectory", "C:\\CFG\\", ""},
      {"workDirectory", "C:\\NOWHERE\\",
       "vyrutil: warning: workDirectory 'C:\\NOWHERE\\' is no directory that exists (set all "
       "the same)\n"},
      {"scanners[2].os2.directory", "\\SCAN\\",
       "vyrutil: warning: scanners[2].os2.directory '\\SCAN\\' is no directory that exists "
       "(set all the same)\n"},
      {"bbsDirectory", "BBS\\",
       "vyrutil: warning: bbsDirectory 'BBS\\' is relative: it names another directory for each "
       "directory a program starts in; give it from the root (C:\\BBS\\ or /srv/bbs/)\n"},
      {"sysopName", "WORK\\", ""},  // no directory field
  };
  // The cases share one configuration and build on each other, which does no harm because each
  // reads back only the field it has just set.
  for (const Case& c : cases) {
    const auto run = Run({"set", c.field, c.value});
    EXPECT_EQ(run.exitCode, 0) << c.field << " " << c.value;
    // The whole error text is compared, so an empty warning demands that nothing at all is printed
    // there.
    EXPECT_EQ(run.errors, c.warning) << c.field << " " << c.value;
    const auto shown = nlohmann::json::parse(Run({"show", "--json"}).output);
    // The bracketed name is no key of the JSON object, so this case is looked up step by step. On
    // the command line scanners count from 1, in the JSON array from 0: `scanners[2]` is element
    // 1.
    if (c.field == "scanners[2].os2.directory") {
      EXPECT_EQ(shown["scanners"][1]["os2"]["directory"], c.value);
    } else {
      EXPECT_EQ(shown[c.field], c.value);
    }
  }
}

TEST_F(VyrutilConfigTest, SetRefusesBadFieldsAndValuesAndWritesNothing) {
  ASSERT_EQ(Run({"create"}).exitCode, 0);
  // Taken straight from create, with the separator still 0. A refused set that saved the loaded
  // record anyway would turn that byte into '-' and fail the comparison.
  const std::string created = Main();
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  // Messages are matched as parts of the error text, so long lists of accepted values need only
  // their beginning here. The 41 letters are one too many: the field has 41 bytes, and one is
  // needed for the terminator.
  const Case cases[] = {
      {{"set", "logLevel", "loud"},
       "'loud' is not a value of logLevel; accepted: -1 (minimal), 0 (normal), 1 (extensive)"},
      {{"set", "bbsType", "7"}, "is not a value of bbsType; accepted: 0 (RemoteAccess 2.02)"},
      {{"set", "dateFormat", "6"}, "accepted: 0 (MM-DD-YY), 1 (MM-YY-DD)"},
      {{"set", "outdatedAction", "later"}, "accepted: 0 (abort), 1 (old), 2 (new)"},
      {{"set", "dateSeparator", "ab"}, "accepted: one printable ASCII character"},
      {{"set", "sysopName", std::string(41, 'x')}, "accepted: a text of at most 40 code page 437"},
      {{"set", "sysopName", "\xE2\x82\xAC"}, "is not a value of sysopName"},  // the euro sign
      {{"set", "password", "x"}, "'password' is not a field that can be set; the fields: "},
  };
  for (const Case& c : cases) {
    const auto result = Run(c.arguments);
    // Bad arguments give 2, whereas a configuration that is missing, damaged or too old gives 1.
    EXPECT_EQ(result.exitCode, 2) << c.arguments[1];
    EXPECT_NE(result.errors.find(c.message), std::string::npos) << result.errors;
    EXPECT_EQ(Main(), created) << c.arguments[1];
  }
}

TEST_F(VyrutilConfigTest, ShowJsonReadsBackTheFieldsAndMarksDeletedRecords) {
  ASSERT_EQ(Run({"create"}).exitCode, 0);
  ASSERT_EQ(Run({"set", "sysopName", "J\xC3\xB6rg"}).exitCode, 0);
  const auto shown = Run({"show", "--json"});
  ASSERT_EQ(shown.exitCode, 0) << shown.errors;
  const nlohmann::json main = nlohmann::json::parse(shown.output);
  // The name has gone from UTF-8 to code page 437 in the file and back again, so both directions
  // must agree.
  EXPECT_EQ(main["sysopName"], "J\xC3\xB6rg");
  EXPECT_EQ(main["archivers"][6]["dos"]["compressor"], "PKZIP.EXE");
  EXPECT_EQ(main["archivers"][6]["os2"]["decompressParameters"], "-C -j -o");
  EXPECT_EQ(main["archivers"][7]["os2"]["compressParameters"], "a:");
  EXPECT_EQ(main["scanners"][0]["os2"]["directory"], "C:\\UTILITY\\");
  EXPECT_EQ(main["extendedDescriptionChars"], "+-!|");
  EXPECT_EQ(main["dateSeparator"], "-");
  EXPECT_EQ(main["singleLineLimit"], 1024);

  const auto header = Run({"show", "header", "--json"});
  EXPECT_EQ(nlohmann::json::parse(header.output)["version"], 10);

  std::string live = Put(std::string(1634, '\0'), 2, "C:\\ALL.TXT");
  // The selection is a bitmap that starts at byte 610, lowest bit first. Byte 2 with value 0x02
  // has bit 1 set, which is area 2 * 8 + 1 = 17.
  live = Put(live, 610 + 2, "\x02");  // area 17 selected
  const std::string gone = Put(Put(std::string(1634, '\0'), 2, "C:\\OLD.TXT"), 299, Le16(1));
  // The three bytes at the end are too few for a record of 1634 and must be left out of the
  // listing, hence the size of 2 below.
  WriteBytes(At("LISTS.VYR"), live + gone + "cut");
  const auto lists = Run({"show", "lists", "--json"});
  ASSERT_EQ(lists.exitCode, 0) << lists.errors;
  const nlohmann::json records = nlohmann::json::parse(lists.output);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]["number"], 1);
  EXPECT_EQ(records[0]["isDeleted"], false);
  EXPECT_EQ(records[0]["record"]["textListPath"], "C:\\ALL.TXT");
  EXPECT_EQ(records[0]["selectedAreas"], nlohmann::json::array({17}));
  // `isDeleted` is worked out by the command, while `record.deleted` is the word as stored; both
  // are given so that a script can use either.
  EXPECT_EQ(records[1]["isDeleted"], true);
  EXPECT_EQ(records[1]["record"]["deleted"], 1);

  const auto text = Run({"show", "lists"});
  EXPECT_NE(text.output.find("[2] (deleted)\n"), std::string::npos) << text.output;
  EXPECT_FALSE(std::filesystem::exists(At("FILEAREA.VYR")));  // looking creates nothing
  // A record file that does not exist reads as an empty list, not as an error.
  EXPECT_EQ(Run({"show", "fileareas", "--json"}).output, "[]\n");
}

// The text form puts the name of each code and the date of each stamp
// beside the number; JSON keeps the numbers as they are stored.
TEST_F(VyrutilConfigTest, ShowTextNamesCodesAndDatesWhileJsonKeepsTheNumbers) {
  std::string main = MainFileBytes(10);
  // The date word holds years since 1980 in the top seven bits, then four bits of month and five
  // of day: 21 * 512 + 2 * 32 + 3 = 10819.
  main = Put(main, 12, Le16((21 << 9) | (2 << 5) | 3));  // fileAreaDate: 3 February 2001
  // Seconds are stored in steps of two, so 3 stands for 6 seconds: 4 * 2048 + 5 * 32 + 3 = 8355.
  main = Put(main, 10, Le16((4 << 11) | (5 << 5) | 3));  // fileAreaTime: 04:05:06
  main = Put(main, 118 + 7018, Le16(9));                 // bbsType: ProBoard 2.16
  main = Put(main, 118 + 7022, Le16(2));                 // dateFormat: DD-MM-YY
  WriteBytes(At("CONFIG.VYR"), main);
  // MAINT.VYR (107 bytes): lastRunDay u32 at 8, the day 3 February 2001.
  WriteBytes(At("MAINT.VYR"), Put(std::string(107, '\0'), 8, Le32(11357)));

  const auto text = Run({"show"});
  ASSERT_EQ(text.exitCode, 0) << text.errors;
  // The line breaks at both ends make each expectation match a complete line, so a longer name
  // ending in the same letters or extra text after the bracket would not pass.
  for (const char* line : {"\nbbsType: 9 (ProBoard 2.16)\n", "\ndateFormat: 2 (DD-MM-YY)\n",
                           "\nshortenNames: 1 (Yes)\n", "\nlogLevel: 0 (Normal)\n"}) {
    EXPECT_NE(text.output.find(line), std::string::npos) << line << text.output;
  }
  // A stamp of 0 is shown as the bare number, with no date or time made up for it.
  EXPECT_EQ(Run({"show", "header"}).output,
            "version: 10\n"
            "fileAreaTime: 8355 (04:05:06)\n"
            "fileAreaDate: 10819 (2001-02-03)\n"
            "msgAreaTime: 0\n"
            "msgAreaDate: 0\n");
  // 3 February 2001 lies 11356 days after 1 January 1970, so for 11357 to show as that date, 1
  // January 1970 has to count as day 1, not day 0.
  EXPECT_NE(Run({"show", "maint"}).output.find("\n  lastRunDay: 11357 (2001-02-03)\n"),
            std::string::npos);

  const nlohmann::json header = nlohmann::json::parse(Run({"show", "header", "--json"}).output);
  EXPECT_EQ(header["fileAreaDate"], 10819);
  EXPECT_EQ(header["fileAreaTime"], 8355);
  EXPECT_EQ(nlohmann::json::parse(Run({"show", "--json"}).output)["bbsType"], 9);
  EXPECT_EQ(
      nlohmann::json::parse(Run({"show", "maint", "--json"}).output)[0]["record"]["lastRunDay"],
      11357);
}

TEST_F(VyrutilConfigTest, PackDropsTheDeletedRecords) {
  ASSERT_EQ(Run({"create"}).exitCode, 0);
  // The live records need their `deleted` word set to 0 explicitly, as the filler letters would
  // leave 0x6161 there. The different letters show which records survive and in what order.
  const std::string a = Put(std::string(1634, 'a'), 299, Le16(0));
  const std::string b = Put(std::string(1634, 'b'), 299, Le16(1));
  const std::string c = Put(std::string(1634, 'c'), 299, Le16(0));
  WriteBytes(At("LISTS.VYR"), a + b + c);
  const std::string main = Main();
  const auto packed = Run({"pack"});
  EXPECT_EQ(packed.exitCode, 0) << packed.errors;
  EXPECT_EQ(ReadBytes(At("LISTS.VYR")), a + c);
  // Packing leaves the main file alone, even the separator that loading changes in memory.
  EXPECT_EQ(Main(), main);
  EXPECT_FALSE(std::filesystem::exists(At("NEWCFG.$$$")));

  // No room for the packed copy: said, failed, and the file kept.
  WriteBytes(At("LISTS.VYR"), a + b + c);
  vyr::testing::ChildOptions full;
  full.directory = scratch_.Root();
  full.environment = std::vector<std::string>{"VYR=" + At(""), "PATH=/usr/bin:/bin"};
  // The packed copy needs 2 * 1634 = 3268 bytes, so the limit is hit in its second record. It
  // applies to the child only; the 4902 bytes of the original were written by the test itself.
  full.fileSizeLimit = 2000;
  full.separateErrors = true;
  const auto refused = vyr::testing::RunChild(VYRUTIL, {"pack"}, full);
  EXPECT_EQ(refused.exitCode, 1) << refused.output << refused.errors;
  EXPECT_EQ(refused.errors,
            "! Unable to write the packed copy of 'LISTS.VYR' - (File too large)\n");
  EXPECT_EQ(ReadBytes(At("LISTS.VYR")), a + b + c);
}

// A pack or an upgrade that the disk stops half-way (the process is ended
// by the file size limit) leaves every file as it was.
TEST_F(VyrutilConfigTest, PackAndUpgradeEndedByAFullDiskLeaveTheFiles) {
  ASSERT_EQ(Run({"create"}).exitCode, 0);
  std::string records;
  // Only record b is deleted, so the packed copy would take 4 * 1634 = 6536 bytes. With a limit of
  // 4096 it breaks off inside the third record, after some data has really been written.
  for (char marker : {'a', 'b', 'c', 'd', 'e'}) {
    records += Put(std::string(1634, marker), 299, Le16(marker == 'b' ? 1 : 0));
  }
  WriteBytes(At("LISTS.VYR"), records);
  vyr::testing::ChildOptions options;
  options.directory = scratch_.Root();
  options.environment = std::vector<std::string>{"VYR=" + At(""), "PATH=/usr/bin:/bin"};
  options.fileSizeLimit = 4096;
  const auto packed = vyr::testing::RunChild(VYRUTIL, {"pack"}, options);
  // Only "not 0" is asked for, because a process that is ended does not choose its exit code.
  EXPECT_NE(packed.exitCode, 0);
  EXPECT_EQ(ReadBytes(At("LISTS.VYR")), records);

  WriteBytes(At("CONFIG.VYR"), MainFileBytes(8));
  std::string oldAreas;
  // Twenty old records make 3940 bytes, just under the limit. Converted to 653 bytes each they
  // pass 4096 in the seventh record, so the upgrade stops in the middle of the conversion.
  for (int i = 0; i < 20; ++i) oldAreas += Put(std::string(197, '\0'), 0, "AREA");
  WriteBytes(At("FILEAREA.VYR"), oldAreas);
  const auto upgraded = vyr::testing::RunChild(VYRUTIL, {"upgrade"}, options);
  EXPECT_NE(upgraded.exitCode, 0);
  EXPECT_EQ(Main(), MainFileBytes(8));
  EXPECT_EQ(ReadBytes(At("FILEAREA.VYR")), oldAreas);
  EXPECT_EQ(ReadBytes(At("LISTS.VYR")), records);
}

TEST_F(VyrutilConfigTest, UpgradeOfVersion9AndVersion8) {
  WriteBytes(At("CONFIG.VYR"), MainFileBytes(9));
  // Version 9 file areas already have the 653-byte layout. The upgrade only puts a record of
  // defaults in front, which moves every existing area one place down.
  WriteBytes(At("FILEAREA.VYR"), Field("ONE", 653));
  const auto nine = Run({"upgrade"});
  EXPECT_EQ(nine.exitCode, 0) << nine.errors;
  EXPECT_EQ(ReadBytes(At("FILEAREA.VYR")),
            Field("DEFAULTS FOR NEW AREAS", 653) + Field("ONE", 653));
  // Two words of the main file change: the version becomes 10 and the word at 7034 of the main
  // record is cleared. Everything else must stay as it was.
  EXPECT_EQ(Main(), Put(Put(MainFileBytes(9), 0, Le16(10)), 118 + 7034, Le16(0)));

  // A second run must do nothing; otherwise another record of defaults would be put in front of
  // the areas.
  const auto again = Run({"upgrade"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.output, "\nConfiguration current, no update necessary\n");

  WriteBytes(At("CONFIG.VYR"), MainFileBytes(8));
  // An old message area has 180 bytes with the path at 41; the new one has 459 with the path at
  // 130. The two texts show that fields are moved to their new places, not just padded at the end.
  std::string oldMsgArea = Put(Put(std::string(180, '\0'), 0, "LOCAL"), 41, "C:\\MSG\\LOCAL");
  WriteBytes(At("MSGAREA.VYR"), oldMsgArea);
  // From version 8 a missing record file is reported but does not stop the upgrade, which still
  // ends with 0. From version 9 a missing FILEAREA.VYR makes it fail, as a later test shows.
  std::filesystem::remove(At("FILEAREA.VYR"));
  const auto eight = Run({"upgrade"});
  EXPECT_EQ(eight.exitCode, 0);
  EXPECT_NE(eight.errors.find("! Unable to open 'LISTS.VYR'"), std::string::npos) << eight.errors;
  EXPECT_EQ(ReadBytes(At("MSGAREA.VYR")),
            Put(Put(std::string(459, '\0'), 0, "LOCAL"), 130, "C:\\MSG\\LOCAL"));
  // The unconverted file stays beside the new one under the extension BAK.
  EXPECT_EQ(ReadBytes(At("MSGAREA.BAK")), oldMsgArea);
  EXPECT_EQ(Main(), Put(Put(MainFileBytes(8), 0, Le16(10)), 118 + 7034, Le16(0)));
}

TEST_F(VyrutilConfigTest, UpgradeWithoutAConfigurationSaysWhyAndCreatesNothing) {
  const auto missing = Run({"upgrade"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.errors,
            "vyrutil: no configuration to upgrade: '" + At("CONFIG.VYR") + "' does not exist\n");
  EXPECT_FALSE(std::filesystem::exists(At("CONFIG.VYR")));
  // An empty file counts as no configuration, but with a message of its own, and it must not be
  // filled with defaults.
  WriteBytes(At("CONFIG.VYR"), "");
  const auto empty = Run({"upgrade"});
  EXPECT_EQ(empty.exitCode, 1);
  EXPECT_EQ(empty.errors,
            "vyrutil: no configuration to upgrade: '" + At("CONFIG.VYR") + "' is empty\n");
  EXPECT_EQ(Main(), "");
}

TEST_F(VyrutilConfigTest, UpgradeThatCannotFinishSaysSoAndFails) {
  WriteBytes(At("CONFIG.VYR"), MainFileBytes(9));
  const auto result = Run({"upgrade"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errors, "Unable to open 'FILEAREA.VYR', configuration not updated\n");
  // The version word still says 9, so a later run will see that the upgrade is yet to be done.
  EXPECT_EQ(Main(), MainFileBytes(9));
}

TEST_F(VyrutilConfigTest, MissingShortAndOldConfigurationsChangeNothing) {
  const auto missing = Run({"show"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.errors, "vyrutil: no configuration: '" + At("CONFIG.VYR") +
                                "' does not exist (run 'vyrutil create')\n");
  EXPECT_FALSE(std::filesystem::exists(At("CONFIG.VYR")));

  // The two extremes of a damaged file: nothing at all, and a single byte short of the full 8279.
  for (const std::string& cut : {std::string(), MainFileBytes(10).substr(0, 8278)}) {
    WriteBytes(At("CONFIG.VYR"), cut);
    // The first command is spelled out as a vector because the loop takes its element type from
    // it; the inner braces alone have no type to deduce.
    for (const std::vector<std::string>& command :
         {std::vector<std::string>{"show"}, {"set", "sysopName", "x"}, {"pack"}}) {
      const auto result = Run(command);
      EXPECT_EQ(result.exitCode, 1) << command[0];
      EXPECT_EQ(result.errors, "vyrutil: '" + At("CONFIG.VYR") +
                                   "' is damaged: " + std::to_string(cut.size()) +
                                   " of 8279 bytes; nothing was changed\n");
      EXPECT_EQ(Main(), cut);
    }
  }

  WriteBytes(At("CONFIG.VYR"), MainFileBytes(9));
  // A record marked as deleted, so that a pack which went on despite the old version would drop it
  // and be noticed.
  WriteBytes(At("LISTS.VYR"), Put(std::string(1634, 'x'), 299, Le16(1)));
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"show"}, {"set", "sysopName", "x"}, {"pack"}}) {
    const auto result = Run(command);
    EXPECT_EQ(result.exitCode, 1) << command[0];
    // Unlike the other refusals this one goes to the normal output, and it names the file by the
    // path as VYR gives it, not by the host path.
    EXPECT_EQ(result.output,
              "\n\n! 'c:\\cfg\\CONFIG.VYR' is for an older version.  Aborting.\n"
              "Run 'ZERURO2 -UPGRADE' to upgrade the configuration.\n");
    EXPECT_EQ(Main(), MainFileBytes(9));
    EXPECT_EQ(ReadBytes(At("LISTS.VYR")), Put(std::string(1634, 'x'), 299, Le16(1)));
  }
}

// "VYR" as a host path, in whatever case and with or without its trailing
// separator: every message names the files in one form, the host's.
TEST_F(VyrutilConfigTest, HostPathInVyrIsNamedAsTheHostHasIt) {
  for (const std::string& vyr :
       {scratch_.At("cfg"), scratch_.At("cfg") + "/", scratch_.At("cfg") + "\\"}) {
    // Forced, because the configuration made in the previous round is still there.
    const auto created = Run({"create", "--force"}, vyr);
    EXPECT_EQ(created.exitCode, 0) << created.errors;
    EXPECT_EQ(created.output, "Created " + At("CONFIG.VYR") + "\n") << vyr;
    // Without --force the file just created is in the way, which brings up the other message that
    // names it.
    const auto refused = Run({"create"}, vyr);
    EXPECT_EQ(refused.errors.substr(0, refused.errors.find(" exists")),
              "vyrutil: '" + At("CONFIG.VYR") + "'")
        << vyr;
  }
}

// The child starts inside the configuration directory and has no VYR. With no directory to put in
// front, both the message and the stored log file path are bare names.
TEST_F(VyrutilConfigTest, WithoutVyrTheCurrentDirectoryHoldsTheConfiguration) {
  vyr::testing::ChildOptions options;
  options.directory = scratch_.At("cfg");
  options.separateErrors = true;
  options.environment = std::vector<std::string>{"PATH=/usr/bin:/bin"};
  const auto result = vyr::testing::RunChild(VYRUTIL, {"create"}, options);
  EXPECT_EQ(result.exitCode, 0) << result.errors;
  EXPECT_EQ(result.output, "Created CONFIG.VYR\n");
  EXPECT_EQ(Main().substr(118 + 6934, 41), Field("VYR.LOG", 41));
}

}  // namespace
}  // namespace vyr::config::testing

namespace vyr::config::testing {
namespace {

// A VYR relative to the directory a command starts in names that one
// directory throughout, although the library enters it on every open.
TEST(VyrutilRelativeDirectory, ARelativeVyrNamesOneDirectoryThroughout) {
  ScratchDirectory scratch("vyr-relative-");
  std::filesystem::create_directory(scratch.At("cfg"));
  vyr::testing::ChildOptions options;
  options.directory = scratch.Root();
  options.environment = std::vector<std::string>{"VYR=cfg", "PATH=/usr/bin:/bin"};
  options.separateErrors = true;
  // Four commands that open files in different ways, each a new process started from the same
  // directory, so none may depend on where the one before it ended.
  for (const std::vector<std::string>& command : {std::vector<std::string>{"create", "--force"},
                                                  {"set", "sysopName", "Relative"},
                                                  {"pack"},
                                                  {"track", "A.ZIP"}}) {
    const auto done = vyr::testing::RunChild(VYRUTIL, command, options);
    EXPECT_EQ(done.exitCode, 0) << command[0] << ": " << done.errors;
  }
  // The length 9 is given because a plain literal would end at the NUL; the comparison covers the
  // eight letters and their terminator.
  EXPECT_EQ(ReadBytes(scratch.At("cfg/CONFIG.VYR")).substr(118, 9), std::string("Relative\0", 9));
  EXPECT_TRUE(std::filesystem::exists(scratch.At("cfg/TRACKING.VYR")));
  // Entering "cfg" a second time from inside it would lead to cfg/cfg, so nothing may exist there.
  EXPECT_FALSE(std::filesystem::exists(scratch.At("cfg/cfg")));
}

}  // namespace
}  // namespace vyr::config::testing
