// Archive codes by file name, and the content tests that look at the
// headers of an archive or at the fixed places where self-extracting stubs
// keep their archive. Every read is bounded by the file: a header that the
// file does not hold whole does not match, and the ZIP walk stops at its end.

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "fileutil/toolbox.hpp"
#include "platform/ascii.hpp"
#include "platform/little_endian.hpp"
#include "platform/path.hpp"

namespace vyr::fileutil {
namespace {

using platform::File;
using platform::Share;

constexpr std::size_t kProbeSize = 128;
constexpr std::size_t kArchiveNameRoom = 80;
constexpr std::uint32_t kZipCentralSignature = 0x02014B50u;
constexpr std::uint16_t kZipAuthenticityId = 0x0007;

// Signatures and flag bits of the archive headers the tests read.
constexpr std::uint8_t kArjFirst = 0x60;
constexpr std::uint8_t kArjSecond = 0xEA;
constexpr std::size_t kArjFlagsOffset = 8;
constexpr std::uint8_t kArjOldSecured = 0x02;
constexpr std::uint8_t kArjVolume = 0x04;
constexpr std::uint8_t kArjSecured = 0x40;
constexpr std::size_t kRarFlagsOffset = 10;  // the main header's flags, after the 7-byte marker
constexpr std::uint16_t kRarVolume = 0x0001;
constexpr std::uint16_t kRarAuthenticity = 0x0020;

// RAR 5 has a signature of its own and headers of another layout:
//
//   signature "Rar!" 1A 07 01 00 (8 bytes), then each header:
//   CRC-32 (u32) of the header from its size field to its end,
//   header size (vint: the bytes from the type field to the header's end),
//   header type (vint; 1 is the main archive header, always the first),
//   header flags (vint; 0x0001 an extra area size follows, 0x0002 a data size follows),
//   [extra area size (vint)], [data size (vint)], then the type's own fields;
//   the main archive header's first is its archive flags (vint; 0x0001 a volume).
//
// A vint holds 7 bits a byte, lowest first; a set top bit says another
// byte follows; at most 10 bytes. RAR 5 keeps no authenticity stamp.
constexpr std::string_view kRar5Signature{"Rar!\x1A\x07\x01\x00", 8};
constexpr std::size_t kRar5MaxVint = 10;
// No RAR 5 header may be larger; a bigger size is damage, not a header to read.
constexpr std::uint64_t kRar5MaxHeaderSize = 2 * 1024 * 1024;
constexpr std::uint64_t kRar5MainHeader = 1;
constexpr std::uint64_t kRar5HasExtraArea = 0x0001;
constexpr std::uint64_t kRar5HasDataArea = 0x0002;
constexpr std::uint64_t kRar5Volume = 0x0001;

// Where self-extracting stubs end and their archive begins.
constexpr std::array<std::int64_t, 4> kArjStubEnds = {14778, 5779, 16959, 14858};
constexpr std::array<std::int64_t, 2> kCheckedLhaStubEnds = {1619, 1870};
constexpr std::int64_t kUncheckedLhaStubEnd = 1638;
constexpr std::array<std::int64_t, 2> kZipStubEnds = {15770, 0};
constexpr std::int64_t kArcStubEnd = 9758;

// A FIFO or a device is no archive: refused at once, never waited for or read without end.
platform::Result<File> OpenArchive(std::string_view path) {
  return File::Open(path, "rb", {.share = Share::DenyWrite, .regularOnly = true});
}

// Up to `size` bytes at an offset; fewer (or none) where the file ends.
std::vector<std::uint8_t> ReadAt(File& file, std::int64_t offset, std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  if (offset < 0 || !file.Seek(offset, platform::SeekFrom::Start)) return {};
  const platform::Result<std::size_t> got = file.Read(bytes.data(), bytes.size());
  bytes.resize(got ? *got : 0);
  return bytes;
}

// Little-endian values inside a buffer; nothing when it is too short.
std::optional<std::uint16_t> Word(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  if (at + 2 > bytes.size()) return std::nullopt;
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}
std::optional<std::uint32_t> Long(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  if (at + 4 > bytes.size()) return std::nullopt;
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

bool StartsWith(const std::vector<std::uint8_t>& bytes, std::string_view text) {
  return bytes.size() >= text.size() &&
         std::equal(text.begin(), text.end(), bytes.begin(),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// A vint at `at`, which moves past it; nothing when it runs past the bytes,
// is longer than 10 bytes or does not fit 64 bits.
std::optional<std::uint64_t> Vint(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kRar5MaxVint && at < bytes.size(); ++i) {
    const std::uint8_t byte = bytes[at++];
    const unsigned shift = 7 * static_cast<unsigned>(i);
    const std::uint64_t part = byte & 0x7Fu;
    if (shift >= 64 || (shift > 0 && (part >> (64 - shift)) != 0)) return std::nullopt;
    value |= part << shift;
    if ((byte & 0x80u) == 0) return value;
  }
  return std::nullopt;
}

// Whether a RAR 5 archive is one volume of a set: its main archive header,
// read whole and with a matching check value, says so in its archive
// flags. A damaged, cut or encrypted header (whose first header is not the
// main one) answers no.
bool Rar5IsVolume(File& file) {
  const std::int64_t headerStart = kRar5Signature.size() + 4;  // at its size field
  const std::vector<std::uint8_t> start =
      ReadAt(file, static_cast<std::int64_t>(kRar5Signature.size()), 4 + kRar5MaxVint);
  const std::optional<std::uint32_t> crc = Long(start, 0);
  std::size_t at = 4;
  const std::optional<std::uint64_t> size = Vint(start, at);
  if (!crc || !size || *size == 0 || *size > kRar5MaxHeaderSize) return false;
  // The check value covers the size field and the header after it.
  const std::size_t covered = (at - 4) + static_cast<std::size_t>(*size);
  const std::vector<std::uint8_t> header = ReadAt(file, headerStart, covered);
  if (header.size() < covered ||
      crc32_z(0, header.data(), header.size()) != static_cast<uLong>(*crc)) {
    return false;
  }
  std::size_t field = at - 4;
  const std::optional<std::uint64_t> type = Vint(header, field);
  const std::optional<std::uint64_t> flags = Vint(header, field);
  if (type != kRar5MainHeader || !flags) return false;
  if ((*flags & kRar5HasExtraArea) != 0 && !Vint(header, field)) return false;
  if ((*flags & kRar5HasDataArea) != 0 && !Vint(header, field)) return false;
  const std::optional<std::uint64_t> archiveFlags = Vint(header, field);
  return archiveFlags && (*archiveFlags & kRar5Volume) != 0;
}

bool IsArjHeader(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == kArjFirst && bytes[1] == kArjSecond;
}

// ZIP local file header, 30 bytes, followed by the name, the extra field
// and the compressed data:
//
//   0 signature  4 version  6 flags  8 method  10 time  12 date  14 CRC
//   18 compressed size  22 size  26 name length  28 extra length  30
struct ZipLocalHeader {
  platform::U32 signature;  // 0x04034B50; the walk does not look at it
  platform::U16 versionNeeded;
  platform::U16 flags;
  platform::U16 method;
  platform::U16 time;
  platform::U16 date;
  platform::U32 crc;
  platform::U32 compressedSize;
  platform::U32 size;
  platform::U16 nameLength;
  platform::U16 extraLength;
};
static_assert(sizeof(ZipLocalHeader) == 30);
static_assert(offsetof(ZipLocalHeader, signature) == 0);
static_assert(offsetof(ZipLocalHeader, versionNeeded) == 4);
static_assert(offsetof(ZipLocalHeader, flags) == 6);
static_assert(offsetof(ZipLocalHeader, method) == 8);
static_assert(offsetof(ZipLocalHeader, time) == 10);
static_assert(offsetof(ZipLocalHeader, date) == 12);
static_assert(offsetof(ZipLocalHeader, crc) == 14);
static_assert(offsetof(ZipLocalHeader, compressedSize) == 18);
static_assert(offsetof(ZipLocalHeader, size) == 22);
static_assert(offsetof(ZipLocalHeader, nameLength) == 26);
static_assert(offsetof(ZipLocalHeader, extraLength) == 28);

// ZIP central directory entry, 46 bytes, followed by the name, the extra
// fields (each: u16 header ID, u16 size, data) and the comment:
//
//   0 signature  4 made by  6 version  8 flags  10 method  12 time  14 date
//   16 CRC  20 compressed size  24 size  28 name length  30 extra length
//   32 comment length  34 disk  36 internal attributes
//   38 external attributes  42 offset of the local header  46
struct ZipCentralEntry {
  platform::U32 signature;  // 0x02014B50
  platform::U16 madeBy;
  platform::U16 versionNeeded;
  platform::U16 flags;
  platform::U16 method;
  platform::U16 time;
  platform::U16 date;
  platform::U32 crc;
  platform::U32 compressedSize;
  platform::U32 size;
  platform::U16 nameLength;
  platform::U16 extraLength;
  platform::U16 commentLength;
  platform::U16 diskStart;
  platform::U16 internalAttributes;
  platform::U32 externalAttributes;
  platform::U32 localHeaderOffset;
};
static_assert(sizeof(ZipCentralEntry) == 46);
static_assert(offsetof(ZipCentralEntry, signature) == 0);
static_assert(offsetof(ZipCentralEntry, madeBy) == 4);
static_assert(offsetof(ZipCentralEntry, versionNeeded) == 6);
static_assert(offsetof(ZipCentralEntry, flags) == 8);
static_assert(offsetof(ZipCentralEntry, method) == 10);
static_assert(offsetof(ZipCentralEntry, time) == 12);
static_assert(offsetof(ZipCentralEntry, date) == 14);
static_assert(offsetof(ZipCentralEntry, crc) == 16);
static_assert(offsetof(ZipCentralEntry, compressedSize) == 20);
static_assert(offsetof(ZipCentralEntry, size) == 24);
static_assert(offsetof(ZipCentralEntry, nameLength) == 28);
static_assert(offsetof(ZipCentralEntry, extraLength) == 30);
static_assert(offsetof(ZipCentralEntry, commentLength) == 32);
static_assert(offsetof(ZipCentralEntry, diskStart) == 34);
static_assert(offsetof(ZipCentralEntry, internalAttributes) == 36);
static_assert(offsetof(ZipCentralEntry, externalAttributes) == 38);
static_assert(offsetof(ZipCentralEntry, localHeaderOffset) == 42);

// A record at an offset; nothing when the file does not hold it whole.
template <platform::ByteRecord T>
std::optional<T> RecordAt(File& file, std::int64_t offset) {
  T record;
  if (!platform::DecodeRecord(ReadAt(file, offset, sizeof(T)), record)) return std::nullopt;
  return record;
}

// The ZIP test: walk the local headers to the central directory, each
// header taken to follow the data of the one before, then look at the
// first extra field of the directory's first entry.
bool ZipHasAuthenticity(std::string_view path) {
  platform::Result<File> file = OpenArchive(path);
  if (!file) return false;
  const platform::Result<std::int64_t> length = file->Length();
  if (!length) return false;
  // Each step moves at least a header's 30 bytes on, so the walk ends within the file.
  std::int64_t header = 0;
  std::optional<std::int64_t> central;
  while (!central) {
    const std::optional<ZipLocalHeader> local = RecordAt<ZipLocalHeader>(*file, header);
    if (!local) return false;
    const std::int64_t next = header + std::int64_t{sizeof(ZipLocalHeader)} +
                              local->nameLength.Get() + local->extraLength.Get() +
                              local->compressedSize.Get();
    if (next + 4 > *length) return false;
    if (Long(ReadAt(*file, next, 4), 0) == kZipCentralSignature) {
      central = next;
    } else {
      header = next;
    }
  }
  const std::optional<ZipCentralEntry> entry = RecordAt<ZipCentralEntry>(*file, *central);
  // An entry without extra fields has no first field to look at: what
  // follows its name belongs to something else.
  if (!entry || entry->extraLength.Get() < 2) return false;
  const std::int64_t firstExtra =
      *central + std::int64_t{sizeof(ZipCentralEntry)} + entry->nameLength.Get();
  return Word(ReadAt(*file, firstExtra, 2), 0) == kZipAuthenticityId;
}

// An LHA header at a stub's end: "-lh" at 2..4 and '-' at 6 (the method),
// byte 1 the sum of the header's byte-0 count of bytes from offset 2.
bool IsCheckedLhaHeader(File& file, std::int64_t offset, const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 7 || bytes[2] != '-' || bytes[3] != 'l' || bytes[4] != 'h' ||
      bytes[6] != '-') {
    return false;
  }
  const std::size_t size = bytes[0];
  const std::vector<std::uint8_t> header = ReadAt(file, offset + 2, size);
  if (header.size() < size) return false;
  std::uint8_t sum = 0;
  for (const std::uint8_t b : header) sum = static_cast<std::uint8_t>(sum + b);
  return sum == bytes[1];
}

}  // namespace

ArchiveType Toolbox::ArchiveTypeOfName(std::string_view name) {
  const platform::PathParts parts = platform::SplitPath(name);
  for (int type = 0; type < kArchiveTypeCount; ++type) {
    if (platform::EqualIgnoringAsciiCase(parts.extension, kArchiveKinds[type].extension)) {
      return static_cast<ArchiveType>(type);
    }
  }
  return kNoArchive;
}

void Toolbox::SetArchiveExtension(std::string& path, int type) {
  platform::PathParts parts = platform::SplitPath(path);
  if (type >= 0 && type < kArchiveTypeCount) {
    parts.extension = std::string(kArchiveKinds[type].extension);
  }
  path = parts.drive + parts.directory + parts.name + parts.extension;
}

std::string Toolbox::ArchiveFileName(std::string_view name, int type) {
  std::string result(name.substr(0, kArchiveNameRoom));
  const std::size_t dot = result.find('.');
  if (dot != std::string::npos) result.resize(dot);
  if (type >= 0 && type < kArchiveTypeCount) {
    result += kArchiveKinds[type].extension.substr(
        0, kArchiveNameRoom - std::min(kArchiveNameRoom, result.size()));
  }
  return result;
}

bool Toolbox::IsSecuredArchive(std::string_view path) {
  platform::Result<File> file = OpenArchive(path);
  if (!file) return false;
  const std::vector<std::uint8_t> start = ReadAt(*file, 0, kProbeSize);
  const std::optional<std::uint16_t> rarFlags = Word(start, kRarFlagsOffset);
  if (IsArjHeader(start) && start.size() > kArjFlagsOffset &&
      (start[kArjFlagsOffset] & (kArjOldSecured | kArjSecured)) != 0) {
    return true;
  }
  if (StartsWith(start, "PK")) {
    (void)file->Close();
    return ZipHasAuthenticity(path);
  }
  // RAR 5 has no authenticity stamp; its bytes at 10 belong to a check value.
  if (StartsWith(start, kRar5Signature)) return false;
  return StartsWith(start, "Rar") && rarFlags && (*rarFlags & kRarAuthenticity) != 0;
}

bool Toolbox::IsMultiVolume(std::string_view path) {
  const bool arj = path.find(".ARJ") != std::string_view::npos;
  const bool rar = !arj && path.find(".RAR") != std::string_view::npos;
  if (!arj && !rar) return false;
  platform::Result<File> file = OpenArchive(path);
  if (!file) return false;
  if (rar && StartsWith(ReadAt(*file, 0, kRar5Signature.size()), kRar5Signature)) {
    return Rar5IsVolume(*file);
  }
  const std::size_t at = arj ? kArjFlagsOffset : kRarFlagsOffset;
  const std::vector<std::uint8_t> flag = ReadAt(*file, static_cast<std::int64_t>(at), 1);
  if (flag.empty()) return false;
  return (flag[0] & (arj ? kArjVolume : kRarVolume)) != 0;
}

bool Toolbox::IsSelfExtracting(std::string_view path) {
  platform::Result<File> file = OpenArchive(path);
  if (!file) return false;
  const auto probe = [&](std::int64_t offset) { return ReadAt(*file, offset, kProbeSize); };
  for (const std::int64_t offset : kArjStubEnds) {
    if (IsArjHeader(probe(offset))) return true;
  }
  for (const std::int64_t offset : kCheckedLhaStubEnds) {
    if (IsCheckedLhaHeader(*file, offset, probe(offset))) return true;
  }
  const std::vector<std::uint8_t> lha = probe(kUncheckedLhaStubEnd);
  if (lha.size() >= 5 && lha[0] == '-' && lha[1] == 'l' && lha[2] == 'h' && lha[4] == '-') {
    return true;
  }
  for (const std::int64_t offset : kZipStubEnds) {
    if (StartsWith(probe(offset), "PK")) return true;
  }
  const std::vector<std::uint8_t> arc = probe(kArcStubEnd);
  return arc.size() >= 2 && arc[0] == 0x1A && (arc[1] > 20 || arc[1] == 10 || arc[1] == 11);
}

}  // namespace vyr::fileutil
