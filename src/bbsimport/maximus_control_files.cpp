#include "bbsimport/maximus_control_files.hpp"

#include <charconv>
#include <filesystem>
#include <vector>

#include "bbsimport/package_formats.hpp"
#include "console/string_tools.hpp"
#include "platform/ascii.hpp"
#include "platform/path.hpp"

namespace vyr::bbsimport {
namespace {

using console::StringTools;
using platform::Result;

std::optional<int> LevelOfName(std::string_view name) {
  for (const PrivilegeName& entry : kPrivilegeNames) {
    if (platform::EqualIgnoringAsciiCase(name, entry.name)) return entry.level;
  }
  return std::nullopt;
}

void CutAtLineEnd(std::string& text) {
  const auto end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
}

// What identifies a file whatever name reaches it: its resolved, canonical
// host path.
std::string FileIdentity(std::string_view productPath) {
  const std::optional<std::string> host = platform::ResolvePath(productPath);
  if (!host) return std::string(productPath);
  std::error_code error;
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(*host, error);
  return error ? *host : canonical.string();
}

bool IsRelative(std::string_view name) {
  if (name.size() >= 2 && name[1] == ':') return false;
  return name.empty() || (name.front() != '\\' && name.front() != '/');
}

std::optional<platform::File> OpenControlFile(std::string_view name, std::string_view fallback,
                                              std::string& openedName) {
  openedName = std::string(name);
  if (auto file = platform::File::Open(name, "rt", kPackageFileOpen)) {
    return std::move(file).value();
  }
  if (fallback.empty() || !IsRelative(name) || name.empty()) return std::nullopt;
  openedName = std::string(fallback);
  StringTools::AddBackslash(openedName);
  openedName.append(name);
  if (auto file = platform::File::Open(openedName, "rt", kPackageFileOpen)) {
    return std::move(file).value();
  }
  return std::nullopt;
}

struct Expansion {
  platform::File& output;
  std::string_view fallbackDirectory;
  std::vector<std::string> chain;             // the files being expanded, outermost first
  std::optional<platform::Error> writeError;  // the first failed write
};

void Expand(Expansion& expansion, std::string_view fileName, int depth) {
  std::string openedName;
  std::optional<platform::File> input =
      OpenControlFile(fileName, expansion.fallbackDirectory, openedName);
  if (!input) return;
  const std::string identity = FileIdentity(openedName);
  for (const std::string& open : expansion.chain) {
    if (open == identity) return;  // included from within itself
  }
  expansion.chain.push_back(identity);

  while (std::optional<std::string> line = input->ReadLine(kFlattenLineLength)) {
    const std::string upper = platform::AsciiUpper(*line);
    const auto word = upper.find("INCLUDE");
    if (word == std::string::npos) {
      if (Result<void> written = expansion.output.WriteText(*line);
          !written && !expansion.writeError) {
        expansion.writeError = written.error();
      }
      continue;
    }
    const auto blank = upper.find(' ', word + std::string_view("INCLUDE").size());
    if (blank == std::string::npos) continue;
    std::string name = upper.substr(blank);
    StringTools::TrimLeft(name);
    CutAtLineEnd(name);
    if (depth < kMaxIncludeDepth) Expand(expansion, name, depth + 1);
  }
  expansion.chain.pop_back();
}

// One keyword line of an area block: the keyword upper-cased, the value as
// written. Nothing for a line with neither a tab nor a blank.
struct KeywordLine {
  std::string keyword;
  std::string value;
};

std::optional<KeywordLine> SplitKeywordLine(std::string line) {
  CutAtLineEnd(line);
  StringTools::TrimLeft(line);
  const std::string upper = platform::AsciiUpper(line);
  auto separator = upper.find('\t');
  if (separator == std::string::npos) separator = upper.find(' ');
  if (separator == std::string::npos) return std::nullopt;
  KeywordLine result{upper.substr(0, separator), line.substr(separator + 1)};
  StringTools::TrimLeft(result.value);
  result.value = AtMost(std::move(result.value), 40);
  // Trailing blanks are no part of a name or path.
  StringTools::TrimRight(result.value);
  return result;
}

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

// Reads up to the line that opens a block; false when the file ends first.
bool FindBlockStart(platform::File& file, std::size_t lineLength, std::string_view opening) {
  while (std::optional<std::string> line = file.ReadLine(lineLength)) {
    if (Contains(platform::AsciiUpper(*line), opening)) return true;
  }
  return false;
}

// Calls handle(keywordLine) for each line of the block up to its closing line.
template <typename Handler>
void ReadBlockLines(platform::File& file, std::size_t lineLength, std::string_view closing,
                    Handler handle) {
  while (std::optional<std::string> line = file.ReadLine(lineLength)) {
    if (Contains(platform::AsciiUpper(*line), closing)) return;
    if (std::optional<KeywordLine> keywordLine = SplitKeywordLine(*line)) handle(*keywordLine);
  }
}

}  // namespace

std::optional<int> PrivilegeLevel(std::string_view value) {
  if (std::optional<int> level = LevelOfName(value)) return level;
  const auto slash = value.find('/');
  if (slash != std::string_view::npos) {
    if (std::optional<int> level = LevelOfName(value.substr(0, slash))) return level;
  }
  int number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  if (!value.empty() && error == std::errc() && end == value.data() + value.size() &&
      value.front() != '-') {
    return number;
  }
  return std::nullopt;
}

platform::Result<void> FlattenControlFile(platform::File& output, std::string_view fileName,
                                          std::string_view fallbackDirectory,
                                          std::string_view outputPath) {
  Expansion expansion{output, fallbackDirectory, {}, std::nullopt};
  if (!outputPath.empty()) expansion.chain.push_back(FileIdentity(outputPath));
  Expand(expansion, fileName, 0);
  if (expansion.writeError) return *expansion.writeError;
  return platform::Success();
}

std::optional<DecodedFileArea> ReadMaximusFileArea(platform::File& controlFile) {
  if (!FindBlockStart(controlFile, kFileAreaLineLength, "FILEAREA ")) return std::nullopt;
  DecodedFileArea area;
  area.baseType = FileBaseType::FilesBbs;
  area.flagsOnlySet = true;
  ReadBlockLines(controlFile, kFileAreaLineLength, "END FILEAREA", [&](const KeywordLine& line) {
    if (Contains(line.keyword, "TYPE")) {
      if (Contains(platform::AsciiUpper(line.value), "CD")) area.cdRom = true;
    } else if (Contains(line.keyword, "ACS")) {
      if (std::optional<int> level = PrivilegeLevel(line.value)) {
        area.securityLevel = static_cast<std::uint32_t>(*level);
      }
    } else if (Contains(line.keyword, "DESC")) {
      area.name = line.value;
    } else if (Contains(line.keyword, "DOWNLOAD")) {
      area.downloadDirectory = line.value;
    } else if (Contains(line.keyword, "FILELIST")) {
      area.fileList = line.value;
    }
  });
  return area;
}

std::optional<DecodedMsgArea> ReadMaximusMsgArea(platform::File& controlFile) {
  if (!FindBlockStart(controlFile, kMsgAreaLineLength, "MSGAREA ")) return std::nullopt;
  DecodedMsgArea area;
  ReadBlockLines(controlFile, kMsgAreaLineLength, "END MSGAREA", [&](const KeywordLine& line) {
    if (Contains(line.keyword, "STYLE")) {
      const std::string style = platform::AsciiUpper(line.value);
      if (Contains(style, "SQUISH")) area.baseType = MsgBaseType::Squish;
      if (Contains(style, "*.MSG")) area.baseType = MsgBaseType::StarDotMsg;
    } else if (Contains(line.keyword, "ACS")) {
      if (std::optional<int> level = PrivilegeLevel(line.value)) {
        area.securityLevel = static_cast<std::uint16_t>(*level);
      }
    } else if (Contains(line.keyword, "DESC")) {
      area.name = line.value;
    } else if (Contains(line.keyword, "PATH")) {
      area.basePath = line.value;
    }
  });
  return area;
}

}  // namespace vyr::bbsimport
