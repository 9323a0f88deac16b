#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/temp_directory.hpp"

namespace vyr::platform {
namespace {

using testing::EnvironmentSetting;
using FileTest = testing::TempDirectoryTest;

std::string ReadAll(File& file, std::size_t chunk) {
  std::string text;
  std::string piece(chunk, '\0');
  while (true) {
    const Result<std::size_t> count = file.Read(piece.data(), chunk);
    EXPECT_TRUE(count.ok());
    if (!count || *count == 0) break;
    text.append(piece, 0, *count);
  }
  return text;
}

TEST_F(FileTest, TextModeWritesLineFeedsAsCarriageReturnLineFeed) {
  Result<File> file = File::Open("OUT.TXT", "w+t", Share::DenyNone);
  ASSERT_TRUE(file);
  EXPECT_TRUE(file->WriteText("one\ntwo\r\n\n"));
  EXPECT_EQ(file->Tell(), 13);
  EXPECT_EQ(file->Length(), 13);
  ASSERT_TRUE(file->Seek(0, SeekFrom::Start));
  EXPECT_EQ(file->ReadLine(80), "one\n");
  EXPECT_EQ(file->Tell(), 5);
  EXPECT_TRUE(file->Close());
  EXPECT_EQ(ReadBytes(At("OUT.TXT")), "one\r\ntwo\r\r\n\r\n");
}

TEST_F(FileTest, TextModeReadsLinesWithBytePositions) {
  WriteBytes(At("IN.TXT"), "ab\r\ncd\re\r\n\r\nlast\r");
  Result<File> file = File::Open("IN.TXT", "rt", Share::DenyNone);
  ASSERT_TRUE(file);
  const std::pair<const char*, std::int64_t> lines[] = {
      {"ab\n", 4}, {"cd\re\n", 10}, {"\n", 12}, {"last\r", 17}};
  for (const auto& [line, position] : lines) {
    EXPECT_EQ(file->ReadLine(200), line);
    EXPECT_EQ(file->Tell(), position);
  }
  EXPECT_EQ(file->ReadLine(200), std::nullopt);
  ASSERT_TRUE(file->Seek(4, SeekFrom::Start));
  EXPECT_EQ(file->ReadLine(200), "cd\re\n");
  ASSERT_TRUE(file->Seek(-5, SeekFrom::End));
  EXPECT_EQ(ReadAll(*file, 3), "last\r");
}

TEST_F(FileTest, LineOfTheFullLengthComesInOneRead) {
  const std::string x(97, 'x');
  const std::string y(100, 'y');
  WriteBytes(At("VYR.DOC"), x + "\r\n" + y + "\r\nz");
  Result<File> file = File::Open("vyr.doc", "rt", Share::DenyWrite);
  ASSERT_TRUE(file);
  const std::pair<std::string, std::int64_t> reads[] = {
      {x + "\n", 99}, {std::string(98, 'y'), 197}, {"yy\n", 201}, {"z", 202}};
  for (const auto& [line, position] : reads) {
    EXPECT_EQ(file->ReadLine(98), line);
    EXPECT_EQ(file->Tell(), position);
  }
  EXPECT_EQ(file->ReadLine(98), std::nullopt);
}

TEST_F(FileTest, TextTranslationHoldsAcrossBufferBoundaries) {
  // Lines of every length from 0 to 299 with some lone carriage returns put
  // a line end across any buffer boundary.
  std::string bytes;
  std::string text;
  for (int length = 0; length < 300; ++length) {
    std::string line(static_cast<std::size_t>(length), static_cast<char>('a' + length % 26));
    if (length % 7 == 3) line += '\r';
    bytes += line + "\r\n";
    text += line + "\n";
  }
  WriteBytes(At("BIG.TXT"), bytes);
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{5000}}) {
    Result<File> file = File::Open("BIG.TXT", "rt", Share::DenyNone);
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadAll(*file, chunk), text) << chunk;
    EXPECT_EQ(file->Tell(), static_cast<std::int64_t>(bytes.size()));
  }
  // Pairs alone, shifted by one byte: one of the two files puts a carriage
  // return on the last byte of any buffer, whatever its size.
  for (const std::string prefix : {"", "x"}) {
    std::string pairs = prefix;
    for (int i = 0; i < 10000; ++i) pairs += "\r\n";
    WriteBytes(At("PAIRS.TXT"), pairs);
    Result<File> file = File::Open("PAIRS.TXT", "rt", Share::DenyNone);
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadAll(*file, 999), prefix + std::string(10000, '\n')) << prefix;
  }

  Result<File> file = File::Open("COPY.TXT", "w+t", Share::DenyNone);
  ASSERT_TRUE(file);
  for (std::size_t at = 0; at < text.size(); at += 333) {
    const std::string piece = text.substr(at, 333);
    ASSERT_TRUE(file->Write(piece.data(), piece.size()));
  }
  EXPECT_EQ(file->Tell(), static_cast<std::int64_t>(bytes.size()));
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(ReadBytes(At("COPY.TXT")), bytes);
}

