#include "bbsimport/maximus_control_files.hpp"

#include <charconv>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "bbsimport/package_formats.hpp"
#include "platform/ascii.hpp"
#include "platform/path.hpp"
#include "platform/string_tools.hpp"

namespace vyr::bbsimport {
namespace {

using platform::Result;
using platform::StringTools;

constexpr std::size_t kValueRoom = 40;

std::optional<int> LevelOfName(std::string_view name) {
  for (const PrivilegeName& entry : kPrivilegeNames) {
    if (platform::EqualIgnoringAsciiCase(name, entry.name)) return entry.level;
  }
  return std::nullopt;
}

// A name of the table, else a class of the system's ACCESS.CTL.
std::optional<int> LevelOfName(std::string_view name, const AccessClasses* classes) {
  if (std::optional<int> level = LevelOfName(name)) return level;
  if (classes != nullptr) return classes->OldPrivilege(name);
  return std::nullopt;
}

// The text before its first carriage return or line feed.
std::string_view BeforeLineEnd(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') return text.substr(0, i);
  }
  return text;
}

void CutAtLineEnd(std::string& text) {
  text.resize(BeforeLineEnd(text).size());
}

bool IsBlankOrTab(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimmedLeft(std::string_view text) {
  std::size_t first = 0;
  while (first < text.size() && IsBlankOrTab(text[first])) ++first;
  return text.substr(first);
}

std::string_view TrimmedRight(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && IsBlankOrTab(text[end - 1])) --end;
  return text.substr(0, end);
}

// Whether the upper-cased text contains `word` (given in upper case), as
// a search in AsciiUpper(text) finds it, without the copy.
bool ContainsUpper(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (std::size_t at = 0; at + word.size() <= text.size(); ++at) {
    std::size_t i = 0;
    while (i < word.size() && platform::AsciiUpper(text[at + i]) == word[i]) ++i;
    if (i == word.size()) return true;
  }
  return false;
}

// A printable character that is neither a letter nor a digit.
bool IsPunctuation(char c) {
  const auto u = static_cast<unsigned char>(c);
  const bool alnum = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return u > 0x20 && u < 0x7F && !alnum;
}

// A decimal number with an optional sign, and nothing else.
std::optional<int> SignedNumber(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return number;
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
  const ControlFileReport& report;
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

  std::string line;
  while (ReadControlLine(*input, kFlattenLineLength, line)) {
    if (!ContainsUpper(line, "INCLUDE")) {
      if (Result<void> written = expansion.output.WriteText(line);
          !written && !expansion.writeError) {
        expansion.writeError = written.error();
      }
      continue;
    }
    const std::string upper = platform::AsciiUpper(line);
    const auto word = upper.find("INCLUDE");
    const auto blank = upper.find(' ', word + std::string_view("INCLUDE").size());
    if (blank == std::string::npos) continue;
    std::string name = upper.substr(blank);
    StringTools::TrimLeft(name);
    CutAtLineEnd(name);
    if (depth < kMaxIncludeDepth) {
      Expand(expansion, name, depth + 1);
    } else if (expansion.report) {
      // The areas of that file are missing from the copy: say which file.
      expansion.report(platform::UnableToLine(
          "include", name,
          platform::Failure("INCLUDE files nest more than " + std::to_string(kMaxIncludeDepth) +
                            " deep, in '" + openedName + "'")));
    }
  }
  expansion.chain.pop_back();
}

// One keyword line of an area block: the keyword upper-cased, the value as
// written. Nothing for a line with neither a tab nor a blank.
struct KeywordLine {
  std::string keyword;
  std::string value;
  std::size_t given = 0;  // the value's characters before it was cut to its room
};

// `line` cut at its line end and without leading blanks; the keyword
// before the separator upper-cased, the value after it without the blanks
// around it and cut to its room.
KeywordLine MakeKeywordLine(std::string_view line, std::size_t separator) {
  KeywordLine result;
  result.keyword = platform::AsciiUpper(line.substr(0, separator));
  const std::string_view value = TrimmedLeft(line.substr(separator + 1));
  result.given = TrimmedRight(value).size();
  // Trailing blanks are no part of a name or path.
  result.value = std::string(TrimmedRight(value.substr(0, std::min(value.size(), kValueRoom))));
  return result;
}

// A keyword's value as a text of the area, noting when its room cut it.
void Take(std::optional<std::string>& text, std::vector<CutText>& cuts, std::string_view field,
          const KeywordLine& line) {
  text = line.value;
  if (line.given > kValueRoom) cuts.push_back({field, line.given, line.value.size()});
}

// The FileArea/MsgArea form: the keyword ends at the first tab, or without
// one at the first blank.
std::optional<KeywordLine> SplitKeywordLine(std::string_view whole) {
  const std::string_view line = TrimmedLeft(BeforeLineEnd(whole));
  auto separator = line.find('\t');
  if (separator == std::string_view::npos) separator = line.find(' ');
  if (separator == std::string_view::npos) return std::nullopt;
  return MakeKeywordLine(line, separator);
}

// The 2.02 Area form: the keyword is the first word, ended by a blank or a
// tab; a keyword alone has an empty value. Nothing for a comment or a line
// without a word.
std::optional<KeywordLine> SplitAreaLine(std::string_view whole) {
  const std::string_view line = TrimmedLeft(BeforeLineEnd(whole));
  if (line.empty() || IsPunctuation(line.front())) return std::nullopt;
  std::size_t separator = 0;
  while (separator < line.size() && !IsBlankOrTab(line[separator])) ++separator;
  if (separator == line.size()) return KeywordLine{platform::AsciiUpper(line), {}};
  return MakeKeywordLine(line, separator);
}

bool Contains(std::string_view text, std::string_view word) {
  return text.find(word) != std::string_view::npos;
}

bool IsOneOf(std::string_view word, std::initializer_list<std::string_view> words) {
  for (const std::string_view candidate : words) {
    if (word == candidate) return true;
  }
  return false;
}

// The first word of a value, upper-cased.
std::string FirstWordOf(const std::string& value) {
  return platform::AsciiUpper(value.substr(0, value.find_first_of(" \t")));
}

// Calls handle(keywordLine) for each line of the block up to its closing line.
template <typename Handler>
void ReadBlockLines(platform::File& file, std::size_t lineLength, std::string_view closing,
                    Handler handle) {
  std::string line;
  while (ReadControlLine(file, lineLength, line)) {
    if (ContainsUpper(line, closing)) return;
    if (std::optional<KeywordLine> keywordLine = SplitKeywordLine(line)) handle(*keywordLine);
  }
}

// Calls handle(keywordLine) for each line of a 2.02 Area block up to its
// "End" line.
template <typename Handler>
void ReadAreaBlockLines(platform::File& file, std::size_t lineLength, Handler handle) {
  std::string line;
  while (ReadControlLine(file, lineLength, line)) {
    std::optional<KeywordLine> keywordLine = SplitAreaLine(line);
    if (!keywordLine) continue;
    if (keywordLine->keyword == "END") return;
    handle(*keywordLine);
  }
}

// Which form of block a line opens, if any.
enum class Opening { None, ControlBlock, AreaBlock };

Opening OpeningOf(const std::string& line, std::string_view opening, const ControlFileForm& form) {
  if (ContainsUpper(line, opening)) return Opening::ControlBlock;
  if (form.areaBlocks) {
    if (const std::optional<KeywordLine> first = SplitAreaLine(line);
        first && first->keyword == "AREA") {
      return Opening::AreaBlock;
    }
  }
  return Opening::None;
}

std::optional<int> AccessLevel(const std::string& value, const ControlFileForm& form) {
  return PrivilegeLevel(value, form.accessClasses);
}

// The file-area part of a 2.02 Area block; nothing when the block has none.
std::optional<DecodedFileArea> ReadFileAreaBlock(platform::File& file,
                                                 const ControlFileForm& form) {
  DecodedFileArea area;
  area.baseType = FileBaseType::FilesBbs;
  area.flagsOnlySet = true;
  bool isFileArea = false;
  ReadAreaBlockLines(file, kFileAreaLineLength, [&](const KeywordLine& line) {
    const std::string& keyword = line.keyword;
    if (keyword == "FILEINFO") {
      Take(area.name, area.cuts, "name", line);
    } else if (keyword == "FILEACCESS") {
      if (std::optional<int> level = AccessLevel(line.value, form)) {
        area.securityLevel = static_cast<std::uint32_t>(*level);
      }
    } else if (keyword == "DOWNLOAD") {
      Take(area.downloadDirectory, area.cuts, "downloadDirectory", line);
    } else if (keyword == "FILELIST") {
      Take(area.fileList, area.cuts, "fileListPath", line);
    } else if (!IsOneOf(keyword, {"UPLOAD", "FILEMENUNAME", "FILEOVERRIDE", "FILEBARRICADE"})) {
      return;
    }
    isFileArea = true;
  });
  if (!isFileArea) return std::nullopt;
  return area;
}

// The message-area part of a 2.02 Area block; nothing when the block has none.
std::optional<DecodedMsgArea> ReadMsgAreaBlock(platform::File& file, const ControlFileForm& form) {
  DecodedMsgArea area;
  area.baseType = MsgBaseType::StarDotMsg;
  bool isMsgArea = false;
  ReadAreaBlockLines(file, kMsgAreaLineLength, [&](const KeywordLine& line) {
    const std::string& keyword = line.keyword;
    if (keyword == "MSGINFO") {
      Take(area.name, area.cuts, "name", line);
    } else if (keyword == "MSGACCESS") {
      if (std::optional<int> level = AccessLevel(line.value, form)) {
        area.securityLevel = static_cast<std::uint16_t>(*level);
      }
    } else if (keyword == "TYPE") {
      const std::string format = FirstWordOf(line.value);
      if (format == "SQUISH") area.baseType = MsgBaseType::Squish;
      if (format == "*.MSG") area.baseType = MsgBaseType::StarDotMsg;
    } else if (IsOneOf(keyword,
                       {"LOCAL", "ECHOMAIL", "ECHO", "NETMAIL", "MATRIX", "CONFERENCE", "CONF"})) {
      Take(area.basePath, area.cuts, "path", line);
    } else if (!IsOneOf(keyword, {"MSGNAME", "MSGMENUNAME", "RENUM", "PUBLIC", "PRIVATE", "ALIAS",
                                  "READ-ONLY", "ANONYMOUS", "HIGH", "NO", "USE", "ORIGIN",
                                  "MSGOVERRIDE", "MSGBARRICADE"})) {
      return;
    }
    isMsgArea = true;
  });
  if (!isMsgArea) return std::nullopt;
  return area;
}

DecodedFileArea ReadFileAreaControlBlock(platform::File& file, const ControlFileForm& form) {
  DecodedFileArea area;
  area.baseType = FileBaseType::FilesBbs;
  area.flagsOnlySet = true;
  ReadBlockLines(file, kFileAreaLineLength, "END FILEAREA", [&](const KeywordLine& line) {
    if (Contains(line.keyword, "TYPE")) {
      if (Contains(platform::AsciiUpper(line.value), "CD")) area.cdRom = true;
    } else if (Contains(line.keyword, "ACS")) {
      if (std::optional<int> level = AccessLevel(line.value, form)) {
        area.securityLevel = static_cast<std::uint32_t>(*level);
      }
    } else if (Contains(line.keyword, "DESC")) {
      Take(area.name, area.cuts, "name", line);
    } else if (Contains(line.keyword, "DOWNLOAD")) {
      Take(area.downloadDirectory, area.cuts, "downloadDirectory", line);
    } else if (Contains(line.keyword, "FILELIST")) {
      Take(area.fileList, area.cuts, "fileListPath", line);
    }
  });
  return area;
}

DecodedMsgArea ReadMsgAreaControlBlock(platform::File& file, const ControlFileForm& form) {
  DecodedMsgArea area;
  ReadBlockLines(file, kMsgAreaLineLength, "END MSGAREA", [&](const KeywordLine& line) {
    if (Contains(line.keyword, "STYLE")) {
      const std::string style = platform::AsciiUpper(line.value);
      if (Contains(style, "SQUISH")) area.baseType = MsgBaseType::Squish;
      if (Contains(style, "*.MSG")) area.baseType = MsgBaseType::StarDotMsg;
    } else if (Contains(line.keyword, "ACS")) {
      if (std::optional<int> level = AccessLevel(line.value, form)) {
        area.securityLevel = static_cast<std::uint16_t>(*level);
      }
    } else if (Contains(line.keyword, "DESC")) {
      Take(area.name, area.cuts, "name", line);
    } else if (Contains(line.keyword, "PATH")) {
      Take(area.basePath, area.cuts, "path", line);
    }
  });
  if (form.squishByDefault && area.baseType == MsgBaseType::Other) {
    area.baseType = MsgBaseType::Squish;
  }
  return area;
}

}  // namespace

