#include "bbsimport/bbs_info.hpp"

#include <algorithm>
#include <cerrno>
#include <string>

#include "bbsimport/area_sources.hpp"
#include "bbsimport/package_formats.hpp"
#include "platform/ascii.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"
#include "platform/result.hpp"
#include "platform/string_tools.hpp"

namespace vyr::bbsimport {
namespace {

using platform::StringTools;

// The longest error line kept; a longer one is cut.
constexpr std::size_t kErrorTextRoom = 150;
constexpr std::size_t kMsgAreaNameRoom = 35;

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && path[1] == ':';
}

// A path named the host's way from its root (/srv/files/games): as whole
// as one that names its drive.
bool IsHostAbsolute(std::string_view path) {
  return !path.empty() && path.front() == '/';
}

void RemoveLeadingBackslash(std::string& path) {
  if (!path.empty() && path.front() == '\\') path.erase(0, 1);
}

void SetFlag(platform::U16& flags, std::uint16_t flag, bool on) {
  flags = static_cast<std::uint16_t>(on ? (flags | flag) : (flags & ~flag));
}

}  // namespace

BbsSettings BbsSettings::From(const config::ConfigRecord& main) {
  return BbsSettings{main.bbsType, main.bbsDirectory.Get(), main.workDirectory.Get(),
                     main.cdromListDirectory.Get()};
}

BBSInfo::~BBSInfo() {
  Close();
}

bool BBSInfo::OpenFileAreas(const BbsSettings& settings) {
  return Open(Kind::FileAreas, settings);
}

bool BBSInfo::OpenMsgAreas(const BbsSettings& settings) {
  return Open(Kind::MsgAreas, settings);
}

std::string BBSInfo::InBbsDirectory(std::string_view name) const {
  return InDirectory(settings_.bbsDirectory, name);
}

void BBSInfo::ReportFailure(std::string_view what, const std::string& path,
                            const platform::Error& error) {
  errorText_ = platform::UnableToLine(what, path, error);
  if (errorText_.size() > kErrorTextRoom) errorText_.resize(kErrorTextRoom);
  toolbox_.LogMessage(errorText_, -1);
}

bool BBSInfo::Begin(Kind kind, const BbsSettings& settings) {
  Close();
  SetStamp(kind, {});
  errorText_.clear();
  settings_ = settings;
  package_ = FindPackageFormat(settings.bbsType);
  if (package_ != nullptr) return true;
  // A code that names no package leaves the bare directory, which is no file.
  const std::string path = InBbsDirectory("");
  ReportFailure("open", path, platform::SystemError(platform::IsDirectory(path) ? EISDIR : ENOENT));
  return false;
}

AreaOpening BBSInfo::OpeningOf(Kind kind) {
  return AreaOpening{
      .package = *package_,
      .settings = settings_,
      .fileAreas = kind == Kind::FileAreas,
      .fail = [this](std::string_view what, const std::string& path,
                     const platform::Error& error) { ReportFailure(what, path, error); },
      .report = [this](const std::string& line) { toolbox_.LogMessage(line, -1); },
      .mostAreas = kMostAreas};
}

void BBSInfo::SetStamp(Kind kind, platform::PackedDateTime stamp) {
  if (kind == Kind::FileAreas) {
    fileAreaDate_ = stamp.date;
    fileAreaTime_ = stamp.time;
  } else {
    msgAreaDate_ = stamp.date;
    msgAreaTime_ = stamp.time;
  }
}

// The package's files are read only, never written: files of another user,
// read-only files and a directory the operator may not write still give
// their areas.
bool BBSInfo::Open(Kind kind, const BbsSettings& settings) {
  if (!Begin(kind, settings)) return false;
  if (kind == Kind::FileAreas) {
    fileAreaCounter_ = 0;
  } else {
    msgAreaCounter_ = 0;
  }
  source_ = package_->storage->open(OpeningOf(kind));
  if (!source_) return false;
  SetStamp(kind, source_->Stamp());
  return true;
}

void BBSInfo::Close() {
  directories_.clear();
  existing_.clear();
  source_.reset();
}

void BBSInfo::CloseFileAreas() {
  Close();
}
void BBSInfo::CloseMsgAreas() {
  Close();
}

