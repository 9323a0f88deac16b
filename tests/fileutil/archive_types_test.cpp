// Archive codes by name, and the content tests on small files built here
// from the header layouts: signatures, flag bytes and the offsets where
// self-extracting stubs end.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fileutil/toolbox.hpp"
#include "support/le_bytes.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::fileutil {
namespace {

using testing::WriteBytes;

using testing::Le16;
using testing::Le32;

// `size` zero bytes with pieces written over them at their offsets.
std::string Filled(std::size_t size, const std::vector<std::pair<std::size_t, std::string>>& at) {
  std::string bytes(size, '\0');
  for (const auto& [offset, piece] : at) bytes.replace(offset, piece.size(), piece);
  return bytes;
}

// ARJ main header: 0x60 0xEA, basic header size, first header size,
// version, minimum version, host OS, then the flag byte at offset 8.
std::string ArjHeader(std::uint8_t flags) {
  return std::string("\x60\xEA\x22\x00\x1E\x0B\x01\x02", 8) + static_cast<char>(flags) +
         std::string(35, '\0');
}

// RAR: the 7-byte marker "Rar!" 1A 07 00, then the main header: CRC (2),
// type 0x73, flags (2) at offset 10, size (2), reserved (6).
std::string RarArchive(unsigned flags) {
  return std::string("Rar!\x1A\x07\x00", 7) + Le16(0x90CF) + "\x73" + Le16(flags) + Le16(13) +
         std::string(6, '\0');
}

// RAR 5 variable-length integer: 7 bits a byte, lowest first, the top bit
// set on every byte but the last. `padding` adds that many leading 0x80
// bytes' worth of length (a value written in more bytes than it needs,
// which the format allows).
std::string Vint(std::uint64_t value, int padding = 0) {
  std::string bytes;
  do {
    bytes += static_cast<char>((value & 0x7F) | 0x80);
    value >>= 7;
  } while (value != 0);
  for (int i = 0; i < padding; ++i) bytes += static_cast<char>(0x80);
  bytes.back() = static_cast<char>(bytes.back() & 0x7F);
  return bytes;
}

// CRC-32 with the reflected polynomial 0xEDB88320, bit by bit.
std::uint32_t Crc32(const std::string& bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0);
  }
  return ~crc;
}

// A RAR 5 header: CRC-32 of what follows it, the size of the header from
// its type on (a vint), then `body` (type, header flags, the type's fields).
std::string Rar5Header(const std::string& body, int sizePadding = 0) {
  const std::string sized = Vint(body.size(), sizePadding) + body;
  return Le32(Crc32(sized)) + sized;
}

constexpr char kRar5Signature[] = "Rar!\x1A\x07\x01\x00";

// A RAR 5 archive: the 8-byte signature, the main archive header (type 1,
// header flags 0, then its archive flags; 0x0002 adds a volume number),
// then the end of archive header (type 5, header flags 0, end flags 0).
std::string Rar5Archive(std::uint64_t archiveFlags) {
  std::string main = Vint(1) + Vint(0) + Vint(archiveFlags);
  if ((archiveFlags & 0x0002) != 0) main += Vint(3);
  return std::string(kRar5Signature, 8) + Rar5Header(main) +
         Rar5Header(Vint(5) + Vint(0) + Vint(0));
}

struct ZipMember {
  std::string name;
  std::string data;
  std::string centralExtra;  // extra fields of its central directory entry
};

// Local header: signature, version, flags, method, time, date, CRC (18
// bytes so far), compressed size at 18, size at 22, name length at 26,
// extra length at 28, name at 30. Central entry: signature, made by,
// version, flags, method, time, date, CRC, sizes, name length at 28,
// extra length at 30, comment length, disk, attributes (2 + 4), offset of
// the local header at 42, name at 46, then the extra fields.
std::string ZipArchive(const std::vector<ZipMember>& members) {
  std::string local;
  std::string central;
  for (const ZipMember& m : members) {
    const auto offset = static_cast<std::uint32_t>(local.size());
    const auto size = static_cast<std::uint32_t>(m.data.size());
    local += Le32(0x04034B50) + Le16(10) + Le16(0) + Le16(0) + Le16(0) + Le16(0x21) + Le32(0) +
             Le32(size) + Le32(size) + Le16(static_cast<unsigned>(m.name.size())) + Le16(0) +
             m.name + m.data;
    central += Le32(0x02014B50) + Le16(20) + Le16(10) + Le16(0) + Le16(0) + Le16(0) + Le16(0x21) +
               Le32(0) + Le32(size) + Le32(size) + Le16(static_cast<unsigned>(m.name.size())) +
               Le16(static_cast<unsigned>(m.centralExtra.size())) + Le16(0) + Le16(0) + Le16(0) +
               Le32(0) + Le32(offset) + m.name + m.centralExtra;
  }
  const std::string end = Le32(0x06054B50) + Le16(0) + Le16(0) +
                          Le16(static_cast<unsigned>(members.size())) +
                          Le16(static_cast<unsigned>(members.size())) +
                          Le32(static_cast<std::uint32_t>(central.size())) +
                          Le32(static_cast<std::uint32_t>(local.size())) + Le16(0);
  return local + central + end;
}

