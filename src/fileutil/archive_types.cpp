// Archive codes by file name, and the content tests that look at the
// headers of an archive or at the fixed places where self-extracting stubs
// keep their archive. Every read is bounded by the file: a header that the
// file does not hold whole does not match, and the ZIP walk stops at its end.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "fileutil/toolbox.hpp"
#include "platform/ascii.hpp"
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

bool IsArjHeader(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == kArjFirst && bytes[1] == kArjSecond;
}

// The ZIP test: walk the local headers to the central directory, then look
// at the first extra field of its first entry.
//
//   local header    +18 u32 compressed size  +22 u32 size  +26 u16 name length
//                   +28 u16 extra length     +30 name, extra field, data
//   central entry   +0 u32 signature 0x02014B50  +28 u16 name length
//                   +30 u16 extra length  +46 name, then the extra fields
//                   (each: u16 header ID, u16 size, data)
bool ZipHasAuthenticity(std::string_view path) {
  platform::Result<File> file = OpenArchive(path);
  if (!file) return false;
  const platform::Result<std::int64_t> length = file->Length();
  if (!length) return false;
  // Each step moves at least 30 bytes on, so the walk ends within the file.
  std::int64_t header = 0;
  std::optional<std::int64_t> central;
  while (!central) {
    const std::vector<std::uint8_t> sizes = ReadAt(*file, header + 18, 12);
    const std::optional<std::uint32_t> compressed = Long(sizes, 0);
    const std::optional<std::uint16_t> nameLength = Word(sizes, 8);
    const std::optional<std::uint16_t> extraLength = Word(sizes, 10);
    if (!compressed || !nameLength || !extraLength) return false;
    const std::int64_t next = header + 30 + *nameLength + *extraLength + *compressed;
    if (next + 4 > *length) return false;
    if (Long(ReadAt(*file, next, 4), 0) == kZipCentralSignature) {
      central = next;
    } else {
      header = next;
    }
  }
  const std::vector<std::uint8_t> entry = ReadAt(*file, *central, 46);
  const std::optional<std::uint16_t> nameLength = Word(entry, 28);
  const std::optional<std::uint16_t> extraLength = Word(entry, 30);
  // An entry without extra fields has no first field to look at: what
  // follows its name belongs to something else.
  if (!nameLength || !extraLength || *extraLength < 2) return false;
  return Word(ReadAt(*file, *central + 46 + *nameLength, 2), 0) == kZipAuthenticityId;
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
  return StartsWith(start, "Rar") && rarFlags && (*rarFlags & kRarAuthenticity) != 0;
}

bool Toolbox::IsMultiVolume(std::string_view path) {
  const bool arj = path.find(".ARJ") != std::string_view::npos;
  const bool rar = !arj && path.find(".RAR") != std::string_view::npos;
  if (!arj && !rar) return false;
  platform::Result<File> file = OpenArchive(path);
  if (!file) return false;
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
