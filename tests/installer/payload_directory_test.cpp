// The directory record read from and written to bytes laid out by hand from
// the table, its validation, and the names extraction accepts.

#include "installer/payload_directory.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "payload_test_support.hpp"

namespace vyr::installer {
namespace {

using testing::Slot;
using testing::Slots;

// Turns a test's byte string into a decoded directory. The length check is an EXPECT because an
// ASSERT cannot be used in a function that returns a value, so the code goes on after a mismatch.
// The copy is therefore limited to the shorter of the two lengths, and missing bytes stay zero.
PayloadDirectory FromBytes(const std::string& bytes) {
  std::array<std::uint8_t, kPayloadDirectorySize> raw{};
  EXPECT_EQ(bytes.size(), raw.size());
  std::memcpy(raw.data(), bytes.data(), std::min(bytes.size(), raw.size()));
  return DecodePayloadDirectory(raw);
}

TEST(PayloadDirectoryTest, DecodesFieldsLittleEndianAndStopsAtFirstUnusedSlot) {
  const std::string bytes = Slots(
      {Slot("README.TXT", 0x04030201, 0xA1B2C3D4), Slot("ABCDEFGHIJKLM", 0xFFFFFFFF, 0x00000100)});
  const PayloadDirectory directory = FromBytes(bytes);
  EXPECT_EQ(directory.UsedCount(), 2u);
  EXPECT_EQ(directory.entries[0].Name(), "README.TXT");
  // The four bytes all differ, so reading them in another order would give another number:
  // 0x04030201 is stored as 01 02 03 04.
  EXPECT_EQ(directory.entries[0].size.Get(), 0x04030201u);
  EXPECT_EQ(directory.entries[0].offset.Get(), 0xA1B2C3D4u);
  // A name field without a NUL gives all of its 13 bytes.
  EXPECT_EQ(directory.entries[1].Name(), "ABCDEFGHIJKLM");
  EXPECT_EQ(directory.entries[1].size.Get(), 0xFFFFFFFFu);
  EXPECT_EQ(directory.entries[1].offset.Get(), 0x100u);
  EXPECT_FALSE(directory.entries[2].IsUsed());

  // With every slot used there is no unused one to stop at, so the count must end at the table's
  // own limit.
  PayloadDirectory full;
  for (auto& entry : full.entries) entry.SetName("X");
  EXPECT_EQ(full.UsedCount(), 30u);
}

TEST(PayloadDirectoryTest, EncodesTheTableLayout) {
  PayloadDirectory directory;
  ASSERT_TRUE(directory.entries[0].SetName("INSTALL2.CMD"));
  directory.entries[0].size.Set(0x00012345);
  directory.entries[0].offset.Set(0x89ABCDEF);
  ASSERT_TRUE(directory.entries[1].SetName("ABCDEFGH.ABC"));
  directory.entries[1].size.Set(7);
  // The second file starts where the first one ends: 0x89ABCDEF + 0x12345 = 0x89ACF134.
  directory.entries[1].offset.Set(0x89ABCDEF + 0x12345);
  // 13 characters leave no room for the NUL; the slot stays as it was.
  EXPECT_FALSE(directory.entries[1].SetName("ABCDEFGHI.ABC"));

  // The whole table is compared, so this also covers the unused slots and shows that the refused
  // name above left no trace in slot 1.
  const auto bytes = EncodePayloadDirectory(directory);
  const std::string expected = Slots({Slot("INSTALL2.CMD", 0x00012345, 0x89ABCDEF),
                                      Slot("ABCDEFGH.ABC", 7, 0x89ABCDEF + 0x12345)});
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
}

// In an accepted layout the first file may start at any offset, each next one starts where the
// previous one ends, and the 630-byte table follows the last. For the three files below: A ends at
// 110, B is empty and stays at 110, C ends at 115, and 115 + 630 = 745, the file length.
TEST(PayloadDirectoryTest, ValidationAcceptsOnlyTheLayoutOfAWholeInstallerFile) {
  struct Case {
    const char* what;
    std::string slots;
    std::uint64_t fileLength;
    // Empty when the layout must be accepted, otherwise the exact text of the refusal.
    std::optional<std::string> reason;
  };
  // Thirty files of 10 bytes from offset 50 end at 50 + 300 = 350, where the table begins.
  std::vector<std::string> thirty;
  for (std::uint32_t i = 0; i < 30; ++i)
    thirty.push_back(Slot("F" + std::to_string(i), 10, 50 + i * 10));
  // Expected when a file reaches past the start of the table, or when the last 630 bytes do not
  // form a proper table. Files that stay in front of the table but leave gaps, overlap or end too
  // early give the mismatch text instead.
  const std::string kCutShort = "The installer file is incomplete: it was cut short";
  const std::string kMismatch =
      "The installer file is damaged: its table of files does not fit its contents";
  const std::string kSameName =
      "The installer file is damaged: two of its files have the same name";
  std::string dirtyEmpty = Slots({Slot("A", 10, 100)});
  // A slot takes 21 bytes and its size follows the 13 name bytes, so this sets the second size
  // byte. The length used with it, 110 + 630 = 740, fits file A, which leaves the stray byte as
  // the only reason to refuse.
  dirtyEmpty[21 + 14] = 1;  // size byte of the second, unused slot

  const Case cases[] = {
      {"empty, nothing but the table", Slots({}), 630, std::nullopt},
      {"empty behind a program", Slots({}), 5000, std::nullopt},
      {"three files", Slots({Slot("A", 10, 100), Slot("B", 0, 110), Slot("C", 5, 110)}), 745,
       std::nullopt},
      {"no program image", Slots({Slot("A", 10, 0)}), 640, std::nullopt},
      {"thirty files", Slots(thirty), 350 + 630, std::nullopt},
      {"shorter than the table", Slots({}), 629, kCutShort},
      {"gap between files", Slots({Slot("A", 10, 100), Slot("B", 5, 111)}), 746, kMismatch},
      {"overlapping files", Slots({Slot("A", 10, 100), Slot("B", 5, 109)}), 744, kMismatch},
      {"last file runs into the table", Slots({Slot("A", 10, 100), Slot("B", 5, 110)}), 744,
       kCutShort},
      {"bytes between last file and table", Slots({Slot("A", 10, 100)}), 741, kMismatch},
      // In 32-bit arithmetic A would end at 99 and B would fit exactly.
      {"sizes that wrap around 4 GiB", Slots({Slot("A", 0xFFFFFFFF, 100), Slot("B", 1, 99)}), 730,
       kCutShort},
      {"used slot after an unused one",
       Slots({Slot("A", 10, 100), Slot("", 0, 0), Slot("C", 0, 110)}), 740, kCutShort},
      {"unused slot not blank", dirtyEmpty, 740, kCutShort},
      // The reason never shows bytes of the file.
      {"control bytes in a name", Slots({Slot("A", 10, 100), Slot("B\x1b[2J", 5, 111)}), 746,
       kMismatch},
      {"same name twice", Slots({Slot("A.TXT", 1, 100), Slot("A.TXT", 1, 101)}), 732, kSameName},
      {"same name but for case", Slots({Slot("FOO.TXT", 1, 100), Slot("foo.txt", 1, 101)}), 732,
       kSameName},
      {"same name but for case, apart",
       Slots({Slot("Readme", 1, 100), Slot("X", 0, 101), Slot("README", 0, 101)}), 731, kSameName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const platform::Result<void> valid = ValidatePayloadDirectory(FromBytes(c.slots), c.fileLength);
    // Comparing optionals checks both the verdict and the wording, and a failed row does not keep
    // the later ones from running.
    EXPECT_EQ(valid ? std::nullopt : std::optional<std::string>(valid.error().text), c.reason);
  }
}

TEST(PayloadDirectoryTest, PlainFileNames) {
  // Names need not have the 8.3 form: up to 12 characters, inner blanks, a leading dot and bytes
  // from 0x80 up are accepted.
  for (const char* name : {"README.TXT", "A", "INSTALL2.CMD", "ABCDEFGH.ABC", "LONGER-NAME!",
                           "a b.c", "\x80\xE9.TXT", ".PROFILE"}) {
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  }
  // These are std::string because one name holds a NUL. As a C string it would end there and be
  // tested as "A", which is accepted.
  const std::string refused[] = {
      "",      ".",     "..",
      "..\\X", "../X",  "A\\B",
      "A/B",   "C:X",   "A*",
      "A?",    "A\"B",  "A<B",
      "A>B",   "A|B",   std::string("A\0B", 3),
      "A\x01", "A\x1F", "A\x7F",
      "TAIL.", "TAIL ", "ABCDEFGHIJKLM",
  };
  for (const std::string& name : refused) EXPECT_FALSE(IsPlainFileName(name)) << name;

  // The explicit length of 8 keeps the NUL in the input. Control bytes and 0x7F become \x and two
  // capital hex digits, while the blank, the tilde and 0x80 pass unchanged.
  EXPECT_EQ(EscapeControlBytes(std::string("A\0\x01\x1F\x7F ~\x80", 8)),
            "A\\x00\\x01\\x1F\\x7F ~\x80");
}

}  // namespace
}  // namespace vyr::installer