// An extra field: header ID, data size, data.
std::string Extra(unsigned id, const std::string& data) {
  return Le16(id) + Le16(static_cast<unsigned>(data.size())) + data;
}

class ArchiveTestsTest : public ::testing::Test {
 protected:
  std::string Put(const std::string& name, const std::string& bytes) {
    WriteBytes(scratch_.At(name), bytes);
    return scratch_.At(name);
  }
  testing::ScratchDirectory scratch_{"vyr-archive-"};
};

TEST(ArchiveNamesTest, CodesExtensionsAndNames) {
  EXPECT_EQ(Toolbox::ArchiveTypeOfName("C:\\FILES\\DEMO.zip"), kZip);
  EXPECT_EQ(Toolbox::ArchiveTypeOfName("README"), kNoArchive);
  EXPECT_EQ(Toolbox::ArchiveTypeOfName("ARCHIVE.TAR"), kNoArchive);
  const char* const names[] = {"A.ARC", "A.arj", "A.Hap", "A.LZH", "A.PAK",
                               "A.SQZ", "A.ZIP", "A.ZOO", "A.UC2", "D.X\\A.RAR"};
  for (int type = 0; type < kArchiveTypeCount; ++type) {
    EXPECT_EQ(Toolbox::ArchiveTypeOfName(names[type]), type) << names[type];
  }
  EXPECT_EQ(ArchiveTypeName(kUc2), "UC2");
  EXPECT_EQ(ArchiveTypeName(-1), "none");

  std::string path = "C:\\IN\\DEMO.ARC";
  Toolbox::SetArchiveExtension(path, kArj);
  EXPECT_EQ(path, "C:\\IN\\DEMO.ARJ");
  Toolbox::SetArchiveExtension(path, 12);
  EXPECT_EQ(path, "C:\\IN\\DEMO.ARJ");
  path = "C:\\IN\\DEMO";
  Toolbox::SetArchiveExtension(path, kRar);
  EXPECT_EQ(path, "C:\\IN\\DEMO.RAR");

  EXPECT_EQ(Toolbox::ArchiveFileName("DEMO.ZIP", kRar), "DEMO.RAR");
  EXPECT_EQ(Toolbox::ArchiveFileName("DEMO", kArc), "DEMO.ARC");
  EXPECT_EQ(Toolbox::ArchiveFileName("DEMO.ZIP", -1), "DEMO");
  EXPECT_EQ(Toolbox::ArchiveFileName("C:\\DIR.OLD\\DEMO.ZIP", kZip), "C:\\DIR.ZIP");
  const std::string longName(78, 'N');
  EXPECT_EQ(Toolbox::ArchiveFileName(longName, kZip), longName + ".Z");
  EXPECT_EQ(Toolbox::ArchiveFileName(std::string(90, 'N'), kZip), std::string(80, 'N'));
}

TEST_F(ArchiveTestsTest, ArjAndRarStamps) {
  EXPECT_TRUE(Toolbox::IsSecuredArchive(Put("SECURED.ARJ", ArjHeader(0x40))));
  EXPECT_TRUE(Toolbox::IsSecuredArchive(Put("OLDSEC.ARJ", ArjHeader(0x02))));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("PLAIN.ARJ", ArjHeader(0x04 | 0x01))));
  EXPECT_TRUE(Toolbox::IsSecuredArchive(Put("SECURED.RAR", RarArchive(0x0020))));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("VOLUME.RAR", RarArchive(0x0001))));
  // The flags word is read whole: a file that ends inside it has none.
  EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("CUT.RAR", RarArchive(0x0020).substr(0, 11))));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("CUT.ARJ", ArjHeader(0x40).substr(0, 8))));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("EMPTY.ARJ", "")));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(scratch_.At("MISSING.ARJ")));
}

