#include "bbsimport/bbs_info.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "bbsimport/concord_areas.hpp"
#include "bbsimport/maximus_control_files.hpp"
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

// A directory text followed by a name. The product keeps directories with
// their trailing backslash; one typed without it still names the directory,
// and one named the host's way (/srv/bbs/) keeps its own separator.
std::string InDirectory(std::string directory, std::string_view name) {
  if (!directory.empty()) platform::AddDirectorySeparator(directory);
  directory.append(name);
  return directory;
}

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

// The record length Concord keeps in its "CONFIG.DAT"; the fallback when
// that file cannot be read or holds 0, which no record can have.
std::uint32_t ConcordRecordLength(const std::string& configPath, std::int64_t offset,
                                  std::uint32_t fallback) {
  platform::Result<platform::File> config =
      platform::File::Open(configPath, "rb", kPackageFileOpen);
  if (!config || !config->Seek(offset, platform::SeekFrom::Start)) return fallback;
  platform::U16 length;
  const platform::Result<std::size_t> got = config->Read(&length, sizeof length);
  if (!got || *got != sizeof length || length.Get() == 0) return fallback;
  return length;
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

bool BBSInfo::Open(Kind kind, const BbsSettings& settings) {
  Close();
  const bool files = kind == Kind::FileAreas;
  std::uint32_t& date = files ? fileAreaDate_ : msgAreaDate_;
  std::uint32_t& time = files ? fileAreaTime_ : msgAreaTime_;
  date = 0;
  time = 0;
  recordLength_ = 0;
  pathRecordLength_ = 0;
  errorText_.clear();
  settings_ = settings;
  package_ = FindPackageFormat(settings.bbsType);

  const AreaFile* areaFile = nullptr;
  if (package_ != nullptr) areaFile = files ? &package_->fileAreas : &package_->msgAreas;
  std::string path = InBbsDirectory(areaFile != nullptr ? areaFile->name : "");
  // The import never writes the package's files: both kinds are opened for
  // reading only, so that files of another user, read-only files and a
  // directory the operator may not write still give their areas.
  std::string mode = "rb";

  if (package_ == nullptr) {
    // A code that names no package leaves the bare directory, which is no file.
    ReportFailure("open", path,
                  platform::SystemError(platform::IsDirectory(path) ? EISDIR : ENOENT));
    return false;
  }
  recordLength_ = areaFile->recordLength;
  if (package_->storage == AreaStorage::ConcordRecords) {
    recordLength_ = ConcordRecordLength(
        InBbsDirectory("CONFIG.DAT"),
        files ? kConcordFileAreaLengthOffset : kConcordMsgAreaLengthOffset, recordLength_);
  }
  std::optional<platform::File> expanded;
  if (package_->storage == AreaStorage::ControlFile) {
    mode = "rt";
    controlForm_ = ControlFileForm{};
    controlForm_.areaBlocks = settings.bbsType == Code(BbsType::Maximus202);
    controlForm_.squishByDefault = settings.bbsType == Code(BbsType::Maximus301);
    accessClasses_ = {};
    if (auto access =
            platform::File::Open(InBbsDirectory(kAccessControlFile), "rt", kPackageFileOpen)) {
      accessClasses_ = AccessClasses::Read(*access);
    }
    controlForm_.accessClasses = &accessClasses_;
    bool failed = false;
    expanded = ExpandControlFile(path, date, time, failed);
    if (failed) return false;
  }

  if (files) {
    fileAreaCounter_ = 0;
  } else {
    msgAreaCounter_ = 0;
  }
  if (expanded) {
    mainFile_ = std::move(expanded);
  } else {
    platform::Result<platform::File> opened = platform::File::Open(path, mode, kPackageFileOpen);
    if (!opened) {
      ReportFailure("open", path, opened.error());
      return false;
    }
    mainFile_ = std::move(opened).value();
  }
  if (HasTooManyAreas(kind)) {
    ReportFailure("read", path,
                  platform::Failure("more than " + std::to_string(kMostAreas) + " areas"));
    Close();
    return false;
  }
  if (files && !package_->companion.name.empty()) {
    const std::string companionPath = InBbsDirectory(package_->companion.name);
    platform::Result<platform::File> companion =
        platform::File::Open(companionPath, mode, kPackageFileOpen);
    if (!companion) {
      ReportFailure("open", companionPath, companion.error());
      mainFile_.reset();
      return false;
    }
    pathFile_ = std::move(companion).value();
    pathRecordLength_ = package_->companion.recordLength;
  }
  if (date == 0 || time == 0) {
    if (const auto stamp = mainFile_->GetTimeStamp()) {
      date = stamp->date;
      time = stamp->time;
    }
  }
  return true;
}

// Takes the control file's stamps and expands it into a work file, which
// is returned open and at its start to be read in the control file's
// place. Nothing, with `failed` false, when no work file can be created:
// the control file is then read as it stands. `failed` when the control
// file cannot be opened or its copy could not be written whole.
std::optional<platform::File> BBSInfo::ExpandControlFile(const std::string& path,
                                                         std::uint32_t& date, std::uint32_t& time,
                                                         bool& failed) {
  failed = true;
  {
    platform::Result<platform::File> control = platform::File::Open(path, "rt", kPackageFileOpen);
    // Without its control file the package has no areas to give: refuse
    // rather than let the import mark every area deleted.
    if (!control) {
      ReportFailure("open", path, control.error());
      return std::nullopt;
    }
    if (const auto stamp = control->GetTimeStamp()) {
      date = stamp->date;
      time = stamp->time;
    }
  }
  std::optional<platform::File> work = CreateWorkFile();
  if (!work) {
    failed = false;
    return std::nullopt;
  }
  platform::Result<void> written =
      FlattenControlFile(*work, path, settings_.bbsDirectory, workPath_,
                         [this](const std::string& line) { toolbox_.LogMessage(line, -1); });
  if (written) written = work->Flush();
  if (written) written = work->Seek(0, platform::SeekFrom::Start);
  // A copy that lacks areas would make the import drop them.
  if (!written) {
    ReportFailure("write", workPath_, written.error());
    work.reset();
    (void)platform::DeleteFile(workPath_);
    workPath_.clear();
    return std::nullopt;
  }
  failed = false;
  return work;
}

// The work file of one expansion. The work directory may be shared with
// other users, who could plant a link or a file of their own at any name
// there: the file is created new or not at all (never opened or truncated
// through a name that exists), under a name of this process's own,
// "MAXTMP.VYR.<process>.<n>.$$$", n counting up from 0 past names that
// exist. It is kept open and read through the same handle, so that it is
// never looked up by its name again until the close deletes it. Nothing
// when no such file can be created.
std::optional<platform::File> BBSInfo::CreateWorkFile() {
  constexpr int kNamesTried = 100;
  platform::File::OpenOptions options = kPackageFileOpen;
  options.noFollow = true;
  options.exclusive = true;
  const std::string stem =
      std::string(kMaximusWorkFile) + "." + std::to_string(static_cast<long>(getpid())) + ".";
  for (int n = 0; n < kNamesTried; ++n) {
    const std::string name =
        InDirectory(settings_.workDirectory, stem + std::to_string(n) + ".$$$");
    platform::Result<platform::File> work = platform::File::Open(name, "w+t", options);
    if (work) {
      workPath_ = name;
      return std::move(work).value();
    }
    if (work.error().code != EEXIST) break;  // no work directory, or one we may not write
  }
  return std::nullopt;
}

// Whether the open file would give more areas than an area selection
// holds: fixed records by the file's length (a record begun counts), a
// control file by its blocks. The file is left at its start.
bool BBSInfo::HasTooManyAreas(Kind kind) {
  if (package_->storage != AreaStorage::ControlFile) {
    const platform::Result<std::int64_t> length = mainFile_->Length();
    if (!length || recordLength_ == 0) return false;
    const auto records = (static_cast<std::uint64_t>(*length) + recordLength_ - 1) / recordLength_;
    return records > kMostAreas;
  }
  std::uint32_t blocks = 0;
  while (blocks <= kMostAreas &&
         (kind == Kind::FileAreas ? ReadMaximusFileArea(*mainFile_, controlForm_).has_value()
                                  : ReadMaximusMsgArea(*mainFile_, controlForm_).has_value())) {
    ++blocks;
  }
  (void)mainFile_->Seek(0, platform::SeekFrom::Start);
  return blocks > kMostAreas;
}

void BBSInfo::Close() {
  directories_.clear();
  existing_.clear();
  mainFile_.reset();
  pathFile_.reset();
  if (!workPath_.empty()) {
    (void)platform::DeleteFile(workPath_);  // a leftover work file does no harm
    workPath_.clear();
  }
}

void BBSInfo::CloseFileAreas() {
  Close();
}
void BBSInfo::CloseMsgAreas() {
  Close();
}

bool BBSInfo::AtEnd() {
  if (!mainFile_) return true;
  const std::int64_t position = mainFile_->Tell();
  char probe = 0;
  const platform::Result<std::size_t> got = mainFile_->Read(&probe, 1);
  // A read error ends the areas as the end of the file does.
  if (!got || *got != 1) return true;
  return !mainFile_->Seek(position, platform::SeekFrom::Start);
}

std::optional<std::vector<std::uint8_t>> BBSInfo::NextRecord() {
  std::vector<std::uint8_t> bytes(recordLength_);
  const platform::Result<std::size_t> got = mainFile_->Read(bytes.data(), bytes.size());
  if (!got || *got == 0) return std::nullopt;
  bytes.resize(*got);  // a file that ends inside its last record: the rest reads as zero
  return bytes;
}

std::optional<std::vector<std::uint8_t>> BBSInfo::CompanionRecord(int number) {
  if (!pathFile_ || number <= 0 || pathRecordLength_ == 0) return std::nullopt;
  const std::int64_t offset = static_cast<std::int64_t>(number - 1) * pathRecordLength_;
  const platform::Result<std::int64_t> length = pathFile_->Length();
  if (!length || offset >= *length || !pathFile_->Seek(offset, platform::SeekFrom::Start)) {
    return std::nullopt;
  }
  std::vector<std::uint8_t> bytes(pathRecordLength_);
  const platform::Result<std::size_t> got = pathFile_->Read(bytes.data(), bytes.size());
  if (!got || *got == 0) return std::nullopt;
  bytes.resize(*got);
  return bytes;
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
  if (package_ == nullptr || AtEnd()) return false;
  area.tagCrc = 0;

  std::optional<DecodedFileArea> decoded;
  if (package_->storage == AreaStorage::ControlFile) {
    decoded = ReadMaximusFileArea(*mainFile_, controlForm_);
  } else if (std::optional<std::vector<std::uint8_t>> bytes = NextRecord()) {
    RecordContext context;
    context.position = fileAreaCounter_;
    context.cdRomListDirectory = settings_.cdRomListDirectory;
    context.companionRecord = [this](int number) { return CompanionRecord(number); };
    decoded = package_->readFileArea(*bytes, context);
  }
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
  if (package_ == nullptr || AtEnd()) return false;
  area.baseType = Code(MsgBaseType::Other);

  std::optional<DecodedMsgArea> decoded;
  if (package_->storage == AreaStorage::ControlFile) {
    decoded = ReadMaximusMsgArea(*mainFile_, controlForm_);
  } else if (std::optional<std::vector<std::uint8_t>> bytes = NextRecord()) {
    RecordContext context;
    context.position = msgAreaCounter_;
    decoded = package_->readMsgArea(*bytes, context);
  }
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
  if (const auto known = existing_.find(path); known != existing_.end()) return known->second;
  bool exists = false;
  const std::size_t separator = path.find_last_of("\\/");
  if (separator == std::string::npos || separator + 1 == path.size()) {
    exists = platform::Exists(path);
  } else {
    const std::string_view directory = std::string_view(path).substr(0, separator + 1);
    auto found = directories_.find(directory);
    if (found == directories_.end()) {
      found =
          directories_.emplace(std::string(directory), platform::DirectoryNames::Read(directory))
              .first;
    }
    exists = found->second && found->second->Contains(std::string_view(path).substr(separator + 1));
  }
  existing_.emplace(path, exists);
  return exists;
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
  directory = platform::AsciiUpper(directory);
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

// The fixed-record files are opened as for reading their areas, which
// costs no more than the open. A control file would be expanded with all
// it includes, and only its own stamps count: it is opened alone.
bool BBSInfo::TakeStamps(Kind kind, const BbsSettings& settings) {
  const PackageFormat* package = FindPackageFormat(settings.bbsType);
  if (package == nullptr || package->storage != AreaStorage::ControlFile) {
    const bool opened = Open(kind, settings);
    Close();
    return opened;
  }
  Close();
  settings_ = settings;
  package_ = package;
  errorText_.clear();
  const bool files = kind == Kind::FileAreas;
  std::uint32_t& date = files ? fileAreaDate_ : msgAreaDate_;
  std::uint32_t& time = files ? fileAreaTime_ : msgAreaTime_;
  date = 0;
  time = 0;
  const std::string path = InBbsDirectory(files ? package->fileAreas.name : package->msgAreas.name);
  platform::Result<platform::File> control = platform::File::Open(path, "rt", kPackageFileOpen);
  if (!control) {
    ReportFailure("open", path, control.error());
    return false;
  }
  if (const auto stamp = control->GetTimeStamp()) {
    date = stamp->date;
    time = stamp->time;
  }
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
