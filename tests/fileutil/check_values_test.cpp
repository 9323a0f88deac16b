// The CRC-32 check values: the known values of short texts, and every
// variant against a reference built here from first principles (and zlib
// for the standard one) on random buffers of many lengths and alignments.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fileutil/toolbox.hpp"
#include "platform/file.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::fileutil {
namespace {

// The one-byte register step written out bit by bit, with the shift of
// the block variant as a choice.
std::uint32_t ReferenceRegister(const std::uint8_t* data, std::size_t size, bool copySign) {
  std::uint32_t r = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    std::uint32_t entry = (r ^ data[i]) & 0xFF;
    for (int k = 0; k < 8; ++k) entry = (entry & 1) ? 0xEDB88320u ^ (entry >> 1) : entry >> 1;
    std::uint32_t shifted = r >> 8;
    if (copySign && (r & 0x80000000u) != 0) shifted |= 0xFF000000u;
    r = entry ^ shifted;
  }
  return r;
}

std::uint32_t ReferenceRegister(std::string_view text, bool copySign = false) {
  return ReferenceRegister(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(),
                           copySign);
}

std::span<const std::uint8_t> BytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(CheckValuesTest, KnownValuesOfShortTexts) {
  EXPECT_EQ(Toolbox::Crc32OfText("abc"), 0x352441C2u);
  EXPECT_EQ(Toolbox::Crc32OfName("abc"), 0xA3830348u);
  EXPECT_EQ(Toolbox::RawCrcOfUpperName("abc"), 0x5C7CFCB7u);
  EXPECT_EQ(Toolbox::RawCrcOfLowerName("ABC"), 0xCADBBE3Du);
  EXPECT_EQ(Toolbox::RawCrcOfBlock(BytesOf("abc")), 0x3524413Du);
  // The check value everybody quotes for CRC-32.
  EXPECT_EQ(Toolbox::Crc32OfText("123456789"), 0xCBF43926u);

  EXPECT_EQ(Toolbox::Crc32OfText(""), 0u);
  EXPECT_EQ(Toolbox::Crc32OfName(""), 0u);
  EXPECT_EQ(Toolbox::RawCrcOfUpperName(""), 0xFFFFFFFFu);
  EXPECT_EQ(Toolbox::RawCrcOfLowerName(""), 0xFFFFFFFFu);
  EXPECT_EQ(Toolbox::RawCrcOfBlock({}), 0xFFFFFFFFu);
}

TEST(CheckValuesTest, NamesAreFoldedInAsciiOnly) {
  const std::string name = "c:\\files\\Demo_1.zip\x84";
  EXPECT_EQ(Toolbox::Crc32OfName(name), ~ReferenceRegister("C:\\FILES\\DEMO_1.ZIP\x84"));
  EXPECT_EQ(Toolbox::Crc32OfName("demo"), Toolbox::Crc32OfName("DEMO"));
  EXPECT_EQ(Toolbox::RawCrcOfUpperName(name), ReferenceRegister("C:\\FILES\\DEMO_1.ZIP\x84"));
  EXPECT_EQ(Toolbox::RawCrcOfLowerName(name), ReferenceRegister("c:\\files\\demo_1.zip\x84"));
}

TEST(CheckValuesTest, LowerNameCountsItsFirst83Characters) {
  const std::string name(83, 'Q');
  EXPECT_EQ(Toolbox::RawCrcOfLowerName(name), ReferenceRegister(std::string(83, 'q')));
  EXPECT_EQ(Toolbox::RawCrcOfLowerName(name + "TAIL"), Toolbox::RawCrcOfLowerName(name));
}

// The sign-copying shift is not the plain one: the start register has its
// sign bit set, so the very first byte already comes out differently.
TEST(CheckValuesTest, BlockVariantIsNotThePlainRegister) {
  const std::uint8_t zero = 0;
  EXPECT_EQ(Toolbox::RawCrcOfBlock({&zero, 1}), ReferenceRegister(&zero, 1, true));
  EXPECT_NE(Toolbox::RawCrcOfBlock({&zero, 1}), ReferenceRegister(&zero, 1, false));
  EXPECT_NE(Toolbox::RawCrcOfBlock(BytesOf("abc")), ~Toolbox::Crc32OfText("abc"));
}