TEST_F(ArchiveTestsTest, ZipStampIsTheFirstExtraFieldOfTheFirstEntry) {
  const std::string stamp = Extra(0x0007, "AV stamp");
  const std::string other = Extra(0x5455, std::string("\x03\x00\x00\x00\x00", 5));
  EXPECT_TRUE(Toolbox::IsSecuredArchive(
      Put("FIRST.ZIP", ZipArchive({{"A.TXT", "hello", stamp}, {"B.TXT", "world", ""}}))));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(
      Put("SECOND.ZIP", ZipArchive({{"A.TXT", "hello", other + stamp}}))));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(
      Put("LATER.ZIP", ZipArchive({{"A.TXT", "hello", ""}, {"B.TXT", "x", stamp}}))));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("PLAIN.ZIP", ZipArchive({{"A.TXT", "hi", ""}}))));
  EXPECT_TRUE(Toolbox::IsSecuredArchive(Put("EMPTYDATA.ZIP", ZipArchive({{"E", "", stamp}}))));
}

// Damaged ZIP files end the walk without an answer: cut anywhere, sizes
// pointing far beyond the end, only a signature.
TEST_F(ArchiveTestsTest, ZipWalkEndsOnAnyFile) {
  const std::string whole = ZipArchive({{"A.TXT", "hello", Extra(7, "x")}});
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    const std::string name = "CUT" + std::to_string(cut) + ".ZIP";
    const bool secured = Toolbox::IsSecuredArchive(Put(name, whole.substr(0, cut)));
    // Only a cut after the stamp's ID leaves the answer whole.
    EXPECT_EQ(secured, cut >= whole.size() - 22 - 5 + 2) << cut;
  }
  std::string huge = whole;
  huge.replace(18, 4, Le32(0xFFFFFFF0u));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("HUGE.ZIP", huge)));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("PK.ZIP", "PK")));
  EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("ZEROS.ZIP", "PK" + std::string(4000, '\0'))));
}

TEST_F(ArchiveTestsTest, VolumesByNameAndFlag) {
  EXPECT_TRUE(Toolbox::IsMultiVolume(Put("PART.ARJ", ArjHeader(0x04))));
  EXPECT_FALSE(Toolbox::IsMultiVolume(Put("WHOLE.ARJ", ArjHeader(0x40))));
  EXPECT_TRUE(Toolbox::IsMultiVolume(Put("PART.RAR", RarArchive(0x0001))));
  EXPECT_FALSE(Toolbox::IsMultiVolume(Put("WHOLE.RAR", RarArchive(0x0020))));
  // The name decides which flag is read, with case.
  EXPECT_FALSE(Toolbox::IsMultiVolume(Put("part.arj", ArjHeader(0x04))));
  EXPECT_FALSE(Toolbox::IsMultiVolume(Put("PART.ZIP", ArjHeader(0x04))));
  EXPECT_TRUE(Toolbox::IsMultiVolume(Put("RARLIKE.ARJ", Filled(9, {{8, "\x04"}}))));
  EXPECT_FALSE(Toolbox::IsMultiVolume(Put("SHORT.RAR", Filled(10, {}))));
  EXPECT_FALSE(Toolbox::IsMultiVolume(scratch_.At("MISSING.RAR")));
}