void BBSInfo::NoteCut(std::string_view field, std::size_t given, std::size_t kept) {
  for (CutText& cut : cuts_) {
    if (cut.field != field) continue;
    // Cut once as given and once more when completed: the longest counts.
    cut.given = std::max(cut.given, given);
    cut.kept = std::min(cut.kept, kept);
    return;
  }
  cuts_.push_back({field, given, kept});
}

template <std::size_t N>
void BBSInfo::Store(platform::Text<N>& field, std::string_view name, std::string_view text) {
  if (!field.Set(text)) NoteCut(name, text.size(), platform::Text<N>::kRoom);
}

bool BBSInfo::ReadFileArea(config::FileAreaRecord& area) {
  ++fileAreaCounter_;
  cuts_.clear();
  if (!source_ || source_->AtEnd()) return false;
  area.tagCrc = 0;

  RecordContext context;
  context.position = fileAreaCounter_;
  context.cdRomListDirectory = settings_.cdRomListDirectory;
  const std::optional<DecodedFileArea> decoded = source_->NextFileArea(std::move(context));
  if (!decoded) return false;

  for (const CutText& cut : decoded->cuts) NoteCut(cut.field, cut.given, cut.kept);
  if (decoded->name) Store(area.name, "name", *decoded->name);
  if (decoded->downloadDirectory) {
    Store(area.downloadDirectory, "downloadDirectory", *decoded->downloadDirectory);
  }
  if (decoded->fileList) Store(area.fileListPath, "fileListPath", *decoded->fileList);
  if (decoded->tag) {
    Store(area.tag, "tag", *decoded->tag);
    area.tagCrc = fileutil::Toolbox::RawCrcOfUpperName(area.tag.Get());
  }
  if (decoded->securityLevel) area.security = *decoded->securityLevel;
  if (!decoded->flagsOnlySet || decoded->cdRom) {
    SetFlag(area.flags, config::kAreaOnCdrom, decoded->cdRom);
  }
  if (!decoded->flagsOnlySet || decoded->password) {
    SetFlag(area.flags, config::kAreaHasPassword, decoded->password);
  }
  area.storageType = Code(decoded->baseType);
  area.bbsAreaNumber = decoded->areaNumber;
  // An area the package has is live, whatever an earlier import made of it.
  area.deleted = 0;
  CleanUp(area);
  return true;
}

bool BBSInfo::ReadMsgArea(config::MsgAreaRecord& area) {
  ++msgAreaCounter_;
  cuts_.clear();
  if (!source_ || source_->AtEnd()) return false;
  area.baseType = Code(MsgBaseType::Other);

  RecordContext context;
  context.position = msgAreaCounter_;
  const std::optional<DecodedMsgArea> decoded = source_->NextMsgArea(std::move(context));
  if (!decoded) return false;

  for (const CutText& cut : decoded->cuts) NoteCut(cut.field, cut.given, cut.kept);
  if (decoded->name) Store(area.name, "name", *decoded->name);
  if (decoded->basePath) Store(area.path, "path", *decoded->basePath);
  if (decoded->securityLevel) area.security = *decoded->securityLevel;
  area.baseType = Code(decoded->baseType);
  area.board = decoded->board;
  area.deleted = 0;
  CleanUp(area);
  return true;
}

// The same answer as platform::Exists, from the directory's entries as
// read the first time the import looked into it. A path without a
// directory part, or whose last part is empty, is asked of the host.
bool BBSInfo::Exists(const std::string& path) const {
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos || separator + 1 == path.size()) {
    // Asked of the host once per path.
    if (const auto known = existing_.find(path); known != existing_.end()) return known->second;
    return existing_.emplace(path, platform::Exists(path)).first->second;
  }
  const std::string_view directory = std::string_view(path).substr(0, separator + 1);
  auto found = directories_.find(directory);
  if (found == directories_.end()) {
    found = directories_.emplace(std::string(directory), platform::DirectoryNames::Read(directory))
                .first;
  }
  return found->second && found->second->Contains(std::string_view(path).substr(separator + 1));
}

