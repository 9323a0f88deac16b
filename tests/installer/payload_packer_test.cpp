// vyrpack run as a process, checked with the separate Python reader of the
// format, and extraction of an installer made by the Python writer.

#include "installer/payload_packer.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "installer/extract_payload.hpp"
#include "payload_test_support.hpp"
#include "platform/file.hpp"

namespace vyr::installer {
namespace {

using namespace testing;

class PayloadPackerTest : public PayloadTest {
 protected:
  // Runs vyrpack (or another copy of it) with arguments; its error output is kept.
  int Vyrpack(const std::vector<std::string>& arguments,
              const std::string& program = VYR_TEST_VYRPACK,
              std::optional<rlim_t> fileSizeLimit = std::nullopt) {
    std::vector<std::string> command = {program};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const int status = RunProcess(command, "/dev/null", At("vyrpack.err"), fileSizeLimit);
    errors_ = ReadBytes(At("vyrpack.err"));
    std::filesystem::remove(At("vyrpack.err"));
    return status;
  }

  int Python(const std::vector<std::string>& arguments) {
    std::vector<std::string> command = {VYR_TEST_PYTHON3, VYR_TEST_PAYLOAD_FORMAT};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProcess(command, "/dev/null", At("python.err"));
  }

  std::string errors_;
};

TEST_F(PayloadPackerTest, InstallerIsReadBackByTheSeparateReader) {
  std::filesystem::create_directories(At("src/docs"));
  const std::string program = Pattern(4321, 7);
  WriteBytes(At("program.img"), program);
  ASSERT_EQ(chmod(At("program.img").c_str(), 0644), 0);
  const std::vector<StoredFile> files = {
      {"src/vyr.exe", Pattern(70000, 1)},
      {"src/docs/Install2.cmd", "@echo off\r\n"},
      {"src/empty", ""},
      {"src/docs/VYR.DOC", Pattern(4096, 2)},
  };
  for (const StoredFile& file : files) WriteBytes(At(file.name), file.content);

  ASSERT_EQ(Vyrpack({"--program", At("program.img"), At("out.exe"), At("src/vyr.exe"),
                     At("src/docs/Install2.cmd"), At("src/empty"), At("src/docs/VYR.DOC")}),
            0)
      << errors_;
  ASSERT_EQ(Python({"read", At("out.exe"), At("read")}), 0) << ReadBytes(At("python.err"));

  // Upper-cased names in name order, back to back after the program image.
  EXPECT_EQ(ReadBytes(At("read/@LISTING")),
            "EMPTY 0 4321\n"
            "INSTALL2.CMD 11 4321\n"
            "VYR.DOC 4096 4332\n"
            "VYR.EXE 70000 8428\n");
  EXPECT_EQ(ReadBytes(At("read/@PROGRAM")), program);
  EXPECT_EQ(ReadBytes(At("read/EMPTY")), "");
  EXPECT_EQ(ReadBytes(At("read/INSTALL2.CMD")), files[1].content);
  EXPECT_EQ(ReadBytes(At("read/VYR.DOC")), files[3].content);
  EXPECT_EQ(ReadBytes(At("read/VYR.EXE")), files[0].content);
  EXPECT_EQ(std::filesystem::file_size(At("out.exe")), 4321u + 11 + 4096 + 70000 + 630);
  // A program to run, whatever the image's own permissions were.
  struct stat info {};
  ASSERT_EQ(stat(At("out.exe").c_str(), &info), 0);
  EXPECT_NE(info.st_mode & S_IXUSR, 0u);
  // Nothing left beside the output.
  EXPECT_EQ(Tree(root_), (std::vector<std::string>{
                             "out.exe", "program.img", "python.err", "read", "read/@LISTING",
                             "read/@PROGRAM", "read/EMPTY", "read/INSTALL2.CMD", "read/VYR.DOC",
                             "read/VYR.EXE", "src", "src/docs", "src/docs/Install2.cmd",
                             "src/docs/VYR.DOC", "src/empty", "src/vyr.exe"}));
}

TEST_F(PayloadPackerTest, InstallerOfTheSeparateWriterIsExtractedExactly) {
  const std::vector<StoredFile> files = {{"A.TXT", Pattern(1, 1)},
                                         {"B.DAT", Pattern(8192, 2)},
                                         {"C.EXE", Pattern(12345, 3)},
                                         {"E.TXT", ""}};
  std::filesystem::create_directories(At("in"));
  std::filesystem::create_directories(At("I"));
  std::vector<std::string> arguments = {"write", At("SETUP.EXE"), At("in/prog")};
  WriteBytes(At("in/prog"), "MZ" + Pattern(999, 4));
  for (const StoredFile& file : files) {
    WriteBytes(At("in/" + file.name), file.content);
    arguments.push_back(At("in/" + file.name));
  }
  ASSERT_EQ(Python(arguments), 0) << ReadBytes(At("python.err"));

  platform::Result<platform::File> installer =
      platform::File::Open(At("SETUP.EXE"), "rb", platform::Share::DenyWrite);
  ASSERT_TRUE(installer.has_value());
  console::HeadlessBackend backend;
  console::ConsoleServices console(backend);
  const ExtractResult result = ExtractPayload(*installer, "C:\\I\\", console);
  EXPECT_EQ(result.refusal, "");
  EXPECT_EQ(result.installed, 4);
  EXPECT_EQ(result.notInstalled, 0);
  for (const StoredFile& file : files) EXPECT_EQ(ReadBytes(At("I/" + file.name)), file.content);
  EXPECT_EQ(Tree(At("I")), (std::vector<std::string>{"A.TXT", "B.DAT", "C.EXE", "E.TXT"}));
}

TEST_F(PayloadPackerTest, RefusalsLeaveNoOutputBehind) {
  WriteBytes(At("prog"), "PROGRAM");
  std::filesystem::create_directories(At("a"));
  std::filesystem::create_directories(At("b"));
  WriteBytes(At("a/readme.txt"), "1");
  WriteBytes(At("b/README.TXT"), "2");
  WriteBytes(At("longname1.txt"), "x");
  WriteBytes(At("a.text"), "x");
  std::filesystem::create_directories(At("dir.txt"));
  { std::ofstream huge(At("huge.dat")); }
  std::filesystem::resize_file(At("huge.dat"), 0x100000000ull);  // sparse, 4 GiB exactly
  std::vector<std::string> many;
  for (int i = 0; i < 31; ++i) {
    many.push_back(At("f" + std::to_string(i)));
    WriteBytes(many.back(), "x");
  }
  const std::string out = At("out.exe");
  const std::string program = "--program=" + At("prog");

  struct Case {
    const char* what;
    std::vector<std::string> arguments;
    std::string message;
  };
  std::vector<std::string> tooMany = {program, out};
  tooMany.insert(tooMany.end(), many.begin(), many.end());
  const Case cases[] = {
      {"31 files", tooMany, "vyrpack: 31 files given; an installer holds at most 30\n"},
      {"name not 8.3",
       {program, out, At("longname1.txt")},
       "vyrpack: " + At("longname1.txt") + ": not an 8.3 file name\n"},
      {"extension not 8.3",
       {program, out, At("a.text")},
       "vyrpack: " + At("a.text") + ": not an 8.3 file name\n"},
      {"same name twice",
       {program, out, At("b/README.TXT"), At("a/readme.txt")},
       "vyrpack: " + At("a/readme.txt") + " and " + At("b/README.TXT") +
           " are both stored as README.TXT\n"},
      {"a directory",
       {program, out, At("dir.txt")},
       "vyrpack: " + At("dir.txt") + ": not a regular file\n"},
      {"missing file",
       {program, out, At("nothere.txt")},
       "vyrpack: " + At("nothere.txt") + ": No such file or directory\n"},
      {"4 GiB",
       {program, out, At("huge.dat")},
       "vyrpack: " + At("huge.dat") + ": too large to store (4 GiB or more)\n"},
      {"missing program",
       {"--program", At("noprog"), out, At("a/readme.txt")},
       "vyrpack: " + At("noprog") + ": No such file or directory\n"},
  };
  const std::vector<std::string> before = Tree(root_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Vyrpack(c.arguments), 1);
    EXPECT_EQ(errors_, c.message);
    EXPECT_EQ(Tree(root_), before);
  }
  // Usage errors.
  for (const auto& arguments :
       std::vector<std::vector<std::string>>{{},
                                             {program, out},
                                             {"--bogus", out, At("a/readme.txt")},
                                             {out, At("a/readme.txt"), "--program"}}) {
    EXPECT_EQ(Vyrpack(arguments), 2);
    EXPECT_NE(errors_.find("usage: vyrpack [--program IMAGE] OUTPUT FILE..."), std::string::npos);
  }
  // A failure leaves an existing output as it was.
  WriteBytes(out, "previous installer");
  const std::vector<std::string> withOutput = Tree(root_);
  EXPECT_EQ(Vyrpack({program, out, At("a/readme.txt"), At("b/README.TXT")}), 1);
  EXPECT_EQ(ReadBytes(out), "previous installer");
  // A disk that fills up while the output is written.
  WriteBytes(At("big.dat"), Pattern(100000, 1));
  EXPECT_EQ(Vyrpack({program, out, At("big.dat")}, VYR_TEST_VYRPACK, 50000), 1);
  EXPECT_EQ(errors_, "vyrpack: " + out + ": File too large\n");
  EXPECT_EQ(ReadBytes(out), "previous installer");
  std::filesystem::remove(At("big.dat"));
  EXPECT_EQ(Tree(root_), withOutput);
  // An output that cannot be created.
  EXPECT_EQ(Vyrpack({program, At("nodir/out.exe"), At("a/readme.txt")}), 1);
  EXPECT_EQ(errors_, "vyrpack: " + At("nodir/out.exe") + ": No such file or directory\n");
}

TEST_F(PayloadPackerTest, DefaultProgramIsTheOneBesideVyrpack) {
  std::filesystem::create_directories(At("bin"));
  std::filesystem::copy_file(VYR_TEST_VYRPACK, At("bin/vyrpack"));
  std::filesystem::permissions(At("bin/vyrpack"), std::filesystem::perms::owner_all);
  WriteBytes(At("A.TXT"), "a");

  EXPECT_EQ(Vyrpack({At("out.exe"), At("A.TXT")}, At("bin/vyrpack")), 1);
  EXPECT_EQ(errors_,
            "vyrpack: no vyrinst-program or VYRINST beside vyrpack; give --program IMAGE\n");
  EXPECT_FALSE(std::filesystem::exists(At("out.exe")));

  WriteBytes(At("bin/vyrinst-program"), "THE PROGRAM");
  ASSERT_EQ(Vyrpack({At("out.exe"), At("A.TXT")}, At("bin/vyrpack")), 0) << errors_;
  EXPECT_EQ(ReadBytes(At("out.exe")), "THE PROGRAMa" + Slots({Slot("A.TXT", 1, 11)}));
}

TEST(StoredNameTest, EightDotThreeNamesInUpperCase) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"readme.txt", "README.TXT"},
      {"/some/dir/Install2.Cmd", "INSTALL2.CMD"},
      {"A", "A"},
      {"abcdefgh.abc", "ABCDEFGH.ABC"},
      {"$~!#%&'()-@^_`{}.X", std::nullopt},  // base longer than 8
      {"$~!#%&'(.)-@", "$~!#%&'(.)-@"},
      {"abcdefghi", std::nullopt},
      {"a.abcd", std::nullopt},
      {"a.", std::nullopt},
      {".profile", std::nullopt},
      {"a.b.c", std::nullopt},
      {"a b.txt", std::nullopt},
      {"a+b.txt", std::nullopt},
      {"a;b", std::nullopt},
      {"a\\b", std::nullopt},
      {"\xC3\xA4.txt", std::nullopt},
      {"", std::nullopt},
      {"dir/", std::nullopt},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(StoredName(path), expected) << path;
}

}  // namespace
}  // namespace vyr::installer