// RAR 5 keeps its volume flag in the archive flags of its main header and
// has no authenticity stamp: every combination of its archive flags (volume,
// volume number, solid, recovery record, locked) answers by the volume flag
// alone, whatever the check value's bytes at offset 10 happen to be.
TEST_F(ArchiveTestsTest, Rar5VolumesComeFromTheMainHeaderAndAreNeverSecured) {
  for (std::uint64_t flags = 0; flags < 0x20; ++flags) {
    const std::string bytes = Rar5Archive(flags);
    EXPECT_EQ(Toolbox::IsMultiVolume(Put("SET.RAR", bytes)), (flags & 0x0001) != 0) << flags;
    EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("SET.RAR", bytes))) << flags;
  }
  const std::string signature(kRar5Signature, 8);
  const std::string endHeader = Rar5Header(Vint(5) + Vint(0) + Vint(0));
  struct Case {
    const char* what;
    std::string bytes;
    bool volume;
  };
  // An extra area (header flag 0x0001) and a data area (0x0002) put their
  // sizes before the archive flags.
  const std::string locator = Vint(1) + Vint(1) + Vint(1) + Vint(0x20);
  const std::vector<Case> cases = {
      {"sizes padded", signature + Rar5Header(Vint(1, 1) + Vint(0, 2) + Vint(1, 1), 1) + endHeader,
       true},
      {"extra area",
       signature + Rar5Header(Vint(1) + Vint(1) + Vint(locator.size()) + Vint(1) + locator) +
           endHeader,
       true},
      {"extra area, no volume",
       signature + Rar5Header(Vint(1) + Vint(1) + Vint(locator.size()) + Vint(4) + locator) +
           endHeader,
       false},
      {"data area", signature + Rar5Header(Vint(1) + Vint(2) + Vint(0) + Vint(1)) + endHeader,
       true},
      {"large archive flags", signature + Rar5Header(Vint(1) + Vint(0) + Vint(0x4001)), true},
      // The first header must be the main one; encrypted headers (type 4) hide it.
      {"encryption header first", signature + Rar5Header(Vint(4) + Vint(0) + Vint(1)), false},
      {"wrong check value",
       [&] {
         std::string bytes = Rar5Archive(1);
         bytes[8] = static_cast<char>(bytes[8] ^ 1);
         return bytes;
       }(),
       false},
      {"size of 0", signature + Le32(Crc32(Vint(0))) + Vint(0), false},
      {"size beyond the file",
       signature + Le32(Crc32(Vint(400) + Vint(1) + Vint(0) + Vint(1))) + Vint(400) + Vint(1) +
           Vint(0) + Vint(1),
       false},
      // Fields after the archive flags are not looked at.
      {"bytes after the flags",
       signature + Rar5Header(Vint(1) + Vint(0) + Vint(1) + std::string(11, '\x80')), true},
      // A vint of eleven bytes, and one of ten whose value needs more than 64 bits.
      {"archive flags too long",
       signature + Rar5Header(Vint(1) + Vint(0) + std::string(10, '\x81') + '\x01'), false},
      {"archive flags beyond 64 bits",
       signature + Rar5Header(Vint(1) + Vint(0) + std::string(9, '\x81') + '\x7F'), false},
      {"signature only", signature, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Toolbox::IsMultiVolume(Put("CASE.RAR", c.bytes)), c.volume) << c.what;
    EXPECT_FALSE(Toolbox::IsSecuredArchive(Put("CASE.RAR", c.bytes))) << c.what;
  }
  // Cut anywhere before the end of its main header, a volume is none.
  const std::string volume = Rar5Archive(1);
  const std::size_t mainEnd = volume.size() - endHeader.size();
  for (std::size_t cut = 0; cut < mainEnd; ++cut) {
    EXPECT_FALSE(Toolbox::IsMultiVolume(Put("CUT.RAR", volume.substr(0, cut)))) << cut;
  }
  EXPECT_TRUE(Toolbox::IsMultiVolume(Put("CUT.RAR", volume.substr(0, mainEnd))));
}

