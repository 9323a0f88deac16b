#include "platform/durable_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/path.hpp"

namespace vyr::platform {
namespace {

constexpr std::string_view kTemporaryEnd = ".$$$";

std::string DirectoryOf(const std::string& host) {
  const std::size_t slash = host.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host.substr(0, slash);
}

Result<void> SyncHostDirectory(const std::string& host) {
  const int fd = open(host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastSystemError();
  int synced;
  do {
    synced = fsync(fd);
  } while (synced != 0 && errno == EINTR);
  const int error = errno;
  close(fd);
  // Some file systems cannot sync a directory; their renames are as
  // durable as they can be made.
  if (synced != 0 && error != EINVAL && error != ENOTSUP) return SystemError(error);
  return Success();
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

Result<void> SyncDirectory(std::string_view directory) {
  const std::optional<std::string> host = ResolvePath(directory.empty() ? "." : directory);
  if (!host) return SystemError(ENOENT);
  return SyncHostDirectory(host->empty() ? std::string(".") : *host);
}

std::string TemporarySuffix() {
  static std::atomic<unsigned> counter{0};
  return "." + std::to_string(static_cast<long>(getpid())) + "." + std::to_string(++counter) +
         std::string(kTemporaryEnd);
}

bool IsTemporaryName(std::string_view name, std::string* base) {
  if (name.size() <= kTemporaryEnd.size() || !name.ends_with(kTemporaryEnd)) return false;
  std::string_view rest = name.substr(0, name.size() - kTemporaryEnd.size());
  // ".<count>" then ".<process id>"
  for (int part = 0; part < 2; ++part) {
    const std::size_t dot = rest.rfind('.');
    if (dot == std::string_view::npos || !AllDigits(rest.substr(dot + 1))) return false;
    rest = rest.substr(0, dot);
  }
  if (rest.empty()) return false;
  if (base != nullptr) *base = std::string(rest);
  return true;
}

struct ReplacementFile::State {
  std::string target;     // host path
  std::string temporary;  // host path
  std::optional<File> file;
  bool done = false;  // committed, kept or abandoned
};

ReplacementFile::ReplacementFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
ReplacementFile::ReplacementFile(ReplacementFile&&) noexcept = default;
ReplacementFile& ReplacementFile::operator=(ReplacementFile&& other) noexcept {
  if (this != &other) {
    Abandon();
    state_ = std::move(other.state_);
  }
  return *this;
}
ReplacementFile::~ReplacementFile() {
  Abandon();
}

Result<ReplacementFile> ReplacementFile::Begin(std::string_view target) {
  const std::optional<std::string> host = ResolvePath(target);
  if (!host) return SystemError(ENOENT);
  auto state = std::make_unique<State>();
  state->target = *host;
  // A name that exists (a leftover of a process with our number) is
  // passed over: the exclusive create never touches it.
  for (int attempt = 0; attempt < 100; ++attempt) {
    state->temporary = *host + TemporarySuffix();
    Result<File> file =
        File::OpenHostPath(state->temporary, "w+b",
                           {.share = Share::DenyReadWrite, .noFollow = true, .exclusive = true});
    if (file) {
      state->file.emplace(std::move(*file));
      // Written whole and synced before it is kept or renamed.
      state->file->SetWriteBehind(true);
      return ReplacementFile(std::move(state));
    }
    if (file.error().code != EEXIST) return file.error();
  }
  return SystemError(EEXIST);
}

File& ReplacementFile::file() {
  return *state_->file;
}
const std::string& ReplacementFile::TemporaryPath() const {
  return state_->temporary;
}
const std::string& ReplacementFile::TargetPath() const {
  return state_->target;
}

Result<void> ReplacementFile::Keep() {
  if (!state_ || state_->done || !state_->file) return SystemError(EBADF);
  Result<void> ok = state_->file->Sync();
  const Result<void> closed = state_->file->Close();
  state_->file.reset();
  if (ok && !closed) ok = closed;
  if (!ok) {
    Abandon();
    return ok;
  }
  // The new file takes the permissions (and owner, where allowed) of the
  // one it will replace, so that it is no more open to others.
  struct stat info {};
  if (stat(state_->target.c_str(), &info) == 0) {
    if (chown(state_->temporary.c_str(), info.st_uid, info.st_gid) != 0 && errno != EPERM) {
      // Keeping our own ownership is no harm; the mode below still applies.
    }
    (void)chmod(state_->temporary.c_str(), info.st_mode & 07777);
  }
  state_->done = true;
  return Success();
}

Result<void> ReplacementFile::Commit() {
  if (Result<void> kept = Keep(); !kept) return kept;
  if (rename(state_->temporary.c_str(), state_->target.c_str()) != 0) {
    const Error error = LastSystemError();
    (void)unlink(state_->temporary.c_str());
    return error;
  }
  // The new file is in place; only its name may not yet be on the disk.
  if (Result<void> synced = SyncHostDirectory(DirectoryOf(state_->target)); !synced) {
    return Error{synced.error().code,
                 "the new file is in place, but its directory could not be put on the disk: " +
                     synced.error().text};
  }
  return Success();
}

void ReplacementFile::Abandon() {
  if (!state_ || state_->done) return;
  state_->done = true;
  if (state_->file) {
    (void)state_->file->Close();
    state_->file.reset();
  }
  (void)unlink(state_->temporary.c_str());
}

Result<DirectoryLock> DirectoryLock::Take(std::string_view directory) {
  const std::optional<std::string> host = ResolvePath(directory.empty() ? "." : directory);
  if (!host) return SystemError(ENOENT);
  const int fd = open(host->empty() ? "." : host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastSystemError();
  // The lock belongs to this open of the directory: a second lock taken in
  // the same process is refused as well.
  int locked;
  do {
    locked = flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return Error{EBUSY, kInUseText};
    return SystemError(error);
  }
  return DirectoryLock(fd);
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}
DirectoryLock& DirectoryLock::operator=(DirectoryLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}
DirectoryLock::~DirectoryLock() {
  Release();
}
void DirectoryLock::Release() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

}  // namespace vyr::platform
