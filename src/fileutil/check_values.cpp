// The CRC-32 check values. All of them run the reflected CRC-32 register
// (polynomial 0xEDB88320, started at 0xFFFFFFFF); they differ in what they
// feed, whether the register is inverted at the end, and in one variant
// whose shift copies the register's sign bit.
//
// The standard register goes 64 bytes a step by carry-less multiplication
// (folding four 16-byte lanes, as the processor's PCLMULQDQ instruction
// allows) where the processor has it, else by zlib's crc32, which computes
// the same function. ISA-L folds the same way and no faster on this data
// (`make bench` compares the two on a 256 MiB file), but comes as a shared
// library only, which the statically linked programs cannot carry. The names are folded to one case
// in pieces on the stack and fed as they are folded. The sign-copying variant is linear in the
// register and the bytes too, but it is no polynomial remainder, so it goes by tables derived from
// its one-byte step: sixteen bytes a step, in two lanes that run side by side and are joined by a
// table of the step over a lane's length.

#include <zlib.h>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "fileutil/toolbox.hpp"
#include "platform/ascii.hpp"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VYR_CRC_FOLDING 1
#endif

namespace vyr::fileutil {
namespace {

constexpr std::uint32_t kPolynomial = 0xEDB88320u;
// Pieces RawCrcOfStream reads the file in.
constexpr std::size_t kStreamPiece = std::size_t{256} << 10;
// Pieces a name is folded to one case in before it is fed.
constexpr std::size_t kFoldPiece = 2048;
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

constexpr std::uint32_t PlainStep(std::uint32_t r, std::uint8_t b) {
  return kByteTable[(r ^ b) & 0xFF] ^ (r >> 8);
}

// One step of the variant: the register read as signed, its right shift
// by 8 fills the top byte with copies of the sign bit.
constexpr std::uint32_t SignedStep(std::uint32_t r, std::uint8_t b) {
  const std::uint32_t shifted = (r >> 8) | ((r & 0x80000000u) ? 0xFF000000u : 0u);
  return kByteTable[(r ^ b) & 0xFF] ^ shifted;
}

std::uint32_t LoadLittle32(const std::uint8_t* p) {
  std::uint32_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap32(value);
  return value;
}

// --- the standard register ------------------------------------------------------

#ifdef VYR_CRC_FOLDING
// Folding: 64 bytes at a time are kept as four 128-bit lanes; each step
// multiplies every lane by x^512 modulo the polynomial (the two halves of a
// lane by their own constant) and adds the next 64 bytes. The lanes are then
// folded into one by x^128, and the register of those last 16 bytes from 0
// is the register of everything before (the register at the start having
// been added into the first four bytes). The constants are the reflected
// remainders x^(512+32), x^(512-32), x^(128+32) and x^(128-32) modulo the
// polynomial, shifted by one.
#define VYR_FOLDING_TARGET __attribute__((target("pclmul,sse4.1")))

VYR_FOLDING_TARGET inline __m128i Load16(const std::uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// A lane times the constant's two halves (low by low, high by high), plus
// the next bytes.
VYR_FOLDING_TARGET inline __m128i Fold(__m128i lane, __m128i constant, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(lane, constant, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constant, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

VYR_FOLDING_TARGET std::uint32_t FoldedRegister(std::uint32_t r, const std::uint8_t* p,
                                                std::size_t blocks) {
  const __m128i by512 = _mm_set_epi64x(0x01C6E41596, 0x0154442BD4);
  const __m128i by128 = _mm_set_epi64x(0x00CCAA009E, 0x01751997D0);
  __m128i a = _mm_xor_si128(Load16(p), _mm_cvtsi32_si128(static_cast<int>(r)));
  __m128i b = Load16(p + 16);
  __m128i c = Load16(p + 32);
  __m128i d = Load16(p + 48);
  for (std::size_t i = 1; i < blocks; ++i) {
    p += 64;
    a = Fold(a, by512, Load16(p));
    b = Fold(b, by512, Load16(p + 16));
    c = Fold(c, by512, Load16(p + 32));
    d = Fold(d, by512, Load16(p + 48));
  }
  a = Fold(a, by128, b);
  a = Fold(a, by128, c);
  a = Fold(a, by128, d);
  alignas(16) std::uint8_t last[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(last), a);
  std::uint32_t folded = 0;
  for (const std::uint8_t byte : last) folded = PlainStep(folded, byte);
  return folded;
}

bool HasFolding() {
  static const bool has = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return has;
}
#endif

// Below this many bytes the byte loop is as quick as anything else.
constexpr std::size_t kShortRun = 64;

// The standard register after the bytes, from register r.
std::uint32_t StandardRegister(std::uint32_t r, const std::uint8_t* p, std::size_t size) {
  if (size < kShortRun) {
    for (std::size_t i = 0; i < size; ++i) r = PlainStep(r, p[i]);
    return r;
  }
#ifdef VYR_CRC_FOLDING
  if (HasFolding()) {
    const std::size_t blocks = size / 64;
    r = FoldedRegister(r, p, blocks);
    for (std::size_t i = blocks * 64; i < size; ++i) r = PlainStep(r, p[i]);
    return r;
  }
#endif
  // zlib keeps the register inverted.
  return ~static_cast<std::uint32_t>(crc32_z(~r, p, size));
}

std::uint32_t StandardRegister(std::uint32_t r, std::string_view text) {
  return StandardRegister(r, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// Four steps of the standard register at once.
struct FourStepTables {
  std::array<std::array<std::uint32_t, 256>, 4> byte{};
};

constexpr FourStepTables MakeFourStepTables() {
  FourStepTables tables;
  tables.byte[0] = kByteTable;
  for (std::size_t k = 1; k < 4; ++k) {
    for (std::size_t v = 0; v < 256; ++v) {
      tables.byte[k][v] = PlainStep(tables.byte[k - 1][v], 0);
    }
  }
  return tables;
}
constexpr FourStepTables kFourSteps = MakeFourStepTables();

// The case folds, one character at a time and sixteen at a time (as the
// compiler's vectors give them: each lane of the range gets 0x20 added or
// taken away, exactly as the single character would).
using Chars16 = signed char __attribute__((vector_size(16)));

template <char First, char Last, int Change>
struct CaseFold {
  constexpr char operator()(char c) const {
    return c >= First && c <= Last ? static_cast<char>(c + Change) : c;
  }
  Chars16 operator()(Chars16 c) const {
    const Chars16 inRange = (c >= First) & (c <= Last);
    return c + (inRange & static_cast<signed char>(Change));
  }
};
using ToUpper = CaseFold<'a', 'z', 'A' - 'a'>;
using ToLower = CaseFold<'A', 'Z', 'a' - 'A'>;
static_assert(ToUpper{}('q') == 'Q' && ToUpper{}('Q') == 'Q' && ToLower{}('Q') == 'q');

// The register after the text folded to one case: a short name four
// characters a step, a long text piece by piece.
template <typename Fold>
std::uint32_t RegisterOfFolded(std::string_view text, Fold fold) {
  std::uint32_t r = 0xFFFFFFFFu;
  if (text.size() < kShortRun) {
    const auto byte = [&](std::size_t i) {
      return static_cast<std::uint32_t>(static_cast<std::uint8_t>(fold(text[i])));
    };
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
      r ^= byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24;
      const auto& t = kFourSteps.byte;
      r = t[3][r & 0xFF] ^ t[2][(r >> 8) & 0xFF] ^ t[1][(r >> 16) & 0xFF] ^ t[0][r >> 24];
    }
    for (; i < text.size(); ++i) r = PlainStep(r, static_cast<std::uint8_t>(byte(i)));
    return r;
  }
  std::uint8_t piece[kFoldPiece];
  while (!text.empty()) {
    const std::size_t count = std::min(text.size(), sizeof piece);
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
      Chars16 chars;
      std::memcpy(&chars, text.data() + i, sizeof chars);
      chars = fold(chars);
      std::memcpy(piece + i, &chars, sizeof chars);
    }
    for (; i < count; ++i) piece[i] = static_cast<std::uint8_t>(fold(text[i]));
    r = StandardRegister(r, piece, count);
    text.remove_prefix(count);
  }
  return r;
}

// --- the sign-copying variant ----------------------------------------------------

// Sixteen steps of the variant are linear over GF(2) in the register and
// the sixteen bytes. With z = register XOR the first four bytes
// (little-endian), the result is the XOR of one table entry per byte of z
// and of the next twelve bytes, plus a constant when the register's sign
// bit was set (the sign fill that reaches the later steps; a clear sign
// bit fills nothing more than the bytes of z account for).
constexpr std::size_t kSlice = 16;

struct SliceTables {
  std::array<std::array<std::uint32_t, 256>, kSlice> byte{};
  std::uint32_t signFill = 0;
};

constexpr std::uint32_t SignedSteps(std::uint32_t r,
                                    const std::array<std::uint8_t, kSlice>& bytes) {
  for (const std::uint8_t b : bytes) r = SignedStep(r, b);
  return r;
}

constexpr SliceTables MakeSliceTables() {
  SliceTables tables;
  for (std::size_t k = 0; k < kSlice; ++k) {
    for (std::uint32_t v = 0; v < 256; ++v) {
      std::array<std::uint8_t, kSlice> bytes{};
      bytes[k] = static_cast<std::uint8_t>(v);
      tables.byte[k][v] = SignedSteps(0, bytes);
    }
  }
  tables.signFill = SignedSteps(0x80000000u, {}) ^ tables.byte[3][0x80];
  return tables;
}

// What a register becomes over a lane's length of zero bytes: the map is
// linear, so its value on any register is the XOR of its values on the
// register's four bytes.
constexpr std::size_t kLane = 4096;
constexpr std::size_t kLanes = 2;

struct AdvanceTables {
  std::array<std::array<std::uint32_t, 256>, 4> byte{};
};

constexpr AdvanceTables MakeAdvanceTables() {
  // The images of the 32 one-bit registers: one step, then squared until
  // they are those of kLane steps (a power of two).
  static_assert(std::has_single_bit(kLane));
  using Matrix = std::array<std::uint32_t, 32>;
  const auto apply = [](const Matrix& m, std::uint32_t r) {
    std::uint32_t image = 0;
    for (std::size_t bit = 0; bit < 32; ++bit) {
      if ((r >> bit) & 1) image ^= m[bit];
    }
    return image;
  };
  Matrix basis{};
  for (std::size_t bit = 0; bit < 32; ++bit) basis[bit] = SignedStep(std::uint32_t{1} << bit, 0);
  for (std::size_t steps = 1; steps < kLane; steps *= 2) {
    Matrix squared{};
    for (std::size_t bit = 0; bit < 32; ++bit) squared[bit] = apply(basis, basis[bit]);
    basis = squared;
  }
  AdvanceTables tables;
  for (std::size_t k = 0; k < 4; ++k) {
    for (std::uint32_t v = 0; v < 256; ++v) {
      std::uint32_t r = 0;
      for (std::size_t bit = 0; bit < 8; ++bit) {
        if ((v >> bit) & 1) r ^= basis[8 * k + bit];
      }
      tables.byte[k][v] = r;
    }
  }
  return tables;
}

const SliceTables& Slices() {
  static constexpr SliceTables kTables = MakeSliceTables();
  return kTables;
}

const AdvanceTables& Advance() {
  static constexpr AdvanceTables kTables = MakeAdvanceTables();
  return kTables;
}

inline std::uint32_t SixteenSteps(const SliceTables& t, std::uint32_t r, const std::uint8_t* p) {
  const std::uint32_t z = r ^ LoadLittle32(p);
  const std::uint32_t w1 = LoadLittle32(p + 4);
  const std::uint32_t w2 = LoadLittle32(p + 8);
  const std::uint32_t w3 = LoadLittle32(p + 12);
  const auto& b = t.byte;
  return (b[0][z & 0xFF] ^ b[1][(z >> 8) & 0xFF] ^ b[2][(z >> 16) & 0xFF] ^ b[3][z >> 24]) ^
         (b[4][w1 & 0xFF] ^ b[5][(w1 >> 8) & 0xFF] ^ b[6][(w1 >> 16) & 0xFF] ^ b[7][w1 >> 24]) ^
         (b[8][w2 & 0xFF] ^ b[9][(w2 >> 8) & 0xFF] ^ b[10][(w2 >> 16) & 0xFF] ^ b[11][w2 >> 24]) ^
         (b[12][w3 & 0xFF] ^ b[13][(w3 >> 8) & 0xFF] ^ b[14][(w3 >> 16) & 0xFF] ^ b[15][w3 >> 24]) ^
         ((r & 0x80000000u) ? t.signFill : 0u);
}

inline std::uint32_t Advanced(const AdvanceTables& advance, std::uint32_t r) {
  return advance.byte[0][r & 0xFF] ^ advance.byte[1][(r >> 8) & 0xFF] ^
         advance.byte[2][(r >> 16) & 0xFF] ^ advance.byte[3][r >> 24];
}

std::uint32_t SignedRegister(std::uint32_t r, const std::uint8_t* p, std::size_t size) {
  const SliceTables& t = Slices();
  // kLanes lanes of kLane bytes side by side, each after the first from 0:
  // a lane's register, carried over the next lane's length, is added to
  // that lane's.
  if (size >= kLanes * kLane) {
    const AdvanceTables& advance = Advance();
    for (; size >= kLanes * kLane; size -= kLanes * kLane, p += kLanes * kLane) {
      std::uint32_t first = r;
      std::uint32_t second = 0;
      for (std::size_t i = 0; i < kLane; i += kSlice) {
        first = SixteenSteps(t, first, p + i);
        second = SixteenSteps(t, second, p + kLane + i);
      }
      r = Advanced(advance, first) ^ second;
    }
  }
  for (; size >= kSlice; size -= kSlice, p += kSlice) r = SixteenSteps(t, r, p);
  for (; size > 0; --size, ++p) r = SignedStep(r, *p);
  return r;
}

}  // namespace

std::uint32_t Toolbox::Crc32OfText(std::string_view text) {
  return ~StandardRegister(0xFFFFFFFFu, text);
}

std::uint32_t Toolbox::Crc32OfName(std::string_view text) {
  return ~RegisterOfFolded(text, ToUpper{});
}

std::uint32_t Toolbox::RawCrcOfUpperName(std::string_view text) {
  return RegisterOfFolded(text, ToUpper{});
}

std::uint32_t Toolbox::RawCrcOfLowerName(std::string_view text) {
  return RegisterOfFolded(text.substr(0, kLowerNameRoom), ToLower{});
}

std::uint32_t Toolbox::RawCrcOfBlock(std::span<const std::uint8_t> bytes) {
  return SignedRegister(0xFFFFFFFFu, bytes.data(), bytes.size());
}

std::uint32_t Toolbox::RawCrcOfStream(platform::File* file, std::int64_t offset) {
  if (file == nullptr || !file->IsOpen()) return 0;
  std::uint32_t r = 0xFFFFFFFFu;
  if (file->Seek(offset, platform::SeekFrom::Start)) {
    // Large pieces go from the file straight into this buffer.
    std::vector<std::uint8_t> piece(kStreamPiece);
    for (;;) {
      const platform::Result<std::size_t> got = file->Read(piece.data(), piece.size());
      if (!got || *got == 0) break;
      r = StandardRegister(r, piece.data(), *got);
    }
  }
  (void)file->Seek(0, platform::SeekFrom::Start);
  return r;
}

}  // namespace vyr::fileutil
