#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/file.hpp"
#include "platform/filesystem.hpp"
#include "platform/temp_directory.hpp"
#include "support/file_size_limit.hpp"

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

// Bytes that differ from block to block and from one position to the next.
std::string Pattern(std::size_t size, int seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 131 + i / 4096 * 7 + static_cast<std::size_t>(seed)) % 251);
  }
  return bytes;
}

// Small and large binary blocks in any mix: the large ones go straight
// between the caller's memory and the file, the small ones through the
// buffer (filling the write buffer several times over), and the file and
// the positions come out as with single bytes.
TEST_F(FileTest, BinaryBlocksOfAnySizeKeepBytesAndPositions) {
  const std::string bytes = Pattern(700000, 1);
  const std::size_t sizes[] = {1, 4095, 4096, 4097, 3, 20000, 10, 4086, 8192, 5, 300000, 65536};
  Result<File> file = File::Open("BLOCKS.BIN", "w+b", Share::DenyReadWrite);
  ASSERT_TRUE(file);
  std::size_t at = 0;
  for (std::size_t i = 0; at < bytes.size(); ++i) {
    const std::size_t size = std::min(sizes[i % std::size(sizes)], bytes.size() - at);
    ASSERT_TRUE(file->Write(bytes.data() + at, size)) << at;
    at += size;
    EXPECT_EQ(file->Tell(), static_cast<std::int64_t>(at));
    EXPECT_EQ(file->Length(), static_cast<std::int64_t>(at));
  }
  ASSERT_TRUE(file->Close());
  EXPECT_EQ(ReadBytes(At("BLOCKS.BIN")), bytes);

  Result<File> reader = File::Open("BLOCKS.BIN", "r+b", Share::DenyNone);
  ASSERT_TRUE(reader);
  std::string back;
  for (std::size_t i = 0; back.size() < bytes.size(); ++i) {
    std::string piece(sizes[(i + 3) % std::size(sizes)], '\0');
    const Result<std::size_t> count = reader->Read(piece.data(), piece.size());
    ASSERT_TRUE(count);
    ASSERT_GT(*count, 0u);
    back.append(piece, 0, *count);
    EXPECT_EQ(reader->Tell(), static_cast<std::int64_t>(back.size()));
  }
  EXPECT_EQ(back, bytes);
  // At the end a large read is short, then empty.
  std::string piece(9000, '\0');
  ASSERT_TRUE(reader->Seek(-100, SeekFrom::End));
  EXPECT_EQ(reader->Read(piece.data(), piece.size()), 100u);
  EXPECT_EQ(piece.substr(0, 100), bytes.substr(bytes.size() - 100));
  EXPECT_EQ(reader->Read(piece.data(), piece.size()), 0u);
  // A small read fills the buffer; a large one that starts inside it takes
  // the buffered bytes first and the rest from the file, after a write in
  // the middle of the buffered range has been seen.
  ASSERT_TRUE(reader->Seek(100, SeekFrom::Start));
  ASSERT_EQ(reader->Read(piece.data(), 10), 10u);
  ASSERT_TRUE(reader->WriteText("written"));
  ASSERT_TRUE(reader->Seek(100, SeekFrom::Start));
  ASSERT_EQ(reader->Read(piece.data(), piece.size()), piece.size());
  std::string expected = bytes.substr(100, piece.size());
  expected.replace(10, 7, "written");
  EXPECT_EQ(piece, expected);
  EXPECT_EQ(reader->Tell(), static_cast<std::int64_t>(100 + piece.size()));
}

