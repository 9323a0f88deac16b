// The conventions every vyrutil command keeps, run as real processes on
// real files: results on standard output, every message on standard error
// with the tool's name, exit codes 0 done, 1 failed or declined, 2 usage;
// long arguments shortened, one separator in the paths of messages; a
// configuration that is only looked at is opened for reading only.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "support/le_bytes.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::vyrutil {
namespace {

using testing::ChildResult;
using testing::Le16;
using testing::ReadBytes;
using testing::WriteBytes;

// "CONFIG.VYR": a 118-byte header whose first word is the layout version,
// then the 8161-byte main record; all zero but the version.
std::string MainFile(int version) {
  return Le16(static_cast<std::uint16_t>(version)) + std::string(118 - 2 + 8161, '\0');
}

constexpr const char* kCommands =
    "crc, archive, track, stamp, date, create, show, set, pack, upgrade, import, outdated, areas, "
    "pick, select, help";

class VyrutilConventionsTest : public ::testing::Test {
 protected:
  VyrutilConventionsTest() { std::filesystem::create_directory(At("cfg")); }

  // vyrutil run by this test's user, or by another user of the machine
  // (through setpriv, which a test run by root can start as anybody).
  ChildResult Vyrutil(const std::vector<std::string>& arguments,
                      std::optional<uid_t> user = std::nullopt) {
    testing::ChildOptions options;
    options.directory = scratch_.Root();
    options.separateErrors = true;
    options.environment =
        std::vector<std::string>{"VYR=" + At("cfg") + "/", "PATH=/usr/bin:/bin", "LANG=C"};
    if (!user) return testing::RunChild(VYRUTIL, arguments, options);
    std::vector<std::string> asUser = {"--reuid=" + std::to_string(*user),
                                       "--regid=" + std::to_string(*user), "--clear-groups",
                                       VYRUTIL};
    asUser.insert(asUser.end(), arguments.begin(), arguments.end());
    return testing::RunChild("/usr/bin/setpriv", asUser, options);
  }
  std::string At(const std::string& name) const { return scratch_.At(name); }
  std::string Main() const { return At("cfg/CONFIG.VYR"); }