std::optional<std::string> ReadControlLine(platform::File& file, std::size_t maxChars) {
  std::string line;
  if (!ReadControlLine(file, maxChars, line)) return std::nullopt;
  return line;
}

bool ReadControlLine(platform::File& file, std::size_t maxChars, std::string& line) {
  const std::int64_t start = file.Tell();
  if (!file.ReadLine(line, maxChars)) return false;
  // A line stops at its first line feed, so a carriage return can only be
  // one before it (binary mode) or one alone, which ends the line there.
  // The characters before it came from as many bytes, and the next line
  // starts right after it.
  const auto cr = line.find('\r');
  if (cr == std::string::npos) return true;
  const bool beforeLineFeed = cr + 2 == line.size() && line.back() == '\n';
  line.resize(cr);
  line += '\n';
  if (!beforeLineFeed)
    (void)file.Seek(start + static_cast<std::int64_t>(cr) + 1, platform::SeekFrom::Start);
  return true;
}

AccessClasses AccessClasses::Read(platform::File& controlFile) {
  AccessClasses classes;
  // The class being read: its names and its Oldpriv, taken once it ends.
  std::vector<std::string> names;
  std::optional<int> oldPriv;
  const auto finish = [&] {
    if (oldPriv) {
      for (const std::string& name : names) classes.classes_.emplace_back(name, *oldPriv);
    }
    names.clear();
    oldPriv.reset();
  };
  while (std::optional<std::string> raw = ReadControlLine(controlFile, kFlattenLineLength)) {
    std::string line = *raw;
    CutAtLineEnd(line);
    StringTools::TrimLeft(line);
    if (line.empty() || line.front() == '%') continue;
    const std::string upper = platform::AsciiUpper(line);
    const auto end = upper.find_first_of(" \t");
    const std::string keyword = upper.substr(0, end);
    std::string value = end == std::string::npos ? std::string() : upper.substr(end);
    StringTools::TrimLeft(value);
    value = value.substr(0, value.find_first_of(" \t"));
    if (keyword == "ACCESS") {
      finish();
      if (!value.empty()) names.push_back(value);
    } else if (names.empty()) {
      continue;  // outside a class
    } else if (keyword == "END") {
      finish();
    } else if (keyword == "ALIAS" && !value.empty()) {
      names.push_back(value);
    } else if (keyword == "OLDPRIV") {
      oldPriv = SignedNumber(value);
    }
  }
  finish();  // a class the file ends in
  return classes;
}