// Seeks anywhere (inside and outside what was read last), reads of every
// size, writes in place or past the end and cuts, mixed at random through
// one open: every read and every length gives what a plain byte string
// given the same writes holds, and so does the file at the end. A scan long
// enough to grow the read buffer to its largest is among them.
TEST_F(FileTest, SeeksReadsAndWritesInAnyMixMatchAPlainCopy) {
  std::string model = Pattern(700000, 3);
  WriteBytes(At("MIX.BIN"), model);
  Result<File> file = File::Open("MIX.BIN", "r+b", Share::DenyReadWrite);
  ASSERT_TRUE(file);
  std::uint32_t random = 12345;
  const auto next = [&random](std::uint32_t bound) {
    random = random * 1103515245u + 12345u;
    return (random >> 8) % bound;
  };
  std::int64_t position = 0;
  for (int step = 0; step < 3000; ++step) {
    const std::uint32_t what = next(11);
    if (what == 10) {
      const auto length = static_cast<std::size_t>(
          next(static_cast<std::uint32_t>(model.size() + model.size() / 8 + 1)));
      ASSERT_TRUE(file->Truncate(static_cast<std::int64_t>(length)));
      model.resize(length);
    } else if (what < 3) {
      // Near the last position (inside the buffer) or anywhere.
      const std::int64_t to =
          what == 0
              ? static_cast<std::int64_t>(next(static_cast<std::uint32_t>(model.size()) + 1))
              : std::clamp<std::int64_t>(position + static_cast<std::int64_t>(next(9000)) - 4500, 0,
                                         static_cast<std::int64_t>(model.size()));
      ASSERT_TRUE(file->Seek(to, SeekFrom::Start));
      position = to;
    } else if (what < 8) {
      const std::size_t size = what == 7 ? 300000 : 1 + next(what == 6 ? 20000 : 700);
      std::string piece(size, '\0');
      const Result<std::size_t> got = file->Read(piece.data(), size);
      ASSERT_TRUE(got);
      const auto at = static_cast<std::size_t>(position);
      const std::string expected = at < model.size() ? model.substr(at, size) : std::string();
      ASSERT_EQ(*got, expected.size()) << step;
      ASSERT_EQ(piece.substr(0, *got), expected) << step;
      position += static_cast<std::int64_t>(*got);
    } else {
      const std::string bytes = Pattern(1 + next(what == 9 ? 9000 : 653), step);
      ASSERT_TRUE(file->Write(bytes.data(), bytes.size()));
      const auto at = static_cast<std::size_t>(position);
      if (model.size() < at + bytes.size()) model.resize(at + bytes.size());
      model.replace(at, bytes.size(), bytes);
      position += static_cast<std::int64_t>(bytes.size());
    }
    ASSERT_EQ(file->Tell(), position) << step;
    ASSERT_EQ(file->Length(), static_cast<std::int64_t>(model.size())) << step;
  }
  ASSERT_TRUE(file->Close());
  EXPECT_TRUE(ReadBytes(At("MIX.BIN")) == model);
}

// Binary writes wait in the buffer across seeks and reads elsewhere; one
// that then fails (a full disk) is reported by whatever sends it: a flush,
// a sync, the close, a read that meets the waiting bytes, or a write that
// does not go on from them.
TEST_F(FileTest, AWaitingWriteThatFailsIsReportedByWhatSendsIt) {
  const std::pair<const char*, Result<void> (*)(File&)> ways[] = {
      {"flush", [](File& f) { return f.Flush(); }},
      {"sync", [](File& f) { return f.Sync(); }},
      {"close", [](File& f) { return f.Close(); }},
      {"read over it",
       [](File& f) -> Result<void> {
         char byte = 0;
         if (Result<void> moved = f.Seek(260, SeekFrom::Start); !moved) return moved;
         const Result<std::size_t> got = f.Read(&byte, 1);
         if (!got) return got.error();
         return Success();
       }},
      {"write elsewhere",
       [](File& f) -> Result<void> {
         if (Result<void> moved = f.Seek(10, SeekFrom::Start); !moved) return moved;
         return f.WriteText("x");
       }},
  };
  for (const auto& [way, send] : ways) {
    WriteBytes(At("FULL.BIN"), std::string(400, 'o'));
    Result<File> file = File::Open("FULL.BIN", "r+b", Share::DenyReadWrite);
    ASSERT_TRUE(file);
    // Room for 300 bytes: the waiting bytes from 250 to 450 cannot all go.
    const vyr::testing::FileSizeLimit full(300);
    ASSERT_TRUE(file->Seek(250, SeekFrom::Start));
    const std::string more = Pattern(200, 1);
    ASSERT_TRUE(file->Write(more.data(), more.size())) << way;  // waits
    EXPECT_EQ(file->Length(), 450) << way;
    char tail[4];
    EXPECT_EQ(file->Read(tail, sizeof tail), 0u) << way;  // after them: the end
    ASSERT_TRUE(file->Seek(0, SeekFrom::Start));
    const Result<void> sent = send(*file);
    ASSERT_FALSE(sent) << way;
    EXPECT_EQ(sent.error().code, EFBIG) << way;
  }
}

