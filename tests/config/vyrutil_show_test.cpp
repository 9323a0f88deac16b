// What `vyrutil show --json` prints for a configuration that has every
// record file, compared byte for byte with the output recorded in
// tests/config/show_json/. Scripts read this output; a field renamed,
// moved, dropped or read with another width shows up here.
//
// The files are filled with bytes of a fixed pseudo-random sequence, so that
// every field of every record holds a value of its own (many texts without a
// terminator, so that they run to the end of their field), with code page
// 437 characters and control characters among them. Only what the tables
// give a meaning to is set by hand: the version word, `deleted`, and a few
// areas in the selections.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "config_test_support.hpp"
#include "support/child_process.hpp"

namespace vyr::config::testing {
namespace {

// The record files of a configuration: record size, offset of `deleted`,
// and where the area selection starts (0 for none).
struct RecordFile {
  const char* section;  // as `show` names it
  const char* name;
  std::size_t size;
  std::size_t deletedAt;
  std::size_t selectionAt;
};
constexpr RecordFile kRecordFiles[] = {
    {"lists", "LISTS.VYR", 1634, 299, 610},       {"archives", "ARCHIVES.VYR", 153, 97, 0},
    {"enforce", "ENFORCE.VYR", 175, 173, 0},      {"logs", "LOGS.VYR", 145, 45, 0},
    {"fileareas", "FILEAREA.VYR", 653, 145, 0},   {"bulletins", "BULLETIN.VYR", 1345, 69, 321},
    {"usermsgs", "USERMSGS.VYR", 1174, 146, 150}, {"msgareas", "MSGAREA.VYR", 459, 128, 0},
    {"maint", "MAINT.VYR", 107, 55, 0},
};

// Bytes of a sequence seeded per file: mostly printable ASCII; one in 64 a
// NUL, three a code page 437 letter or graphic (0x80..0xEF, which never
// makes an IEEE double a NaN), two a control character.
class Filler {
 public:
  explicit Filler(std::uint32_t seed) : state_(seed * 2654435761u + 1) {}
  std::string Bytes(std::size_t count) {
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i) bytes += Next();
    return bytes;
  }

 private:
  char Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    const std::uint32_t pick = state_ % 64;
    const std::uint32_t value = state_ >> 8;
    if (pick == 0) return '\0';
    if (pick <= 3) return static_cast<char>(0x80 + value % 0x70);
    if (pick <= 5) return static_cast<char>(0x01 + value % 0x1F);
    return static_cast<char>(0x21 + value % 94);
  }
  std::uint32_t state_;
};

class VyrutilShowTest : public ::testing::Test {
 protected:
  VyrutilShowTest() {
    std::filesystem::create_directory(scratch_.At("cfg"));
    Filler main(1);
    Write("CONFIG.VYR", Put(main.Bytes(8279), 0, Le16(10)));
    std::uint32_t seed = 2;
    for (const RecordFile& file : kRecordFiles) {
      Filler filler(seed++);
      std::string bytes;
      // Three records: live, deleted with whatever the filler gave, and
      // live again; then a cut record, which is no record.
      for (int record = 0; record < 3; ++record) {
        std::string one = filler.Bytes(file.size);
        if (record != 1) one = Put(one, file.deletedAt, Le16(0));
        if (record == 1) one = Put(one, file.deletedAt, Le16(0x8001));
        if (file.selectionAt != 0) {
          std::string selection(1024, '\0');
          selection[0] = '\x01';                         // area 0
          selection[2] = record == 1 ? '\x82' : '\x02';  // 17, and 23 in the second
          selection[1023] = '\x80';                      // 8191
          one = Put(one, file.selectionAt, selection);
        }
        bytes += one;
      }
      Write(file.name, bytes + filler.Bytes(file.size / 2));
    }
  }

  vyr::testing::ChildResult Show(const std::string& section) {
    vyr::testing::ChildOptions options;
    options.directory = scratch_.Root();
    options.separateErrors = true;
    options.environment = std::vector<std::string>{
        "VYR=c:\\cfg\\", "VYR_DRIVES=C=" + scratch_.Root(), "PATH=/usr/bin:/bin"};
    return vyr::testing::RunChild(VYRUTIL, {"show", section, "--json"}, options);
  }
  std::string At(const std::string& name) const { return scratch_.At("cfg/" + name); }
  void Write(const std::string& name, const std::string& bytes) {
    WriteBytes(At(name), bytes);
    written_[name] = bytes;
  }

  std::map<std::string, std::string> written_;
  ScratchDirectory scratch_{"vyr-vyrutil-show-"};
};

TEST_F(VyrutilShowTest, JsonOfEverySectionIsAsRecorded) {
  std::vector<std::string> sections = {"main", "header"};
  for (const RecordFile& file : kRecordFiles) sections.emplace_back(file.section);
  const std::filesystem::path actual = std::filesystem::path(ACTUAL_DIR);
  std::filesystem::create_directories(actual);
  for (const std::string& section : sections) {
    const auto shown = Show(section);
    ASSERT_EQ(shown.exitCode, 0) << section << ": " << shown.errors;
    EXPECT_EQ(shown.errors, "") << section;
    const std::string recorded = ReadBytes(std::string(RECORDED_DIR) + "/" + section + ".json");
    WriteBytes((actual / (section + ".json")).string(), shown.output);
    EXPECT_TRUE(shown.output == recorded)
        << section << ": the output differs from the recorded one; compare "
        << (actual / (section + ".json")).string() << " with " << RECORDED_DIR << "/" << section
        << ".json";
  }
  // Looking changes nothing and leaves nothing behind.
  for (const auto& [name, bytes] : written_) EXPECT_TRUE(ReadBytes(At(name)) == bytes) << name;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(At("")),
                          std::filesystem::directory_iterator()),
            static_cast<std::ptrdiff_t>(written_.size()));
}

}  // namespace
}  // namespace vyr::config::testing
