#include "bbsimport/area_sources.hpp"

#include <unistd.h>

#include <cerrno>
#include <span>
#include <vector>

#include "bbsimport/bbs_info.hpp"
#include "bbsimport/concord_areas.hpp"
#include "bbsimport/maximus_control_files.hpp"
#include "bbsimport/package_formats.hpp"
#include "platform/filesystem.hpp"
#include "platform/path.hpp"

namespace vyr::bbsimport {
namespace {

const AreaFile& FileOfKind(const AreaOpening& opening) {
  return opening.fileAreas ? opening.package.fileAreas : opening.package.msgAreas;
}

std::optional<platform::File> OpenPackageFile(const AreaOpening& opening, const std::string& path,
                                              std::string_view mode) {
  platform::Result<platform::File> file = platform::File::Open(path, mode, kPackageFileOpen);
  if (!file) {
    opening.fail("open", path, file.error());
    return std::nullopt;
  }
  return std::move(file).value();
}

// A source that holds more areas than an area selection can mark is
// refused: true, after `fail` was told.
bool TooMany(AreaSource& source, const AreaOpening& opening) {
  if (!source.HasMoreThan(opening.mostAreas)) return false;
  opening.fail("read", opening.AreaPath(),
               platform::Failure("more than " + std::to_string(opening.mostAreas) + " areas"));
  return true;
}

// --- records of a fixed length --------------------------------------------

class RecordAreas : public AreaSource {
 public:
  RecordAreas(platform::File file, const PackageFormat& package, std::uint32_t recordLength)
      : AreaSource(std::move(file)), package_(package), recordLength_(recordLength) {}

  // EzyCom keeps the paths of its file areas in a second file of records.
  void TakeCompanion(platform::File companion, std::uint32_t recordLength) {
    companion_.emplace(std::move(companion));
    companionLength_ = recordLength;
  }
  void TakeStamp() {
    if (const auto stamp = file_.GetTimeStamp()) stamp_ = *stamp;
  }

  // By the file's length, a record begun counting as one.
  bool HasMoreThan(std::uint32_t most) override {
    const platform::Result<std::int64_t> length = file_.Length();
    if (!length || recordLength_ == 0) return false;
    const auto records = (static_cast<std::uint64_t>(*length) + recordLength_ - 1) / recordLength_;
    return records > most;
  }

  std::optional<DecodedFileArea> NextFileArea(RecordContext context) override {
    const std::optional<std::span<const std::uint8_t>> bytes = NextRecord();
    if (!bytes) return std::nullopt;
    context.companionRecord = [this](int number) { return CompanionRecord(number); };
    return package_.readFileArea(*bytes, context);
  }

  std::optional<DecodedMsgArea> NextMsgArea(RecordContext context) override {
    const std::optional<std::span<const std::uint8_t>> bytes = NextRecord();
    if (!bytes) return std::nullopt;
    return package_.readMsgArea(*bytes, context);
  }

 private:
  // The bytes of the next record, in a buffer kept for every record; nothing
  // at the end.
  std::optional<std::span<const std::uint8_t>> NextRecord() {
    record_.resize(recordLength_);
    const platform::Result<std::size_t> got = file_.Read(record_.data(), record_.size());
    if (!got || *got == 0) return std::nullopt;
    // A file that ends inside its last record: the rest reads as zero.
    return std::span<const std::uint8_t>(record_.data(), *got);
  }