// Lines read whole through the buffer come out as reading one character at
// a time gives them, for every limit and in both modes: a line end split
// across a buffer boundary, a carriage return alone and one right at the
// limit included.
TEST_F(FileTest, LinesOfEveryLimitComeOutAsCharacterByCharacter) {
  std::string bytes;
  for (int n = 0; n < 2500; ++n) {
    bytes += std::string(static_cast<std::size_t>(n % 211), static_cast<char>('a' + n % 26));
    bytes += n % 5 == 0 ? "\r" : "";
    bytes += n % 3 == 0 ? "\n" : "\r\n";
  }
  bytes += "no line end";
  WriteBytes(At("LINES.CTL"), bytes);
  for (const char* mode : {"rt", "rb"}) {
    for (const std::size_t limit : {std::size_t{1}, std::size_t{2}, std::size_t{98},
                                    std::size_t{148}, std::size_t{210}, std::size_t{5000}}) {
      Result<File> lines = File::Open("LINES.CTL", mode, Share::DenyNone);
      Result<File> chars = File::Open("LINES.CTL", mode, Share::DenyNone);
      ASSERT_TRUE(lines && chars);
      for (int n = 0;; ++n) {
        std::string expected;
        char c = 0;
        while (expected.size() < limit && chars->Read(&c, 1).value_or(0) == 1) {
          expected += c;
          if (c == '\n') break;
        }
        const std::optional<std::string> line = lines->ReadLine(limit);
        if (expected.empty()) {
          EXPECT_EQ(line, std::nullopt) << mode << " " << limit;
          break;
        }
        ASSERT_EQ(line, expected) << mode << " " << limit << " line " << n;
        ASSERT_EQ(lines->Tell(), chars->Tell()) << mode << " " << limit << " line " << n;
      }
    }
  }
}

// Copies between files by both ways: within one file system the kernel
// copies; into a memory file system (a different kind) it refuses, and
// reads and writes take over. Same bytes, positions and outcomes each way.
TEST_F(FileTest, CopyFromCopiesExactlyTheBytesAskedFor) {
  const std::string bytes = Pattern(600000, 2);
  WriteBytes(At("SOURCE.BIN"), bytes);
  std::vector<std::string> targetDirectories = {root_};
  if (std::filesystem::is_directory("/dev/shm")) {
    char pattern[] = "/dev/shm/vyr-copy-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    targetDirectories.push_back(pattern);
  }
  struct Case {
    std::int64_t from;
    std::uint64_t count;
    std::uint64_t copied;
    File::CopyEnd end;
  };
  const Case cases[] = {
      {0, 0, 0, File::CopyEnd::Done},
      {1, 4095, 4095, File::CopyEnd::Done},
      {4096, 300000, 300000, File::CopyEnd::Done},
      {3, 599997, 599997, File::CopyEnd::Done},       // exactly to the end
      {599990, 100, 10, File::CopyEnd::SourceEnded},  // the source ends first
      {600000, 1, 0, File::CopyEnd::SourceEnded},
  };
  for (const std::string& directory : targetDirectories) {
    for (const Case& c : cases) {
      const std::string target = directory + "/TARGET.BIN";
      Result<File> source = File::Open("SOURCE.BIN", "rb", Share::DenyWrite);
      Result<File> copy = File::OpenHostPath(target, "w+b", {Share::DenyReadWrite, true});
      ASSERT_TRUE(source && copy) << target;
      ASSERT_TRUE(copy->WriteText("ab"));  // still buffered: goes first
      ASSERT_TRUE(source->Seek(c.from, SeekFrom::Start));
      const File::CopyOutcome outcome = copy->CopyFrom(*source, c.count);
      EXPECT_EQ(outcome.copied, c.copied) << directory << " " << c.from;
      EXPECT_EQ(outcome.end, c.end) << directory << " " << c.from;
      EXPECT_EQ(source->Tell(), c.from + static_cast<std::int64_t>(c.copied));
      EXPECT_EQ(copy->Tell(), 2 + static_cast<std::int64_t>(c.copied));
      ASSERT_TRUE(copy->WriteText("z"));
      ASSERT_TRUE(copy->Close());
      EXPECT_TRUE(ReadBytes(target) ==
                  "ab" + bytes.substr(static_cast<std::size_t>(c.from), c.copied) + "z")
          << directory << " " << c.from;
    }
  }
  for (std::size_t i = 1; i < targetDirectories.size(); ++i) {
    std::filesystem::remove_all(targetDirectories[i]);
  }
  // Text mode translates on the way.
  WriteBytes(At("LINES.TXT"), "one\r\ntwo\r\n");
  Result<File> source = File::Open("LINES.TXT", "rt", Share::DenyWrite);
  Result<File> copy = File::Open("LINES.BIN", "w+b", Share::DenyReadWrite);
  ASSERT_TRUE(source && copy);
  EXPECT_EQ(copy->CopyFrom(*source, 100).copied, 8u);
  ASSERT_TRUE(copy->Close());
  EXPECT_EQ(ReadBytes(At("LINES.BIN")), "one\ntwo\n");
  // A file open for reading only cannot be copied into.
  Result<File> reader = File::Open("LINES.TXT", "rb", Share::DenyNone);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader->CopyFrom(*reader, 1).end, File::CopyEnd::WriteFailed);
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