TEST_F(FileTest, BinaryUpdateMixesReadsWritesAndSeeks) {
  WriteBytes(At("DATA.BIN"), "HELLO WORLD\r\n");
  Result<File> file = File::Open("DATA.BIN", "r+b", Share::DenyWrite);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->Seek(6, SeekFrom::Start));
  EXPECT_TRUE(file->WriteText("THERE"));
  ASSERT_TRUE(file->Seek(0, SeekFrom::Start));
  char head[5];
  ASSERT_EQ(file->Read(head, 5), 5u);
  EXPECT_EQ(std::string(head, 5), "HELLO");
  EXPECT_TRUE(file->WriteText("!!"));  // at position 5, straight after the read
  EXPECT_EQ(ReadAll(*file, 64), "HERE\r\n");
  EXPECT_EQ(file->Length(), 13);
  ASSERT_TRUE(file->Seek(0, SeekFrom::End));
  EXPECT_TRUE(file->WriteText("+"));
  EXPECT_EQ(file->Length(), 14);  // counts bytes still in the buffer
  EXPECT_TRUE(file->Truncate(4));
  EXPECT_EQ(file->Length(), 4);
  EXPECT_EQ(file->Seek(-1, SeekFrom::Start).error().code, EINVAL);
  EXPECT_TRUE(file->Close());
  EXPECT_FALSE(file->IsOpen());
  EXPECT_EQ(ReadBytes(At("DATA.BIN")), "HELL");
}

