// vyrutil's crc, archive, track and stamp commands run as real processes
// on real files: their standard output, standard error and exit codes.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <ctime>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/le_bytes.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::fileutil {
namespace {

using testing::ReadBytes;
using testing::WriteBytes;

// vyrutil in the scratch directory, without drive mapping (C: is the root,
// so absolute host paths serve as they are) and with VYR as given.
class VyrutilFileutilTest : public ::testing::Test {
 protected:
  // Relative names such as DATA.BIN resolve in the scratch directory because the child starts
  // there. An empty vyr leaves VYR out of the list instead of setting it to an empty value, which
  // is how the tests reach the fallback to the current directory. LANG=C keeps the system's error
  // texts in the English the tests compare with, and separateErrors keeps messages out of the
  // output.
  testing::ChildResult Vyrutil(const std::vector<std::string>& arguments,
                               const std::string& vyr = "") {
    std::vector<std::string> environment = {"PATH=/usr/bin:/bin", "LANG=C"};
    if (!vyr.empty()) environment.push_back("VYR=" + vyr);
    testing::ChildOptions options;
    options.directory = scratch_.Root();
    options.environment = environment;
    options.separateErrors = true;
    return testing::RunChild(VYRUTIL_PATH, arguments, options);
  }
  std::string At(const std::string& name) const { return scratch_.At(name); }

