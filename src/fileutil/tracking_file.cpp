// Lookups and updates of "TRACKING.VYR". A lookup holds the file
// exclusively while it searches and appends, so that two processes never
// add the same name twice; an update only keeps other writers out.
//
// Sharing refusals are the normal case when several maintenance processes
// run at once: an open that another process's sharing mode refuses is
// tried again for a short while (kPatience) before the operation gives up
// as it does for a file that cannot be opened at all.

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "fileutil/toolbox.hpp"
#include "platform/durable_files.hpp"
#include "platform/filesystem.hpp"
#include "platform/record_io.hpp"

namespace vyr::fileutil {
namespace {

using platform::File;
using platform::Share;

constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kPause = std::chrono::milliseconds(2);
constexpr std::int64_t kRecordSize = sizeof(TrackingRecord);

// Opens the file in a mode, trying again while another process's sharing
// mode refuses it. A read-only file is refused for good, not for a while.
platform::Result<File> OpenShared(const std::string& path, std::string_view mode, Share share) {
  const auto giveUp = std::chrono::steady_clock::now() + kPatience;
  for (;;) {
    // Never through a symbolic link: the records are written in place.
    platform::Result<File> file =
        File::Open(path, mode, {.share = share, .noFollow = true, .regularOnly = true});
    if (file || file.error().code != EACCES) return file;
    const platform::Result<unsigned> attributes = platform::GetAttributes(path);
    if (attributes && (*attributes & platform::kReadOnly) != 0) return file;
    if (std::chrono::steady_clock::now() >= giveUp) return file;
    std::this_thread::sleep_for(kPause);
  }
}

// Opens the tracking file for update, creating it when it is missing. A
// new file is made empty under a name of its own and then given the
// tracking file's name unless another process was first, so a file
// somebody else just filled is never truncated.
platform::Result<File> OpenForLookup(const std::string& path) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    platform::Result<File> file = OpenShared(path, "r+b", Share::DenyReadWrite);
    if (file || file.error().code != ENOENT) return file;
    // A name of this process alone, made exclusively and never through a
    // link, so that nothing planted in the directory is written or cut.
    // A name already taken (by a leftover or a planted link) is passed over.
    std::string fresh;
    platform::Result<File> created = platform::SystemError(EEXIST);
    for (int tries = 0; tries < 100 && !created && created.error().code == EEXIST; ++tries) {
      fresh = path + platform::TemporarySuffix();
      created =
          File::Open(fresh, "w+b", {.share = Share::DenyNone, .noFollow = true, .exclusive = true});
    }
    if (!created) return created;
    (void)created->Close();
    if (platform::RenameFile(fresh, path)) {
      const std::size_t slash = path.find_last_of("\\/");
      (void)platform::SyncDirectory(slash == std::string::npos
                                        ? std::string_view{}
                                        : std::string_view(path).substr(0, slash + 1));
    } else {
      (void)platform::DeleteFile(fresh);
    }
  }
  return platform::SystemError(ENOENT);
}

// Looks a name up in a file held exclusively, adds it when it is new and
// adds flags to its done-flags; what changed is on the disk on return.
platform::Result<TrackingRecord> LookUp(File& file, std::uint32_t key, std::uint16_t flags) {
  std::int64_t position = 0;
  TrackingRecord stored{};
  for (;;) {
    const platform::Result<void> read = platform::ReadWholeRecord(file, stored);
    if (!read) {
      // The end of the file, or a torn record at it: not found.
      if (read.error().code == 0) break;
      return read.error();
    }
    ++position;
    if (stored.key.Get() != key) continue;
    // The number is where the record lies, whatever a damaged file says.
    stored.number = static_cast<std::uint32_t>(position);
    const auto marked = static_cast<std::uint16_t>(stored.doneFlags.Get() | flags);
    if (marked != stored.doneFlags.Get()) {
      stored.doneFlags = marked;
      if (platform::Result<void> moved =
              file.Seek((position - 1) * kRecordSize, platform::SeekFrom::Start);
          !moved) {
        return moved.error();
      }
      if (platform::Result<void> wrote = platform::WriteWholeRecord(file, stored); !wrote) {
        return wrote.error();
      }
      if (platform::Result<void> synced = file.Sync(); !synced) return synced.error();
    }
    return stored;
  }
  const platform::Result<std::int64_t> length = file.Length();
  if (!length) return length.error();
  // A new record goes where its number says; a torn record at the end (a
  // length that is not a multiple of 10) is overwritten, not followed.
  const std::int64_t number = *length / kRecordSize + 1;
  TrackingRecord added{};
  added.key = key;
  added.number = static_cast<std::uint32_t>(number);
  added.doneFlags = flags;
  if (platform::Result<void> moved =
          file.Seek((number - 1) * kRecordSize, platform::SeekFrom::Start);
      !moved) {
    return moved.error();
  }
  if (platform::Result<void> wrote = platform::WriteWholeRecord(file, added); !wrote) {
    return wrote.error();
  }
  if (platform::Result<void> synced = file.Sync(); !synced) return synced.error();
  return added;
}

}  // namespace

platform::Result<TrackingRecord> Toolbox::MarkTracking(std::string_view directory,
                                                       std::string_view name, std::uint16_t flags) {
  const std::string path = std::string(directory) + kTrackingFileName;
  platform::Result<File> file = OpenForLookup(path);
  if (!file) return file.error();
  platform::Result<TrackingRecord> record = LookUp(*file, Crc32OfName(name), flags);
  const platform::Result<void> closed = file->Close();
  if (record && !closed) return closed.error();
  return record;
}

TrackingRecord Toolbox::FindTracking(std::string_view directory, std::string_view name) {
  return MarkTracking(directory, name, 0).value_or(TrackingRecord{});
}

void Toolbox::UpdateTracking(std::string_view directory, const TrackingRecord& record) {
  if (record.number.Get() == 0) return;
  const std::string path = std::string(directory) + kTrackingFileName;
  platform::Result<File> file = OpenShared(path, "r+b", Share::DenyWrite);
  if (!file) return;
  const std::int64_t at = (static_cast<std::int64_t>(record.number.Get()) - 1) * kRecordSize;
  // Only a record that lies in the file, or the one right after it, is
  // written: a damaged number must not leave a hole of zeros.
  const platform::Result<std::int64_t> length = file->Length();
  if (!length || at > *length) return;
  if (file->Seek(at, platform::SeekFrom::Start) && platform::WriteWholeRecord(*file, record)) {
    (void)file->Sync();
  }
  (void)file->Close();
}

}  // namespace vyr::fileutil
