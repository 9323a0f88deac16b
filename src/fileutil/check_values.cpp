// The CRC-32 check values. All of them run the reflected CRC-32 register
// (polynomial 0xEDB88320, started at 0xFFFFFFFF); they differ in what they
// feed, whether the register is inverted at the end, and in one variant
// whose shift copies the register's sign bit.
//
// The standard register is zlib's crc32, which computes exactly this
// function (its value is the inverted register; a register without final
// inversion is its complement). The sign-copying variant is computed eight
// bytes at a time from tables derived from its one-byte step.

#include <zlib.h>

#include <array>
#include <cstring>
#include <vector>

#include "fileutil/toolbox.hpp"
#include "platform/ascii.hpp"

namespace vyr::fileutil {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;
constexpr std::size_t kStreamPiece = 4096;
// The longest name RawCrcOfLowerName lower-cases.
constexpr std::size_t kLowerNameRoom = 83;

constexpr std::array<std::uint32_t, 256> MakeByteTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? kPolynomial ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kByteTable = MakeByteTable();

// One step of the sign-copying variant: the register read as signed, its
// right shift by 8 fills the top byte with copies of the sign bit.
constexpr std::uint32_t SignedStep(std::uint32_t r, std::uint8_t b) {
  const std::uint32_t shifted = (r >> 8) | ((r & 0x80000000u) ? 0xFF000000u : 0u);
  return kByteTable[(r ^ b) & 0xFF] ^ shifted;
}

// Eight steps of the variant are linear over GF(2) in the register and the
// eight bytes. With z = register XOR the first four bytes (little-endian),
// the result is the XOR of one table entry per byte of z and of the next
// four bytes, plus a constant when the register's sign bit was set (the
// sign fill that reaches the later steps).
struct EightStepTables {
  std::array<std::array<std::uint32_t, 256>, 8> byte{};
  std::uint32_t signFill = 0;
};

constexpr std::uint32_t EightSteps(std::uint32_t r, const std::array<std::uint8_t, 8>& bytes) {
  for (const std::uint8_t b : bytes) r = SignedStep(r, b);
  return r;
}

constexpr EightStepTables MakeEightStepTables() {
  EightStepTables tables;
  for (std::size_t k = 0; k < 8; ++k) {
    for (std::uint32_t v = 0; v < 256; ++v) {
      std::array<std::uint8_t, 8> bytes{};
      bytes[k] = static_cast<std::uint8_t>(v);
      tables.byte[k][v] = EightSteps(0, bytes);
    }
  }
  tables.signFill = EightSteps(0x80000000u, {}) ^ tables.byte[3][0x80];
  return tables;
}

const EightStepTables& Tables() {
  static constexpr EightStepTables kTables = MakeEightStepTables();
  return kTables;
}

std::uint32_t LoadLittle32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The standard register after the bytes, continuing from `crc` (zlib's
// inverted form; 0 to start).
std::uint32_t ZlibCrc(std::uint32_t crc, const void* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32_z(crc, static_cast<const Bytef*>(data), size));
}

char Upper(char c) {
  return platform::AsciiUpper(c);
}
char Lower(char c) {
  return platform::AsciiLower(c);
}

template <typename Fold>
std::uint32_t CrcOfFolded(std::string_view text, Fold fold) {
  std::array<char, 256> piece{};
  std::uint32_t crc = 0;
  while (!text.empty()) {
    const std::size_t count = std::min(text.size(), piece.size());
    for (std::size_t i = 0; i < count; ++i) piece[i] = fold(text[i]);
    crc = ZlibCrc(crc, piece.data(), count);
    text.remove_prefix(count);
  }
  return crc;
}

}  // namespace

std::uint32_t Toolbox::Crc32OfText(std::string_view text) {
  return ZlibCrc(0, text.data(), text.size());
}

std::uint32_t Toolbox::Crc32OfName(std::string_view text) {
  return CrcOfFolded(text, Upper);
}

std::uint32_t Toolbox::RawCrcOfUpperName(std::string_view text) {
  return ~Crc32OfName(text);
}

std::uint32_t Toolbox::RawCrcOfLowerName(std::string_view text) {
  return ~CrcOfFolded(text.substr(0, kLowerNameRoom), Lower);
}

std::uint32_t Toolbox::RawCrcOfBlock(std::span<const std::uint8_t> bytes) {
  const EightStepTables& t = Tables();
  std::uint32_t r = 0xFFFFFFFFu;
  const std::uint8_t* p = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, p += 8) {
    const std::uint32_t z = r ^ LoadLittle32(p);
    const std::uint32_t next = LoadLittle32(p + 4);
    r = t.byte[0][z & 0xFF] ^ t.byte[1][(z >> 8) & 0xFF] ^ t.byte[2][(z >> 16) & 0xFF] ^
        t.byte[3][z >> 24] ^ t.byte[4][next & 0xFF] ^ t.byte[5][(next >> 8) & 0xFF] ^
        t.byte[6][(next >> 16) & 0xFF] ^ t.byte[7][next >> 24] ^
        ((r & 0x80000000u) ? t.signFill : 0u);
  }
  for (; left > 0; --left, ++p) r = SignedStep(r, *p);
  return r;
}

std::uint32_t Toolbox::RawCrcOfStream(platform::File* file, std::int64_t offset) {
  if (file == nullptr || !file->IsOpen()) return 0;
  std::uint32_t crc = 0;
  if (file->Seek(offset, platform::SeekFrom::Start)) {
    std::vector<std::uint8_t> piece(kStreamPiece);
    for (;;) {
      const platform::Result<std::size_t> got = file->Read(piece.data(), piece.size());
      if (!got || *got == 0) break;
      crc = ZlibCrc(crc, piece.data(), *got);
    }
  }
  (void)file->Seek(0, platform::SeekFrom::Start);
  return ~crc;
}

}  // namespace vyr::fileutil