// Numbering, name and download directory: a directory that does not exist
// as given is taken relative to the BBS directory. One that names its drive
// or starts at the host's root cannot be relative and is kept as given (a
// CD-ROM that is not in its drive at the time of the import, say). The
// separator that ends it is the one the path uses (/SRV/BBS/GAMES/, never
// /SRV/BBS/GAMES/\).
void BBSInfo::CleanUp(config::FileAreaRecord& area) {
  if (area.bbsAreaNumber.Get() == 0)
    area.bbsAreaNumber = static_cast<std::int16_t>(fileAreaCounter_);
  std::string name = area.name.Get();
  StringTools::StripLineEnd(name);
  StringTools::TrimRight(name);
  area.name.Set(name);

  std::string directory = area.downloadDirectory.Get();
  StringTools::StripBackslash(directory);
  for (char& c : directory) c = platform::AsciiUpper(c);
  if (!HasDrive(directory) && !IsHostAbsolute(directory) && !Exists(directory)) {
    RemoveLeadingBackslash(directory);
    directory = InBbsDirectory(directory);
  }
  platform::AddDirectorySeparator(directory);
  // Completed with the BBS directory, a directory can grow past its field.
  Store(area.downloadDirectory, "downloadDirectory", directory);
}

// Name cut to 35 characters, numbering, and the message base path completed
// the way the base stores it: a Squish base is found by its ".SQD" file, a
// JAM base by its ".JHR" file; a path that does not exist as given is tried
// relative to the BBS directory and kept in that form only if it exists there.
void BBSInfo::CleanUp(config::MsgAreaRecord& area) {
  std::string name = area.name.Get();
  if (name.size() > kMsgAreaNameRoom) {
    NoteCut("name", name.size(), kMsgAreaNameRoom);
    name.resize(kMsgAreaNameRoom);
  }
  StringTools::StripLineEnd(name);
  StringTools::TrimRight(name);
  area.name.Set(name);
  if (area.board.Get() <= 0) area.board = static_cast<std::int16_t>(msgAreaCounter_);

  const auto base = static_cast<MsgBaseType>(area.baseType.Get());
  std::string path = platform::AsciiUpper(area.path.Get());
  StringTools::StripBackslash(path);
  std::string_view suffix;
  if (base == MsgBaseType::Squish) suffix = ".SQD";
  if (base == MsgBaseType::Jam) suffix = ".JHR";
  path.append(suffix);
  if (!Exists(path)) {
    std::string relative = path;
    RemoveLeadingBackslash(relative);
    relative = InBbsDirectory(relative);
    if (Exists(relative)) path = relative;
  }
  // Only the suffix appended above goes: the same text may stand in a
  // directory name earlier in the path (C:\BASES.SQD\ECHO).
  path.resize(path.size() - suffix.size());
  if (base == MsgBaseType::StarDotMsg) platform::AddDirectorySeparator(path);
  Store(area.path, "path", path);
}

bool BBSInfo::TakeFileAreaStamps(const BbsSettings& settings) {
  return TakeStamps(Kind::FileAreas, settings);
}

bool BBSInfo::TakeMsgAreaStamps(const BbsSettings& settings) {
  return TakeStamps(Kind::MsgAreas, settings);
}

// Only the stamp of the package's file, as its storage takes it.
bool BBSInfo::TakeStamps(Kind kind, const BbsSettings& settings) {
  if (!Begin(kind, settings)) return false;
  const std::optional<platform::PackedDateTime> stamp =
      package_->storage->takeStamp(OpeningOf(kind));
  if (!stamp) return false;
  SetStamp(kind, *stamp);
  return true;
}

bool BBSInfo::FileAreasOutdated(const BbsSettings& settings, const config::ConfigHeader& header) {
  if (!TakeFileAreaStamps(settings)) return false;
  return !(header.fileAreaTime.Get() == FileAreaTime() &&
           header.fileAreaDate.Get() == FileAreaDate());
}

bool BBSInfo::MsgAreasOutdated(const BbsSettings& settings, const config::ConfigHeader& header) {
  if (!TakeMsgAreaStamps(settings)) return false;
  return !(header.msgAreaTime.Get() == MsgAreaTime() && header.msgAreaDate.Get() == MsgAreaDate());
}

}  // namespace vyr::bbsimport
