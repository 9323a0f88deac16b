// make_doc_index: builds the help index VYRDOC.IDX from the manual VYR.DOC.
//
// Usage: make_doc_index VYR.DOC VYRDOC.IDX
//
// The manual marks each indexed section with a heading line that begins with
// "=== " (three equals signs and a blank) in its first column; no other line
// begins that way. Nineteen such headings open the help sections 0 to 18 of
// the configuration editor, in order, and a twentieth opens the chapter that
// follows them, which closes section 18. The index is the byte offset of the
// first character of each of the twenty heading lines, as unsigned 32-bit
// little-endian numbers: exactly 80 bytes.
//
// Any other number of headings is an error: the tool names what it found,
// writes nothing and exits with 1, so that the build stops.

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::string_view kHeadingMarker = "=== ";
constexpr std::size_t kIndexEntries = 20;

struct Heading {
  std::uint64_t offset;
  std::size_t lineNumber;
  std::string text;
};

std::vector<Heading> FindHeadings(const std::string& manual) {
  std::vector<Heading> headings;
  std::size_t lineStart = 0;
  std::size_t lineNumber = 1;
  while (lineStart < manual.size()) {
    std::size_t lineEnd = manual.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = manual.size();
    std::string_view line(manual.data() + lineStart, lineEnd - lineStart);
    if (line.starts_with(kHeadingMarker)) {
      if (line.ends_with('\r')) line.remove_suffix(1);
      headings.push_back({lineStart, lineNumber, std::string(line)});
    }
    lineStart = lineEnd + 1;
    ++lineNumber;
  }
  return headings;
}

bool ReadWhole(const char* path, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes through a temporary name so that a failed run leaves no index behind.
bool WriteIndex(const std::filesystem::path& path, const std::vector<Heading>& headings) {
  std::array<unsigned char, kIndexEntries * 4> bytes{};
  for (std::size_t i = 0; i < kIndexEntries; ++i) {
    const auto offset = static_cast<std::uint32_t>(headings[i].offset);
    for (std::size_t b = 0; b < 4; ++b) {
      bytes[i * 4 + b] = static_cast<unsigned char>((offset >> (8 * b)) & 0xFFu);
    }
  }
  std::filesystem::path temporary = path;
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_doc_index VYR.DOC VYRDOC.IDX\n");
    return 2;
  }
  const char* manualPath = argv[1];
  const char* indexPath = argv[2];
  std::error_code ignored;
  std::filesystem::remove(indexPath, ignored);

  std::string manual;
  if (!ReadWhole(manualPath, manual)) {
    std::fprintf(stderr, "make_doc_index: cannot read %s\n", manualPath);
    return 1;
  }
  if (manual.size() > std::numeric_limits<std::uint32_t>::max()) {
    std::fprintf(stderr, "make_doc_index: %s is too large for 32-bit offsets\n", manualPath);
    return 1;
  }

  const std::vector<Heading> headings = FindHeadings(manual);
  if (headings.size() != kIndexEntries) {
    std::fprintf(stderr,
                 "make_doc_index: %s has %zu section headings (lines beginning with \"%.*s\"), "
                 "needs exactly %zu: the 19 help sections and the chapter after them\n",
                 manualPath, headings.size(), static_cast<int>(kHeadingMarker.size()),
                 kHeadingMarker.data(), kIndexEntries);
    for (const Heading& heading : headings) {
      std::fprintf(stderr, "  line %zu: %s\n", heading.lineNumber, heading.text.c_str());
    }
    return 1;
  }
  if (!WriteIndex(indexPath, headings)) {
    std::fprintf(stderr, "make_doc_index: cannot write %s\n", indexPath);
    return 1;
  }
  return 0;
}