  testing::ScratchDirectory scratch_{"vyr-conventions-"};
};

// What was typed that is no command, or nothing at all, is a usage error
// that names the commands.
TEST_F(VyrutilConventionsTest, UnknownOrMissingCommandIsAUsageErrorNamingTheCommands) {
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const Case cases[] = {
      {{"frobnicate"}, std::string("vyrutil: unknown command 'frobnicate'; the commands: ")},
      {{"frobnicate", "--help"},
       std::string("vyrutil: unknown command 'frobnicate'; the commands: ")},
      {{}, std::string("vyrutil: no command given; the commands: ")},
  };
  for (const Case& c : cases) {
    const ChildResult run = Vyrutil(c.arguments);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.message + kCommands + " ('vyrutil --help' describes them)\n");
  }
  // Asked for, help and the version are results.
  const ChildResult version = Vyrutil({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "VYR 3.15\n");
  EXPECT_EQ(version.errors, "");
  const ChildResult help = Vyrutil({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("import"), std::string::npos);
  EXPECT_EQ(help.errors, "");
}

// A value the parser refuses is said in words, with the tool's name and
// the command whose help tells more.
TEST_F(VyrutilConventionsTest, RefusedValuesAreUsageErrorsInWords) {
  WriteBytes(At("DATA.BIN"), "123456789");
  struct Case {
    std::vector<std::string> arguments;
    std::string firstLine;
    std::string secondLine;
  };
  const Case cases[] = {
      {{"crc", "--file", "DATA.BIN", "--offset", "-5"},
       "vyrutil: --offset: must be 0 or more",
       "Run 'vyrutil crc --help' for more information."},
      {{"crc", "--file", "DATA.BIN", "--offset", "five"},
       "vyrutil: --offset: must be a whole number, 0 or more",
       "Run 'vyrutil crc --help' for more information."},
      {{"track", "--set", "64", "--dir", At("cfg"), "A.ZIP"},
       "vyrutil: --set: '64' is no set of done-flags: 1 scanned, 2 description imported, "
       "4 exported, 8 comment, 16 converted, or a sum of them (0 to 31)",
       "Run 'vyrutil track --help' for more information."},
      {{"track", "--set", "-1", "--dir", At("cfg"), "A.ZIP"},
       "vyrutil: --set: '-1' is no set of done-flags: 1 scanned, 2 description imported, "
       "4 exported, 8 comment, 16 converted, or a sum of them (0 to 31)",
       "Run 'vyrutil track --help' for more information."},
      {{"show", "bogus"},
       "vyrutil: section: bogus not in "
       "{main,header,lists,archives,enforce,logs,fileareas,bulletins,usermsgs,msgareas,maint}",
       "Run 'vyrutil show --help' for more information."},
  };
  for (const Case& c : cases) {
    const ChildResult run = Vyrutil(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << c.firstLine;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors, c.firstLine + "\n" + c.secondLine + "\n");
  }
  EXPECT_FALSE(std::filesystem::exists(At("cfg/TRACKING.VYR")));
  // Every one of the five flags, and all of them at once, may be set.
  const ChildResult all = Vyrutil({"track", "--set", "0x1F", "--dir", At("cfg"), "A.ZIP"});
  EXPECT_EQ(all.exitCode, 0) << all.errors;
  EXPECT_EQ(all.output, "1 0x001F A.ZIP\n");
}

// A text of 100,000 bytes typed as an argument is named by its start and
// its length, wherever a message quotes it.
TEST_F(VyrutilConventionsTest, LongArgumentsAreShortenedInEveryMessage) {
  WriteBytes(Main(), MainFile(10));
  const std::string longText(100000, 'x');
  const std::string shown = std::string(60, 'x') + "\u2026(100000 bytes)";
  struct Case {
    std::vector<std::string> arguments;
    int exitCode;
    std::string firstLine;
  };
  const Case cases[] = {
      {{"crc", "--kind", longText, "a"},
       2,
       "vyrutil: --kind: " + shown +
           " not in {Crc32OfName,Crc32OfText,RawCrcOfBlock,RawCrcOfLowerName,RawCrcOfUpperName}"},
      {{longText},
       2,
       "vyrutil: unknown command '" + shown + "'; the commands: " + kCommands +
           " ('vyrutil --help' describes them)"},
      {{"set", "bbsName", longText},
       2,
       "vyrutil: '" + shown +
           "' is not a value of bbsName; accepted: a text of at most 40 code page 437 characters"},
      {{"set", longText, "x"}, 2, "vyrutil: '" + shown + "' is not a field that can be set;"},
      {{"pick", longText}, 2, "vyrutil: '" + shown + "' is not a field with a picker;"},
      {{"help", longText}, 2, "vyrutil: the help topic is a number, not '" + shown + "';"},
      {{"track", "--dir", At("nowhere"), longText},
       1,
       "vyrutil: cannot look up '" + shown + "' in '" + At("nowhere") +
           "/TRACKING.VYR' - (No such file or directory)"},
  };
  for (const Case& c : cases) {
    const ChildResult run = Vyrutil(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.firstLine;
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.errors.substr(0, c.firstLine.size()), c.firstLine);
    // Nowhere more of it than its start.
    EXPECT_EQ(run.errors.find(std::string(61, 'x')), std::string::npos) << c.firstLine;
  }
}

// The library's own lines about another layout stay on standard output as
// the product prints them; they name a program this system does not ship,
// so the tool says on standard error which of its commands converts it.
TEST_F(VyrutilConventionsTest, ConfigurationOfAnotherLayoutNamesTheCommandThatConvertsIt) {
  struct Case {
    int version;
    std::string hint;
  };
  const Case cases[] = {
      {9, "'vyrutil upgrade' converts it to version 10"},
      {8, "'vyrutil upgrade' converts it to version 10"},
      {3, "'vyrutil upgrade' converts only versions 8 and 9 to version 10"},
  };
  for (const Case& c : cases) {
    WriteBytes(Main(), MainFile(c.version));
    for (const char* command : {"show", "areas", "outdated", "set"}) {
      std::vector<std::string> arguments = {command};
      if (std::string(command) == "set") arguments = {"set", "bbsName", "x"};
      const ChildResult run = Vyrutil(arguments);
      EXPECT_EQ(run.exitCode, 1) << command;
      EXPECT_EQ(run.output, "\n\n! '" + Main() +
                                "' is for an older version.  Aborting.\n"
                                "Run 'ZERURO2 -UPGRADE' to upgrade the configuration.\n")
          << command;
      EXPECT_EQ(run.errors, "vyrutil: '" + Main() + "' has layout version " +
                                std::to_string(c.version) + "; " + c.hint + "\n")
          << command;
    }
    EXPECT_EQ(ReadBytes(Main()), MainFile(c.version));
  }
}

// A damaged or empty main file is reported on standard error by every
// command that reads it, areas among them.
TEST_F(VyrutilConventionsTest, DamagedOrEmptyConfigurationIsAMessageOnStandardError) {
  for (const std::string& bytes : {std::string(), MainFile(10).substr(0, 500)}) {
    WriteBytes(Main(), bytes);
    for (const char* command : {"show", "areas", "outdated", "pack"}) {
      const ChildResult run = Vyrutil({command});
      EXPECT_EQ(run.exitCode, 1) << command;
      EXPECT_EQ(run.output, "") << command;
      EXPECT_EQ(run.errors, "vyrutil: '" + Main() +
                                "' is damaged: " + std::to_string(bytes.size()) +
                                " of 8279 bytes; nothing was changed\n")
          << command;
    }
  }
}

// Looking needs no right to write: a read-only configuration is shown,
// listed and used; a change says why it cannot be made.
TEST_F(VyrutilConventionsTest, ReadOnlyConfigurationCanBeLookedAtAndSaysWhyItCannotChange) {
  WriteBytes(Main(), MainFile(10));
  const auto check = [&](std::optional<uid_t> user) {
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"show"}, {"show", "header"}, {"areas"}, {"track", "A.ZIP"}}) {
      const ChildResult run = Vyrutil(arguments, user);
      EXPECT_EQ(run.exitCode, 0) << arguments[0] << ": " << run.errors;
      EXPECT_EQ(run.errors, "") << arguments[0];
    }
    // The BBS's files are missing here; the configuration itself was read.
    const ChildResult outdated = Vyrutil({"outdated"}, user);
    EXPECT_EQ(outdated.exitCode, 1);
    EXPECT_EQ(outdated.errors.find("CONFIG.VYR"), std::string::npos) << outdated.errors;
    const ChildResult set = Vyrutil({"set", "bbsName", "x"}, user);
    EXPECT_EQ(set.exitCode, 1);
    EXPECT_EQ(set.errors, "! Unable to open '" + Main() + "' - (Permission denied)\n");
    EXPECT_EQ(ReadBytes(Main()), MainFile(10));
  };
  {
    SCOPED_TRACE("read-only file");
    ASSERT_EQ(chmod(Main().c_str(), 0444), 0);
    check(std::nullopt);
    ASSERT_EQ(chmod(Main().c_str(), 0644), 0);
  }
  if (geteuid() == 0) {
    // Another user's configuration, readable by all, in a directory where
    // that user may make the tracking file.
    SCOPED_TRACE("another user's file");
    ASSERT_EQ(chmod(scratch_.Root().c_str(), 0755), 0);
    ASSERT_EQ(chmod(At("cfg").c_str(), 0777), 0);
    std::filesystem::remove(At("cfg/TRACKING.VYR"));
    check(65534);
  }
}

}  // namespace
}  // namespace vyr::vyrutil