std::optional<int> AccessClasses::OldPrivilege(std::string_view name) const {
  for (const auto& [className, oldPriv] : classes_) {
    if (platform::EqualIgnoringAsciiCase(name, className)) return oldPriv;
  }
  return std::nullopt;
}

std::optional<int> PrivilegeLevel(std::string_view value, const AccessClasses* classes) {
  if (std::optional<int> level = LevelOfName(value, classes)) return level;
  const auto slash = value.find('/');
  if (slash != std::string_view::npos) {
    if (std::optional<int> level = LevelOfName(value.substr(0, slash), classes)) return level;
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
                                          std::string_view outputPath,
                                          const ControlFileReport& report) {
  Expansion expansion{output, fallbackDirectory, report, {}, std::nullopt};
  if (!outputPath.empty()) expansion.chain.push_back(FileIdentity(outputPath));
  Expand(expansion, fileName, 0);
  if (expansion.writeError) return *expansion.writeError;
  return platform::Success();
}

std::optional<DecodedFileArea> ReadMaximusFileArea(platform::File& controlFile,
                                                   const ControlFileForm& form) {
  std::string line;
  while (ReadControlLine(controlFile, kFileAreaLineLength, line)) {
    switch (OpeningOf(line, "FILEAREA ", form)) {
      case Opening::ControlBlock:
        return ReadFileAreaControlBlock(controlFile, form);
      case Opening::AreaBlock:
        if (std::optional<DecodedFileArea> area = ReadFileAreaBlock(controlFile, form)) {
          return area;
        }
        break;
      case Opening::None:
        break;
    }
  }
  return std::nullopt;
}

std::optional<DecodedMsgArea> ReadMaximusMsgArea(platform::File& controlFile,
                                                 const ControlFileForm& form) {
  std::string line;
  while (ReadControlLine(controlFile, kMsgAreaLineLength, line)) {
    switch (OpeningOf(line, "MSGAREA ", form)) {
      case Opening::ControlBlock:
        return ReadMsgAreaControlBlock(controlFile, form);
      case Opening::AreaBlock:
        if (std::optional<DecodedMsgArea> area = ReadMsgAreaBlock(controlFile, form)) return area;
        break;
      case Opening::None:
        break;
    }
  }
  return std::nullopt;
}

}  // namespace vyr::bbsimport