  std::optional<std::vector<std::uint8_t>> CompanionRecord(int number) {
    if (!companion_ || number <= 0 || companionLength_ == 0) return std::nullopt;
    const std::int64_t offset = static_cast<std::int64_t>(number - 1) * companionLength_;
    const platform::Result<std::int64_t> length = companion_->Length();
    if (!length || offset >= *length || !companion_->Seek(offset, platform::SeekFrom::Start)) {
      return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(companionLength_);
    const platform::Result<std::size_t> got = companion_->Read(bytes.data(), bytes.size());
    if (!got || *got == 0) return std::nullopt;
    bytes.resize(*got);
    return bytes;
  }

  const PackageFormat& package_;
  std::uint32_t recordLength_;
  std::vector<std::uint8_t> record_;
  std::optional<platform::File> companion_;
  std::uint32_t companionLength_ = 0;
};

std::unique_ptr<AreaSource> OpenRecords(const AreaOpening& opening, std::uint32_t recordLength) {
  std::optional<platform::File> file = OpenPackageFile(opening, opening.AreaPath(), "rb");
  if (!file) return nullptr;
  auto source = std::make_unique<RecordAreas>(std::move(*file), opening.package, recordLength);
  source->TakeStamp();
  if (TooMany(*source, opening)) return nullptr;
  const AreaFile& companion = opening.package.companion;
  if (opening.fileAreas && !companion.name.empty()) {
    std::optional<platform::File> second =
        OpenPackageFile(opening, opening.InBbsDirectory(companion.name), "rb");
    if (!second) return nullptr;
    source->TakeCompanion(std::move(*second), companion.recordLength);
  }
  return source;
}

// The fixed-record files are opened as for reading their areas, which
// costs no more than the open.
std::optional<platform::PackedDateTime> StampOfRecords(const AreaOpening& opening) {
  const std::unique_ptr<AreaSource> source = opening.package.storage->open(opening);
  if (!source) return std::nullopt;
  return source->Stamp();
}

std::unique_ptr<AreaSource> OpenFixedRecords(const AreaOpening& opening) {
  return OpenRecords(opening, FileOfKind(opening).recordLength);
}

// Concord keeps the record length of each kind in its "CONFIG.DAT"; the
// row's length is the fallback when that file cannot be read or holds 0,
// which no record can have.
std::unique_ptr<AreaSource> OpenConcordRecords(const AreaOpening& opening) {
  const std::uint32_t fallback = FileOfKind(opening).recordLength;
  std::uint32_t length = fallback;
  platform::Result<platform::File> config =
      platform::File::Open(opening.InBbsDirectory("CONFIG.DAT"), "rb", kPackageFileOpen);
  const std::int64_t offset =
      opening.fileAreas ? kConcordFileAreaLengthOffset : kConcordMsgAreaLengthOffset;
  if (config && config->Seek(offset, platform::SeekFrom::Start)) {
    platform::U16 stored;
    const platform::Result<std::size_t> got = config->Read(&stored, sizeof stored);
    if (got && *got == sizeof stored && stored.Get() != 0) length = stored;
  }
  return OpenRecords(opening, length);
}

// --- Maximus control files --------------------------------------------------

class ControlFileAreas : public AreaSource {
 public:
  ControlFileAreas(platform::File file, bool fileAreas, std::string workPath)
      : AreaSource(std::move(file)), fileAreas_(fileAreas), workPath_(std::move(workPath)) {}
  // The work file goes with the areas read from it; a leftover does no harm.
  ~ControlFileAreas() override {
    if (!workPath_.empty()) (void)platform::DeleteFile(workPath_);
  }

  // The control file's stamp, or the work file's when the control file's is 0.
  void TakeStamp(platform::PackedDateTime control) {
    stamp_ = control;
    if (stamp_.date == 0 || stamp_.time == 0) {
      if (const auto stamp = file_.GetTimeStamp()) stamp_ = *stamp;
    }
  }
  // How the version's files are read: its blocks and the system's access classes.
  void TakeForm(ControlFileForm form, AccessClasses classes) {
    classes_ = std::move(classes);
    form_ = form;
    form_.accessClasses = &classes_;
  }

  // By its blocks. The blocks read to count them (one more than `most` at
  // the most) are kept and handed out in turn, so that the file is parsed
  // once; the areas after them, if any, are read from the file as they come.
  bool HasMoreThan(std::uint32_t most) override {
    std::uint32_t blocks = 0;
    while (blocks <= most) {
      if (fileAreas_) {
        std::optional<DecodedFileArea> area = ReadMaximusFileArea(file_, form_);
        if (!area) break;
        fileAreaBlocks_.push_back(std::move(*area));
      } else {
        std::optional<DecodedMsgArea> area = ReadMaximusMsgArea(file_, form_);
        if (!area) break;
        msgAreaBlocks_.push_back(std::move(*area));
      }
      ++blocks;
    }
    return blocks > most;
  }

  bool AtEnd() override { return next_ >= Kept() && AreaSource::AtEnd(); }

  std::optional<DecodedFileArea> NextFileArea(RecordContext) override {
    if (next_ < fileAreaBlocks_.size()) return std::move(fileAreaBlocks_[next_++]);
    return ReadMaximusFileArea(file_, form_);
  }
  std::optional<DecodedMsgArea> NextMsgArea(RecordContext) override {
    if (next_ < msgAreaBlocks_.size()) return std::move(msgAreaBlocks_[next_++]);
    return ReadMaximusMsgArea(file_, form_);
  }

 private:
  std::size_t Kept() const { return fileAreas_ ? fileAreaBlocks_.size() : msgAreaBlocks_.size(); }