TEST(CheckValuesTest, EveryVariantMatchesItsReferenceOnRandomBuffers) {
  std::mt19937 random(20261218);
  std::vector<std::uint8_t> pool(70000 + 16);
  for (auto& b : pool) b = static_cast<std::uint8_t>(random());
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n <= 80; ++n) lengths.push_back(n);
  for (std::size_t n : {127u, 128u, 129u, 255u, 256u, 1000u, 4095u, 4096u, 4097u, 65537u, 70000u}) {
    lengths.push_back(n);
  }
  for (const std::size_t length : lengths) {
    for (std::size_t align = 0; align < 8; ++align) {
      const std::uint8_t* data = pool.data() + align;
      const std::string_view text(reinterpret_cast<const char*>(data), length);
      const auto zlibValue = static_cast<std::uint32_t>(crc32_z(0, data, length));
      ASSERT_EQ(Toolbox::Crc32OfText(text), zlibValue) << length << " at +" << align;
      ASSERT_EQ(Toolbox::Crc32OfText(text), ~ReferenceRegister(data, length, false)) << length;
      ASSERT_EQ(Toolbox::RawCrcOfBlock({data, length}), ReferenceRegister(data, length, true))
          << length << " at +" << align;
    }
  }
}

// The long paths: buffers that fill the lanes of the block variant exactly,
// miss them by a byte or run past them, that start at any alignment, and
// texts of mixed case that the name variants fold piece by piece; every
// variant against the bitwise reference.
TEST(CheckValuesTest, LargeBuffersAtAnyAlignmentMatchTheBitwiseReference) {
  std::mt19937 random(99);
  std::vector<std::uint8_t> pool((1u << 20) + 64);
  // Letters of both cases among all other bytes, so that folding matters.
  for (auto& b : pool)
    b = static_cast<std::uint8_t>(random() % 3 == 0 ? 'a' + random() % 26 : random());
  for (const std::size_t length : {8191u, 8192u, 8193u, 3 * 8192u + 17u, 100000u, 1u << 20}) {
    for (const std::size_t align : {0u, 1u, 3u, 7u, 13u}) {
      const std::uint8_t* data = pool.data() + align;
      const std::string_view text(reinterpret_cast<const char*>(data), length);
      std::string upper(text);
      std::string lower(text.substr(0, 83));
      for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
      for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
      ASSERT_EQ(Toolbox::Crc32OfText(text), ~ReferenceRegister(data, length, false)) << length;
      ASSERT_EQ(Toolbox::RawCrcOfBlock({data, length}), ReferenceRegister(data, length, true))
          << length << " at +" << align;
      ASSERT_EQ(Toolbox::RawCrcOfUpperName(text), ReferenceRegister(upper)) << length;
      ASSERT_EQ(Toolbox::Crc32OfName(text), ~ReferenceRegister(upper)) << length;
      ASSERT_EQ(Toolbox::RawCrcOfLowerName(text), ReferenceRegister(lower)) << length;
    }
  }
}

// A file several times the size of the pieces it is read in, from offsets
// around a piece's boundary.
TEST(CheckValuesTest, StreamOfALargeFileInPieces) {
  testing::ScratchDirectory scratch("vyr-crc-");
  std::mt19937 random(8);
  std::string bytes(700001, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  testing::WriteBytes(scratch.At("LARGE.BIN"), bytes);
  platform::Result<platform::File> file =
      platform::File::Open("LARGE.BIN", "rb", platform::Share::DenyNone);
  ASSERT_TRUE(file);
  for (const std::int64_t offset : {0, 1, 262143, 262144, 262145, 524289, 700000}) {
    const std::string rest = bytes.substr(static_cast<std::size_t>(offset));
    EXPECT_EQ(Toolbox::RawCrcOfStream(&*file, offset), ReferenceRegister(rest)) << offset;
    EXPECT_EQ(file->Tell(), 0);
  }
}

TEST(CheckValuesTest, StreamFromAnOffsetToTheEndAndBackToTheStart) {
  testing::ScratchDirectory scratch("vyr-crc-");
  std::mt19937 random(7);
  std::string bytes(10000, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  testing::WriteBytes(scratch.At("DATA.BIN"), bytes);
  platform::Result<platform::File> file =
      platform::File::Open("DATA.BIN", "rb", platform::Share::DenyNone);
  ASSERT_TRUE(file);
  for (const std::int64_t offset : {0, 1, 4095, 4096, 9999, 10000, 20000}) {
    const std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(offset), bytes.size());
    EXPECT_EQ(Toolbox::RawCrcOfStream(&*file, offset), ReferenceRegister(bytes.substr(from)))
        << offset;
    EXPECT_EQ(file->Tell(), 0);
  }
  EXPECT_EQ(Toolbox::RawCrcOfStream(nullptr, 0), 0u);
}

}  // namespace
}  // namespace vyr::fileutil
