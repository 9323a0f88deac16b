// Lookups and updates of "TRACKING.VYR". A lookup holds the file
// exclusively while it searches and appends, so that two processes never
// add the same name twice; an update only keeps other writers out.
//
// Sharing refusals are the normal case when several maintenance processes
// run at once: an open that another process's sharing mode refuses is
// tried again for a short while (kPatience) before the operation gives up
// as it does for a file that cannot be opened at all.

#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cerrno>
#include <chrono>
#include <optional>
#include <span>
#include <string_view>
#include <thread>
#include <vector>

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

// Where the first record of each key asked about lies (its number, from
// 1) and the done-flags it holds; number 0 for a key the file lacks.
struct Place {
  std::uint32_t number = 0;
  std::uint16_t flags = 0;
};

// The keys asked about, sorted, with a filter of their low 16 bits that
// turns away almost every other key with one test.
class WantedKeys {
 public:
  explicit WantedKeys(std::span<const std::uint32_t> keys) : keys_(keys.begin(), keys.end()) {
    std::sort(keys_.begin(), keys_.end());
    keys_.erase(std::unique(keys_.begin(), keys_.end()), keys_.end());
    places_.resize(keys_.size());
    for (const std::uint32_t key : keys_) filter_[key & 0xFFFF] = true;
  }
  // The place of a key asked about; nothing for another key.
  Place* Find(std::uint32_t key) {
    if (!filter_[key & 0xFFFF]) return nullptr;
    const auto found = std::lower_bound(keys_.begin(), keys_.end(), key);
    if (found == keys_.end() || *found != key) return nullptr;
    return &places_[static_cast<std::size_t>(found - keys_.begin())];
  }
  std::size_t Count() const { return keys_.size(); }

 private:
  std::vector<std::uint32_t> keys_;
  std::vector<Place> places_;
  std::bitset<0x10000> filter_;
};

// Reads the file from its start in large blocks and notes the first record
// of each key asked about, stopping once all are found. A torn record at
// the end is none.
platform::Result<void> Scan(File& file, WantedKeys& wanted) {
  if (platform::Result<void> moved = file.Seek(0, platform::SeekFrom::Start); !moved) return moved;
  constexpr std::size_t kBlockRecords = 6400;  // 64,000 bytes
  std::vector<std::uint8_t> block(kBlockRecords * kRecordSize);
  std::uint32_t number = 0;
  std::size_t left = wanted.Count();
  while (left > 0) {
    const platform::Result<std::size_t> got = file.Read(block.data(), block.size());
    if (!got) return got.error();
    const std::size_t records = *got / kRecordSize;
    for (std::size_t i = 0; i < records; ++i) {
      ++number;
      const std::uint8_t* record = block.data() + i * kRecordSize;
      const std::uint32_t key =
          platform::DecodeRecordPadded<platform::U32>(std::span<const std::uint8_t>(record, 4))
              .Get();
      Place* place = wanted.Find(key);
      if (place == nullptr || place->number != 0) continue;
      place->number = number;
      place->flags =
          platform::DecodeRecordPadded<platform::U16>(std::span<const std::uint8_t>(record + 8, 2))
              .Get();
      if (--left == 0) break;
    }
    if (*got < block.size()) break;  // the end of the file
  }
  return platform::Success();
}

// Looks names up in a file held exclusively, adds those that are new and
// adds flags to their done-flags; what changed is on the disk on return.
// One scan of the file answers every name; the changes are written as they
// come (new records one after the other, in one piece) and synced once.
TrackingMarks LookUp(File& file, std::span<const std::string_view> names, std::uint16_t flags) {
  TrackingMarks marks;
  std::vector<std::uint32_t> keys;
  keys.reserve(names.size());
  for (const std::string_view name : names) keys.push_back(Toolbox::Crc32OfName(name));
  WantedKeys wanted(keys);
  if (platform::Result<void> scanned = Scan(file, wanted); !scanned) {
    marks.error = scanned.error();
    return marks;
  }
  // The records, and from which of them on each waits to be put on the disk.
  std::vector<TrackingRecord> records;
  std::optional<std::size_t> firstWritten;
  platform::Result<void> written = platform::Success();
  const auto write = [&](std::int64_t number, const TrackingRecord& record) {
    if (!firstWritten) firstWritten = records.size();
    written = file.Seek((number - 1) * kRecordSize, platform::SeekFrom::Start);
    if (written) written = platform::WriteWholeRecord(file, record);
    return written.ok();
  };
  for (const std::uint32_t key : keys) {
    Place& place = *wanted.Find(key);
    TrackingRecord record{};
    record.key = key;
    if (place.number != 0) {
      // The number is where the record lies, whatever a damaged file says.
      record.number = place.number;
      record.doneFlags = static_cast<std::uint16_t>(place.flags | flags);
      if (record.doneFlags.Get() != place.flags && !write(place.number, record)) break;
    } else {
      const platform::Result<std::int64_t> length = file.Length();
      if (!length) {
        written = length.error();
        if (!firstWritten) firstWritten = records.size();
        break;
      }
      // A new record goes where its number says; a torn record at the end
      // (a length that is not a multiple of 10) is overwritten, not followed.
      const std::int64_t number = *length / kRecordSize + 1;
      record.number = static_cast<std::uint32_t>(number);
      record.doneFlags = flags;
      if (!write(number, record)) break;
    }
    place = {record.number.Get(), record.doneFlags.Get()};
    records.push_back(record);
  }
  if (written && firstWritten) written = file.Sync();
  if (!written) {
    // Only the records that needed no writing are sure.
    records.resize(*firstWritten);
    marks.error = written.error();
  }
  marks.records = std::move(records);
  return marks;
}

}  // namespace

TrackingMarks Toolbox::MarkTrackingNames(std::string_view directory,
                                         std::span<const std::string_view> names,
                                         std::uint16_t flags) {
  const std::string path = std::string(directory) + kTrackingFileName;
  platform::Result<File> file = OpenForLookup(path);
  if (!file) {
    TrackingMarks marks;
    marks.error = file.error();
    return marks;
  }
  TrackingMarks marks = LookUp(*file, names, flags);
  const platform::Result<void> closed = file->Close();
  if (!marks.error && !closed) {
    marks.records.clear();
    marks.error = closed.error();
  }
  return marks;
}

platform::Result<TrackingRecord> Toolbox::MarkTracking(std::string_view directory,
                                                       std::string_view name, std::uint16_t flags) {
  const std::string_view names[] = {name};
  TrackingMarks marks = MarkTrackingNames(directory, names, flags);
  if (marks.error) return *marks.error;
  return marks.records.front();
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