  std::vector<DecodedFileArea> fileAreaBlocks_;
  std::vector<DecodedMsgArea> msgAreaBlocks_;
  std::size_t next_ = 0;  // the next kept block to hand out
  bool fileAreas_;
  std::string workPath_;  // empty: the control file is read as it stands
  AccessClasses classes_;
  ControlFileForm form_;
};

// The work file of one expansion. The work directory may be shared with
// other users, who could plant a link or a file of their own at any name
// there: the file is created new or not at all (never opened or truncated
// through a name that exists), under a name of this process's own,
// "MAXTMP.VYR.<process>.<n>.$$$", n counting up from 0 past names that
// exist. It is kept open and read through the same handle, so that it is
// never looked up by its name again until the areas are closed and it is
// deleted. Nothing when no such file can be created.
std::optional<platform::File> CreateWorkFile(const AreaOpening& opening, std::string& path) {
  constexpr int kNamesTried = 100;
  platform::File::OpenOptions options = kPackageFileOpen;
  options.noFollow = true;
  options.exclusive = true;
  const std::string stem =
      std::string(kMaximusWorkFile) + "." + std::to_string(static_cast<long>(getpid())) + ".";
  for (int n = 0; n < kNamesTried; ++n) {
    const std::string name =
        InDirectory(opening.settings.workDirectory, stem + std::to_string(n) + ".$$$");
    platform::Result<platform::File> work = platform::File::Open(name, "w+t", options);
    if (work) {
      path = name;
      return std::move(work).value();
    }
    if (work.error().code != EEXIST) break;  // no work directory, or one we may not write
  }
  return std::nullopt;
}

// Takes the control file's stamp and expands it into a work file, which is
// read in the control file's place. When no work file can be created the
// control file is read as it stands. Nothing when the control file cannot
// be opened (without it the package has no areas to give: refused rather
// than let the import mark every area deleted) or its copy could not be
// written whole (a copy that lacks areas would make the import drop them).
std::unique_ptr<AreaSource> OpenControlFiles(const AreaOpening& opening) {
  const std::string path = opening.AreaPath();
  platform::PackedDateTime controlStamp{};
  {
    std::optional<platform::File> control = OpenPackageFile(opening, path, "rt");
    if (!control) return nullptr;
    if (const auto stamp = control->GetTimeStamp()) controlStamp = *stamp;
  }
  ControlFileForm form;
  form.areaBlocks = opening.settings.bbsType == Code(BbsType::Maximus202);
  form.squishByDefault = opening.settings.bbsType == Code(BbsType::Maximus301);
  AccessClasses classes;
  if (auto access = platform::File::Open(opening.InBbsDirectory(kAccessControlFile), "rt",
                                         kPackageFileOpen)) {
    classes = AccessClasses::Read(*access);
  }

  std::string workPath;
  std::optional<platform::File> work = CreateWorkFile(opening, workPath);
  if (!work) {
    work = OpenPackageFile(opening, path, "rt");
    if (!work) return nullptr;
  } else {
    platform::Result<void> written =
        FlattenControlFile(*work, path, opening.settings.bbsDirectory, workPath, opening.report);
    if (written) written = work->Flush();
    if (written) written = work->Seek(0, platform::SeekFrom::Start);
    if (!written) {
      opening.fail("write", workPath, written.error());
      work.reset();
      (void)platform::DeleteFile(workPath);
      return nullptr;
    }
  }
  auto source = std::make_unique<ControlFileAreas>(std::move(*work), opening.fileAreas, workPath);
  source->TakeForm(form, std::move(classes));
  source->TakeStamp(controlStamp);
  if (TooMany(*source, opening)) return nullptr;
  return source;
}

// A control file would be expanded with all it includes, and only its own
// stamp counts: it is opened alone.
std::optional<platform::PackedDateTime> StampOfControlFile(const AreaOpening& opening) {
  std::optional<platform::File> control = OpenPackageFile(opening, opening.AreaPath(), "rt");
  if (!control) return std::nullopt;
  return control->GetTimeStamp().value_or(platform::PackedDateTime{});
}

}  // namespace

std::string InDirectory(std::string directory, std::string_view name) {
  if (!directory.empty()) platform::AddDirectorySeparator(directory);
  directory.append(name);
  return directory;
}

bool AreaSource::AtEnd() {
  const std::int64_t position = file_.Tell();
  char probe = 0;
  const platform::Result<std::size_t> got = file_.Read(&probe, 1);
  // A read error ends the areas as the end of the file does.
  if (!got || *got != 1) return true;
  return !file_.Seek(position, platform::SeekFrom::Start);
}

std::string AreaOpening::InBbsDirectory(std::string_view name) const {
  return InDirectory(settings.bbsDirectory, name);
}

std::string AreaOpening::AreaPath() const {
  return InBbsDirectory(FileOfKind(*this).name);
}

const AreaStorage kFixedRecords{OpenFixedRecords, StampOfRecords};
const AreaStorage kConcordRecords{OpenConcordRecords, StampOfRecords};
const AreaStorage kControlFiles{OpenControlFiles, StampOfControlFile};

}  // namespace vyr::bbsimport