  // GoogleTest builds a new fixture for each test, so tracking files and configurations made by
  // one test are not seen by the next.
  testing::ScratchDirectory scratch_{"vyr-vyrutil-"};
};

using testing::Le16;

// The expected values are linked. A3830348 is the CRC-32 of "ABC" and 5C7CFCB7 its complement, so
// both of these kinds fold "abc" to upper case. CADBBE3D is the complement of 352441C2, the CRC-32
// of "abc". RawCrcOfBlock matches neither 352441C2 nor its complement and needs a value of its
// own. For an empty text the raw kinds give the untouched start value FFFFFFFF.
TEST_F(VyrutilFileutilTest, CrcOfTextsInEveryKind) {
  struct Case {
    const char* kind;
    const char* abc;    // of "abc" ("ABC" for the lower-name kind)
    const char* empty;  // of an empty text
  };
  const Case cases[] = {
      {"Crc32OfText", "352441C2", "00000000"},       {"Crc32OfName", "A3830348", "00000000"},
      {"RawCrcOfUpperName", "5C7CFCB7", "FFFFFFFF"}, {"RawCrcOfLowerName", "CADBBE3D", "FFFFFFFF"},
      {"RawCrcOfBlock", "3524413D", "FFFFFFFF"},
  };
  for (const Case& c : cases) {
    // The lower-name kind gets upper-case input, since "abc" would give the same result with or
    // without the folding.
    const std::string text = std::string(c.kind) == "RawCrcOfLowerName" ? "ABC" : "abc";
    // The text is passed again after the empty one: if the checksum ran on from one argument to
    // the next, the third line would differ from the first.
    const testing::ChildResult run = Vyrutil({"crc", "--kind", c.kind, text, "", text});
    EXPECT_EQ(run.exitCode, 0) << c.kind;
    EXPECT_EQ(run.output, std::string(c.abc) + "\n" + c.empty + "\n" + c.abc + "\n") << c.kind;
    EXPECT_EQ(run.errors, "");
  }
  // Without --kind a text gets the ordinary CRC-32, whose well-known check value for "123456789"
  // is CBF43926.
  EXPECT_EQ(Vyrutil({"crc", "123456789"}).output, "CBF43926\n");
}

TEST_F(VyrutilFileutilTest, CrcOfAFileFromAnOffset) {
  WriteBytes(At("DATA.BIN"), "123456789");
  // Takes the expected value from zlib, not from a constant. zlib returns the CRC already
  // complemented, so the ~ brings back the raw value: CBF43926 becomes 340BC6D9. Eight digits, the
  // line end and the terminator need 10 of the 16 bytes.
  const auto raw = [](const std::string& bytes) {
    char text[16];
    // zlib's result type can be 64 bits wide; narrowing it first keeps ~ from setting upper bits
    // that %08X has no room for.
    const auto crc = static_cast<std::uint32_t>(
        crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
    std::snprintf(text, sizeof text, "%08X\n", ~crc);
    return std::string(text);
  };
  // With --file and no --kind the raw value is printed, unlike the default for a text. Offset 3
  // leaves out "123", and offset 99 lies past the 9 bytes, so nothing is summed and the start
  // value comes out.
  EXPECT_EQ(Vyrutil({"crc", "--file", At("DATA.BIN")}).output, raw("123456789"));
  EXPECT_EQ(Vyrutil({"crc", "--file", "DATA.BIN", "--offset", "3"}).output, raw("456789"));
  EXPECT_EQ(Vyrutil({"crc", "--file", "DATA.BIN", "--offset", "99"}).output, "FFFFFFFF\n");

  // /dev/zero never reaches an end, so it has to be refused by its file type before reading
  // starts; otherwise this run would not return.
  const testing::ChildResult endless = Vyrutil({"crc", "--file", "/dev/zero"});
  EXPECT_EQ(endless.exitCode, 1);
  EXPECT_EQ(endless.errors, "vyrutil: cannot open '/dev/zero': not a regular file\n");

  const testing::ChildResult missing = Vyrutil({"crc", "--file", "MISSING.BIN"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.output, "");
  EXPECT_EQ(missing.errors, "vyrutil: cannot open 'MISSING.BIN': No such file or directory\n");
}

TEST_F(VyrutilFileutilTest, UsageErrorsGiveExitCode2) {
  // Each row breaks one rule: a command without its operand, an unknown kind, a text together with
  // --file, --offset without --file, a negative offset, flags one above the 16-bit maximum 65535,
  // a stamp that is no number, or seconds together with --file. Exit code 2 sets these apart from
  // the 1 given for files that cannot be opened.
  const std::vector<std::vector<std::string>> usages = {
      {"crc"},
      {"crc", "--kind", "Crc16", "abc"},
      {"crc", "--file", "X", "abc"},
      {"crc", "--offset", "3", "abc"},
      {"crc", "--file", "X", "--offset", "-1"},
      {"archive"},
      {"track"},
      {"track", "--set", "65536", "NAME"},
      {"stamp"},
      {"stamp", "soon"},
      {"stamp", "5", "--file", "X"},
      {"nosuchcommand"},
  };
  for (const auto& arguments : usages) {
    const testing::ChildResult run = Vyrutil(arguments);
    // The argument count is printed too because several rows share the same first word.
    EXPECT_EQ(run.exitCode, 2) << arguments[0] << " " << arguments.size();
    EXPECT_EQ(run.output, "") << arguments[0];
    EXPECT_NE(run.errors, "") << arguments[0];
  }
}

TEST_F(VyrutilFileutilTest, HelpAndVersion) {
  const testing::ChildResult help = Vyrutil({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // The two spaces before and the one after match a name in the command list, not the same word
  // inside a sentence.
  for (const char* command : {"crc", "archive", "track", "stamp", "date"}) {
    EXPECT_NE(help.output.find(std::string("  ") + command + " "), std::string::npos) << command;
  }
  const testing::ChildResult crcHelp = Vyrutil({"crc", "--help"});
  EXPECT_EQ(crcHelp.exitCode, 0);
  EXPECT_NE(crcHelp.output.find("--kind"), std::string::npos);
  const testing::ChildResult version = Vyrutil({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "VYR 3.15\n");
}

TEST_F(VyrutilFileutilTest, ArchiveLinesAndJson) {
  // A RAR main header with flags 0x0020 (stamp) and 0x0001 (volume), an
  // ARJ header with the volume bit, and a file with "PK" at 0.
  const std::string rar = std::string("Rar!\x1A\x07\x00", 7) + "\xCF\x90\x73" + Le16(0x0021) +
                          Le16(13) + std::string(6, '\0');
  // The block after the 7-byte marker is 3 + 2 + 2 + 6 = 13 bytes long, which is the size it
  // states. The marker is given its length explicitly because it ends in a zero byte, where a
  // plain literal would stop; the ARJ bytes below need the same.
  WriteBytes(At("SECURED.RAR"), rar);
  WriteBytes(At("PART.ARJ"),
             std::string("\x60\xEA\x22\x00\x1E\x0B\x01\x02\x04", 9) + std::string(30, '\0'));
  WriteBytes(At("demo.zip"), "PK\x03\x04" + std::string(60, '\0'));

  const testing::ChildResult lines = Vyrutil({"archive", "SECURED.RAR", "PART.ARJ", "demo.zip"});
  EXPECT_EQ(lines.exitCode, 0);
  EXPECT_EQ(lines.output,
            "SECURED.RAR: type RAR, secured yes, multi-volume yes, self-extracting no\n"
            "PART.ARJ: type ARJ, secured no, multi-volume yes, self-extracting no\n"
            "demo.zip: type ZIP, secured no, multi-volume no, self-extracting yes\n");

  // A file that cannot be opened still gets its line, with the type taken from its name and every
  // property no. The other files are reported as usual, and the single failure decides the exit
  // code.
  const testing::ChildResult missing = Vyrutil({"archive", "demo.zip", "GONE.ARJ"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.output,
            "demo.zip: type ZIP, secured no, multi-volume no, self-extracting yes\n"
            "GONE.ARJ: type ARJ, secured no, multi-volume no, self-extracting no "
            "(could not be opened)\n");
  // Why, among the messages.
  EXPECT_EQ(missing.errors, "vyrutil: cannot open 'GONE.ARJ': No such file or directory\n");

  const testing::ChildResult json =
      Vyrutil({"archive", "--json", "SECURED.RAR", "GONE.ARJ", At("demo.zip")});
  EXPECT_EQ(json.exitCode, 1);
  EXPECT_EQ(json.errors, "vyrutil: cannot open 'GONE.ARJ': No such file or directory\n");
  // Both sides are parsed before comparing, so key order and spacing in the output do not matter,
  // while the order of the array does.
  const nlohmann::json parsed = nlohmann::json::parse(json.output);
  // The absolute path is spliced into the JSON text unescaped, which works while the scratch path
  // holds no quote or backslash.
  const nlohmann::json expected = nlohmann::json::parse(R"([
    {"path": "SECURED.RAR", "type": 9, "secured": true, "multiVolume": true,
     "selfExtracting": false, "opened": true},
    {"path": "GONE.ARJ", "type": 1, "secured": false, "multiVolume": false,
     "selfExtracting": false, "opened": false},
    {"path": ")" + At("demo.zip") + R"(", "type": 6, "secured": false, "multiVolume": false,
     "selfExtracting": true, "opened": true}
  ])");
  EXPECT_EQ(parsed, expected);
}

TEST_F(VyrutilFileutilTest, TrackNumbersFlagsAndTheConfigurationDirectory) {
  std::filesystem::create_directory(At("CFG"));
  // New names are numbered from 1 in argument order and start with no flags.
  const testing::ChildResult first =
      Vyrutil({"track", "--dir", At("CFG"), "C:\\FILES\\A.ZIP", "B.ZIP"});
  EXPECT_EQ(first.exitCode, 0);
  EXPECT_EQ(first.output, "1 0x0000 C:\\FILES\\A.ZIP\n2 0x0000 B.ZIP\n");
  // Here the directory comes from VYR, and b.zip finds the record made for B.ZIP: names match
  // without regard to case, and the line shows the name as typed now.
  const testing::ChildResult set = Vyrutil({"track", "b.zip", "--set", "0x11"}, At("CFG"));
  EXPECT_EQ(set.output, "2 0x0011 b.zip\n");
  // --set adds bits to those stored: 0x11 with 0x04 gives 0x15. The slash at the end of --dir must
  // lead to the same file.
  const testing::ChildResult more =
      Vyrutil({"track", "--set", "4", "--dir", At("CFG") + "/", "B.ZIP"});
  EXPECT_EQ(more.output, "2 0x0015 B.ZIP\n");
  const std::string bytes = ReadBytes(At("CFG/TRACKING.VYR"));
  // Two names make two records of 10 bytes. The second starts at 10, with its number in four
  // little-endian bytes at 14 and its flags in two at 18, so the six bytes compared are number 2
  // and flags 0x0015.
  ASSERT_EQ(bytes.size(), 20u);
  EXPECT_EQ(bytes.substr(14, 6), std::string("\x02\x00\x00\x00\x15\x00", 6));

  // Without --dir and VYR: the current directory.
  EXPECT_EQ(Vyrutil({"track", "HERE"}).output, "1 0x0000 HERE\n");
  EXPECT_EQ(ReadBytes(At("TRACKING.VYR")).size(), 10u);

  const testing::ChildResult nowhere = Vyrutil({"track", "--dir", At("NOWHERE"), "X"});
  EXPECT_EQ(nowhere.exitCode, 1);
  EXPECT_EQ(nowhere.output, "");
  EXPECT_EQ(nowhere.errors, "vyrutil: cannot look up 'X' in '" + At("NOWHERE") +
                                "/TRACKING.VYR' - (No such file or directory)\n");

  // B.ZIP is already recorded, yet a file that can only be read is refused, so even a lookup needs
  // write access. This counts on an ordinary user, since root is not held back by file modes.
  chmod(At("CFG/TRACKING.VYR").c_str(), 0444);
  const testing::ChildResult readOnly = Vyrutil({"track", "--dir", At("CFG"), "B.ZIP"});
  EXPECT_EQ(readOnly.exitCode, 1);
  EXPECT_EQ(readOnly.errors, "vyrutil: cannot look up 'B.ZIP' in '" + At("CFG") +
                                 "/TRACKING.VYR' - (Permission denied)\n");
}

// Without --dir the tracking file lives in the directory the configuration
// is opened from, even when its main record names another one (a copied
// configuration must not write into the original's directory). Header 118
// bytes, the directory field at 6483 of the record: 41 bytes.
TEST_F(VyrutilFileutilTest, TrackUsesTheDirectoryTheConfigurationIsOpenedFrom) {
  std::filesystem::create_directory(At("CFG"));
  std::filesystem::create_directory(At("OTHER"));
  ASSERT_EQ(Vyrutil({"create", "--force"}, At("CFG")).exitCode, 0);
  std::string main = ReadBytes(At("CFG/CONFIG.VYR"));
  ASSERT_EQ(main.size(), 118u + 8161u);
  const std::string other = At("OTHER") + "\\";
  // A path shorter than the field leaves at least one zero byte behind it as its end.
  ASSERT_LT(other.size(), 41u);
  // The whole field is zeroed first so that no tail of the former path stays behind a shorter new
  // one. Both replacements put in as many bytes as they take out, so the record size and the later
  // fields stay put.
  main.replace(118 + 6483, 41, std::string(41, '\0'));
  main.replace(118 + 6483, other.size(), other);
  WriteBytes(At("CFG/CONFIG.VYR"), main);

  const testing::ChildResult run = Vyrutil({"track", "A.ZIP"}, At("CFG"));
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.output, "1 0x0000 A.ZIP\n");
  EXPECT_EQ(ReadBytes(At("CFG/TRACKING.VYR")).size(), 10u);
  EXPECT_FALSE(std::filesystem::exists(At("OTHER/TRACKING.VYR")));
}

// Six vyrutil processes at once, each tracking the same ten new names:
// every name is in the file once.
TEST_F(VyrutilFileutilTest, TrackFromSeveralProcessesAtOnce) {
  // These runs pass no ChildOptions, so the directory is given outright instead of relying on
  // where the child starts.
  std::vector<std::string> arguments = {"track", "--dir", scratch_.Root(), "--set", "1"};
  for (int n = 0; n < 10; ++n) arguments.push_back("NAME" + std::to_string(n));
  std::vector<pid_t> children;
  // All six are forked before the first wait, so their work on the file can overlap.
  for (int p = 0; p < 6; ++p) {
    const pid_t child = fork();
    if (child == 0) {
      const testing::ChildResult result = testing::RunChild(VYRUTIL_PATH, arguments);
      // Going on from here would run the rest of the test a second time in the child. _exit ends
      // it without exit handlers and without flushing stdio buffers copied from the parent.
      _exit(result.exitCode == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string bytes = ReadBytes(At("TRACKING.VYR"));
  // Ten names at 10 bytes each; a name entered twice would make the file longer.
  ASSERT_EQ(bytes.size(), 100u);
  // Looking up known names without --set must leave every byte as it was, name7 in lower case
  // included, and the flag set by the six processes is still there.
  const testing::ChildResult again = Vyrutil({"track", "--dir", scratch_.Root(), "NAME3", "name7"});
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(ReadBytes(At("TRACKING.VYR")), bytes);
  EXPECT_NE(again.output.find(" 0x0001 NAME3\n"), std::string::npos);
}

TEST_F(VyrutilFileutilTest, StampOfSecondsAndOfAFile) {
  // The packed date 0x237E holds year 17 after 1980, month 11 and day 30; the time 0x645C holds 12
  // hours, 34 minutes and 28 two-second steps, so 56 seconds. 880893296 seconds are 10195 whole
  // days of 86400 and 45296 seconds, which is 12:34:56.
  const std::string expected =
      "Packed 0x237E645C (date 0x237E, time 0x645C)\n"
      "DateTime 1997-11-30 12:34:56\n"
      "FileDayNumber 10195\n"
      "FileTimeSeconds 880893296\n";
  const testing::ChildResult seconds = Vyrutil({"stamp", "880893296"});
  EXPECT_EQ(seconds.exitCode, 0);
  EXPECT_EQ(seconds.output, expected);

  WriteBytes(At("STAMPED.TXT"), "x");
  // The file time is built from local clock fields, and the same output is expected as for the
  // plain seconds: stamp --file has to read the time back as local fields and count these as if
  // they were UTC. tm_year counts from 1900, tm_mon from 0, and tm_isdst -1 leaves daylight saving
  // to mktime.
  std::tm local{};
  local.tm_year = 97;
  local.tm_mon = 10;
  local.tm_mday = 30;
  local.tm_hour = 12;
  local.tm_min = 34;
  local.tm_sec = 56;
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  const struct timespec times[2] = {{when, 0}, {when, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, At("STAMPED.TXT").c_str(), times, 0), 0);
  const testing::ChildResult file = Vyrutil({"stamp", "--file", "STAMPED.TXT"});
  EXPECT_EQ(file.exitCode, 0);
  EXPECT_EQ(file.output, expected);

  const testing::ChildResult missing = Vyrutil({"stamp", "--file", "NONE.TXT"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.errors, "vyrutil: cannot open 'NONE.TXT': No such file or directory\n");
}

}  // namespace
}  // namespace vyr::fileutil