TEST_F(FileTest, OpenRefusesWhatItMustNot) {
  std::filesystem::create_directory(At("SUB"));
  WriteBytes(At("REAL.TXT"), "real");
  std::filesystem::create_symlink(At("REAL.TXT"), At("LINK.TXT"));
  std::filesystem::create_symlink(At("NOTHERE.TXT"), At("DANGLING.TXT"));
  struct Case {
    const char* path;
    const char* mode;
    bool noFollow;
    int error;  // 0: opens
  };
  const Case cases[] = {
      {"SUB", "w+b", false, EISDIR},         {"SUB", "r+b", false, EISDIR},
      {"SUB", "rb", false, EISDIR},          {"LINK.TXT", "rb", false, 0},
      {"LINK.TXT", "rb", true, ELOOP},       {"LINK.TXT", "w+b", true, ELOOP},
      {"DANGLING.TXT", "w+b", true, ELOOP},  {"MISSING.TXT", "rb", false, ENOENT},
      {"MISSING.TXT", "r+b", false, ENOENT}, {"REAL.TXT", "a+b", false, EINVAL},
      {"REAL.TXT", "rbt", false, EINVAL},    {"REAL.TXT", "r", false, 0},
      {"Z:\\REAL.TXT", "rb", false, ENOENT},
  };
  for (const Case& c : cases) {
    const Result<File> file = File::Open(c.path, c.mode, {Share::DenyNone, c.noFollow});
    EXPECT_EQ(file.has_value(), c.error == 0) << c.path << " " << c.mode;
    if (c.error != 0 && !file) {
      EXPECT_EQ(file.error().code, c.error) << c.path << " " << c.mode;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(At("NOTHERE.TXT")));
  EXPECT_EQ(ReadBytes(At("REAL.TXT")), "real");
}

TEST_F(FileTest, ReadOnlyHoldsEvenForThePrivilegedUser) {
  WriteBytes(At("LOCKED.VYR"), "keep");
  ASSERT_TRUE(SetReadOnly("locked.vyr", true));
  EXPECT_EQ(GetAttributes("LOCKED.VYR"), kReadOnly);
  for (const char* mode : {"r+b", "w+b", "w+t", "wb"}) {
    const Result<File> file = File::Open("LOCKED.VYR", mode, Share::DenyNone);
    ASSERT_FALSE(file) << mode;
    EXPECT_EQ(file.error().code, EACCES) << mode;
  }
  EXPECT_TRUE(File::Open("LOCKED.VYR", "rb", Share::DenyNone));
  EXPECT_EQ(DeleteFile("LOCKED.VYR").error().code, EACCES);
  EXPECT_EQ(ReadBytes(At("LOCKED.VYR")), "keep");

  ASSERT_TRUE(SetReadOnly("LOCKED.VYR", false));
  EXPECT_EQ(GetAttributes("LOCKED.VYR"), 0u);
  EXPECT_TRUE(File::Open("LOCKED.VYR", "r+b", Share::DenyNone));
  EXPECT_TRUE(DeleteFile("LOCKED.VYR"));
}

class TimeStampTest : public FileTest {
 protected:
  void UseZone(const char* zone) {
    zone_.Set(zone);
    tzset();
  }
  ~TimeStampTest() override {
    zone_.Set(saved_);
    tzset();
  }
  std::time_t HostTime(const char* name) {
    struct stat info {};
    stat(At(name).c_str(), &info);
    return info.st_mtim.tv_sec;
  }
  std::optional<std::string> saved_ = GetEnv("TZ");
  EnvironmentSetting zone_{"TZ", saved_};

 private:
  static std::optional<std::string> GetEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  }
};

TEST_F(TimeStampTest, PackedStampIsLocalTimeBothWays) {
  struct Case {
    const char* zone;
    PackedDateTime stamp;
    std::time_t host;
  };
  const Case cases[] = {
      {"UTC", {0x237E, 0x19E0}, 880859700},  // 30 November 1997 03:15:00
      {"EST5EDT,M3.2.0,M11.1.0", {0x237E, 0x19E0}, 880859700 + 5 * 3600},
      {"EST5EDT,M3.2.0,M11.1.0",
       {0x28E1, 0x6000},
       962452800 + 4 * 3600},  // 1 July 2000 12:00, summer
  };
  for (const Case& c : cases) {
    UseZone(c.zone);
    Result<File> file = File::Open("STAMP.TXT", "w+b", Share::DenyReadWrite);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->WriteText("pending bytes go out before the stamp"));
    ASSERT_TRUE(file->SetTimeStamp(c.stamp)) << c.zone;
    EXPECT_EQ(file->GetTimeStamp(), c.stamp) << c.zone;
    EXPECT_TRUE(file->Close());
    EXPECT_EQ(HostTime("STAMP.TXT"), c.host) << c.zone;
    Result<File> reopened = File::Open("STAMP.TXT", "rb", Share::DenyNone);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->GetTimeStamp(), c.stamp) << c.zone;
  }
  Result<File> file = File::Open("STAMP.TXT", "r+b", Share::DenyNone);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->SetTimeStamp({0x2000, 0}));                    // month 0
  EXPECT_EQ(file->SetTimeStamp({0x225E, 0}).error().code, EINVAL);  // 30 February 1997
}

}  // namespace
}  // namespace vyr::platform