TEST_F(ArchiveTestsTest, SelfExtractingProbesEveryStubEnd) {
  struct Case {
    const char* what;
    std::size_t offset;
    std::string header;
    bool found;
  };
  // An LHA level-0 header: size, checksum, "-lh5-", then the rest; the
  // checksum is the sum of `size` bytes from offset 2.
  const std::string lhaBody = "-lh5-" + std::string(15, '\x11') + "\x05NAME1";
  std::uint8_t sum = 0;
  for (const char c : lhaBody) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  const std::string lhaRight =
      std::string(1, static_cast<char>(lhaBody.size())) + static_cast<char>(sum) + lhaBody;
  const std::string lhaWrong =
      std::string(1, static_cast<char>(lhaBody.size())) + static_cast<char>(sum + 1) + lhaBody;
  const std::vector<Case> cases = {
      {"ARJ", 14778, "\x60\xEA", true},
      {"ARJ", 5779, "\x60\xEA", true},
      {"ARJ", 16959, "\x60\xEA", true},
      {"ARJ", 14858, "\x60\xEA", true},
      {"ARJ elsewhere", 14777, "\x60\xEA", false},
      {"LHA checked", 1619, lhaRight, true},
      {"LHA checked", 1870, lhaRight, true},
      {"LHA wrong sum", 1619, lhaWrong, false},
      {"LHA wrong sum", 1870, lhaWrong, false},
      {"LHA unchecked", 1638, "-lh5-", true},
      {"LHA unchecked", 1638, "-lz5-", false},
      {"ZIP", 15770, "PK", true},
      {"ZIP elsewhere", 15771, "PK", false},
      {"ARC 21", 9758, "\x1A\x15", true},
      {"ARC 20", 9758, "\x1A\x14", false},
      {"ARC 10", 9758, "\x1A\x0A", true},
      {"ARC 11", 9758, "\x1A\x0B", true},
      {"ARC 12", 9758, "\x1A\x0C", false},
  };
  for (const Case& c : cases) {
    const std::string bytes = Filled(20000, {{0, "MZ"}, {c.offset, c.header}});
    EXPECT_EQ(Toolbox::IsSelfExtracting(Put("STUB.EXE", bytes)), c.found)
        << c.what << " at " << c.offset;
    // A file that ends inside the tested bytes does not match.
    const std::string cut = bytes.substr(0, c.offset + c.header.size() - 1);
    EXPECT_FALSE(Toolbox::IsSelfExtracting(Put("CUT.EXE", cut))) << c.what << " cut";
  }
  EXPECT_TRUE(Toolbox::IsSelfExtracting(Put("PLAIN.ZIP", ZipArchive({{"A", "a", ""}}))));
  EXPECT_FALSE(Toolbox::IsSelfExtracting(Put("EMPTY.EXE", "")));
  EXPECT_FALSE(Toolbox::IsSelfExtracting(scratch_.At("MISSING.EXE")));
}

// The checksum covers as many bytes as the header's size byte asks for,
// beyond the 128 bytes of the probe too; a file that ends before them does
// not match.
TEST_F(ArchiveTestsTest, LhaChecksumReadsTheWholeHeader) {
  std::string body = "-lh5-" + std::string(200, '\x01');
  std::uint8_t sum = 0;
  for (const char c : body) sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(c));
  const std::string header =
      std::string(1, static_cast<char>(body.size())) + static_cast<char>(sum) + body;
  const std::string bytes = Filled(1619, {{0, "MZ"}}) + header;
  EXPECT_TRUE(Toolbox::IsSelfExtracting(Put("LONG.EXE", bytes)));
  EXPECT_FALSE(Toolbox::IsSelfExtracting(Put("SHORT.EXE", bytes.substr(0, bytes.size() - 1))));
}

// A FIFO without a writer and an endless device answer false at once.
TEST_F(ArchiveTestsTest, FifosAndDevicesAreNoArchives) {
  ASSERT_EQ(mkfifo(scratch_.At("PIPE.ZIP").c_str(), 0600), 0);
  for (const std::string& path : {scratch_.At("PIPE.ZIP"), std::string("/dev/zero")}) {
    EXPECT_FALSE(Toolbox::IsSecuredArchive(path)) << path;
    EXPECT_FALSE(Toolbox::IsSelfExtracting(path)) << path;
  }
  ASSERT_EQ(mkfifo(scratch_.At("PIPE.ARJ").c_str(), 0600), 0);
  EXPECT_FALSE(Toolbox::IsMultiVolume(scratch_.At("PIPE.ARJ")));
}

// Random bytes behind each signature, of every size up to beyond the
// furthest probe: the tests answer (under the sanitizers: without reading
// outside what they read) and the answers do not change between runs.
TEST_F(ArchiveTestsTest, RandomFilesBehindEverySignature) {
  std::mt19937 random(42);
  const std::string starts[] = {"PK", "Rar!", std::string("\x60\xEA", 2), "MZ", ""};
  for (int n = 0; n < 150; ++n) {
    const std::size_t size = (n % 3 == 0) ? random() % 64 : random() % 20000;
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string& start = starts[n % 5];
    bytes.replace(0, std::min(start.size(), bytes.size()), start.substr(0, bytes.size()));
    const std::string path = Put(n % 2 ? "RANDOM.ARJ" : "RANDOM.RAR", bytes);
    const bool answers[] = {Toolbox::IsSecuredArchive(path), Toolbox::IsMultiVolume(path),
                            Toolbox::IsSelfExtracting(path)};
    EXPECT_EQ(Toolbox::IsSecuredArchive(path), answers[0]);
    EXPECT_EQ(Toolbox::IsMultiVolume(path), answers[1]);
    EXPECT_EQ(Toolbox::IsSelfExtracting(path), answers[2]);
  }
}

}  // namespace
}  // namespace vyr::fileutil