// An exclusive create makes a new file or nothing: an existing file, a
// link to one and a dangling link all fail with EEXIST and stay as they were.
TEST_F(FileTest, ExclusiveCreateNeverOpensWhatExists) {
  WriteBytes(At("OLD.TXT"), "old");
  WriteBytes(At("TARGET.TXT"), "target");
  std::filesystem::create_symlink(At("TARGET.TXT"), At("LINK.TXT"));
  std::filesystem::create_symlink(At("ABSENT.TXT"), At("DANGLING.TXT"));
  File::OpenOptions exclusive;
  exclusive.exclusive = true;
  for (const char* mode : {"w+b", "w+t"}) {
    for (const char* path : {"OLD.TXT", "LINK.TXT", "DANGLING.TXT"}) {
      const Result<File> file = File::Open(path, mode, exclusive);
      ASSERT_FALSE(file) << path << " " << mode;
      EXPECT_EQ(file.error().code, EEXIST) << path << " " << mode;
    }
  }
  EXPECT_EQ(ReadBytes(At("OLD.TXT")), "old");
  EXPECT_EQ(ReadBytes(At("TARGET.TXT")), "target");
  EXPECT_FALSE(std::filesystem::exists(At("ABSENT.TXT")));
  Result<File> fresh = File::Open("NEW.TXT", "w+t", exclusive);
  ASSERT_TRUE(fresh);
  ASSERT_TRUE(fresh->WriteText("new\n"));
  ASSERT_TRUE(fresh->Close());
  EXPECT_EQ(ReadBytes(At("NEW.TXT")), "new\r\n");
  // Only a mode that creates can create exclusively.
  for (const char* mode : {"rb", "r+b", "rt"}) {
    const Result<File> file = File::Open("OLD.TXT", mode, exclusive);
    ASSERT_FALSE(file) << mode;
    EXPECT_EQ(file.error().code, EINVAL) << mode;
  }
}

// A FIFO without a writer and an endless device are refused at once.
TEST_F(FileTest, RegularOnlyRefusesFifosAndDevicesWithoutWaiting) {
  ASSERT_EQ(mkfifo(At("PIPE").c_str(), 0600), 0);
  WriteBytes(At("PLAIN.TXT"), "plain");
  File::OpenOptions regular;
  regular.regularOnly = true;
  for (const char* path : {"PIPE", "/dev/zero", "/dev/null"}) {
    const Result<File> file = File::Open(path, "rb", regular);
    ASSERT_FALSE(file) << path;
    EXPECT_EQ(file.error().text, "not a regular file") << path;
  }
  Result<File> plain = File::Open("PLAIN.TXT", "rb", regular);
  ASSERT_TRUE(plain);
  char bytes[8] = {};
  EXPECT_EQ(plain->Read(bytes, sizeof bytes).value_or(0), 5u);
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
  // A stamp converted once sets the same time.
  UseZone("UTC");
  ASSERT_TRUE(file->SetHostTimeStamp(880859700));
  EXPECT_EQ(file->GetTimeStamp(), (PackedDateTime{0x237E, 0x19E0}));
  EXPECT_FALSE(file->SetTimeStamp({0x2000, 0}));                    // month 0
  EXPECT_EQ(file->SetTimeStamp({0x225E, 0}).error().code, EINVAL);  // 30 February 1997
}

}  // namespace
}  // namespace vyr::platform
