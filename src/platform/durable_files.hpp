#pragma once
// Writing files so that they are never lost: a new version of a file is
// written beside it under a name no other process uses, put on the disk,
// and only then renamed into the file's place, the directory being put on
// the disk last; and one lock per directory for every process that
// rewrites the files in it.

#include <memory>
#include <string>
#include <string_view>

#include "platform/file.hpp"
#include "platform/result.hpp"

namespace vyr::platform {

// Has the system put a directory's entries (new names, renames, deletions)
// on the disk. The path is in the product's form.
Result<void> SyncDirectory(std::string_view directory);

// The suffix of the temporary names this process gives the files it
// writes beside others: ".<process id>.<count>.$$$". A name carrying such a
// suffix whose writer is gone is a leftover of an interrupted run.
std::string TemporarySuffix();
// True when a name ends in a temporary suffix (of any process); `base`
// receives the name without it.
bool IsTemporaryName(std::string_view name, std::string* base = nullptr);

// A new version of a file. Begin creates the temporary file beside the
// target (exclusively and never through a symbolic link); Commit puts it in
// the target's place in one rename after its bytes are on the disk, with
// the target's permissions. A replacement neither committed nor kept is
// removed when it goes out of scope, leaving the target as it was.
class ReplacementFile {
 public:
  static Result<ReplacementFile> Begin(std::string_view target);

  ReplacementFile(ReplacementFile&&) noexcept;
  ReplacementFile& operator=(ReplacementFile&&) noexcept;
  ~ReplacementFile();

  File& file();
  // Host path of the temporary file.
  const std::string& TemporaryPath() const;
  const std::string& TargetPath() const;

  // Syncs and closes the temporary file, then renames it over the target
  // and syncs the directory. On failure the temporary file is removed and
  // the target holds its old bytes.
  Result<void> Commit();
  // Syncs and closes the temporary file and keeps it under its temporary
  // name, for a caller that renames it later (a change made of several
  // renames, recorded in a journal first).
  Result<void> Keep();
  // Removes the temporary file.
  void Abandon();

 private:
  struct State;
  explicit ReplacementFile(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

// An exclusive lock on a directory, held by this open until it is released
// or destroyed. Another process (or another lock in this one) asking for it
// meanwhile is refused at once with EBUSY, "in use by another program".
class DirectoryLock {
 public:
  static Result<DirectoryLock> Take(std::string_view directory);

  DirectoryLock(DirectoryLock&&) noexcept;
  DirectoryLock& operator=(DirectoryLock&&) noexcept;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

  void Release();

 private:
  explicit DirectoryLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The text of a lock refused because another process holds it.
inline constexpr const char* kInUseText = "in use by another program";

}  // namespace vyr::platform
