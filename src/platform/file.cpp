#include "platform/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/path.hpp"

namespace vyr::platform {
namespace {

constexpr std::size_t kBufferSize = 4096;

struct ModeFlags {
  bool read = false;
  bool write = false;
  bool create = false;  // create if missing, truncate if present
  bool text = false;
};

// "r", "w", then any of '+', 'b', 't'. Without 'b' the file is in text
// mode, the C library's default. Appending modes are not used by the product.
std::optional<ModeFlags> ParseMode(std::string_view mode) {
  if (mode.empty()) return std::nullopt;
  ModeFlags flags;
  if (mode[0] == 'r') {
    flags.read = true;
  } else if (mode[0] == 'w') {
    flags.write = flags.create = true;
  } else {
    return std::nullopt;
  }
  bool binary = false;
  bool text = false;
  for (const char c : mode.substr(1)) {
    if (c == '+') {
      flags.read = flags.write = true;
    } else if (c == 'b') {
      binary = true;
    } else if (c == 't') {
      text = true;
    } else {
      return std::nullopt;
    }
  }
  if (binary && text) return std::nullopt;
  flags.text = !binary;
  return flags;
}

// Sharing is kept with open-file-description locks on token bytes far
// beyond any real data, one byte per fact about an open. Each open holds
// shared locks on the facts true of it; shared locks never block one
// another, so an open first takes its own and only then looks for holders
// of facts it cannot live with. Two racing opens can then both fail, never
// both succeed. Description locks belong to the open, not the process, so
// two opens in one process see each other too.
enum Token : int { kHasRead, kHasWrite, kDeniesRead, kDeniesWrite };
constexpr off_t kTokenBase = std::numeric_limits<off_t>::max() - 16;

struct flock TokenLock(Token token, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kTokenBase + token;
  lock.l_len = 1;
  return lock;
}

// 0 when the open may go ahead, else EACCES. A file system without locks
// cannot keep sharing at all, and its files are then opened unshared.
int ClaimSharing(int fd, bool read, bool write, Share share) {
  struct Claim {
    bool held;
    Token mine;
    Token conflicting;
  };
  const bool denyRead = share == Share::DenyReadWrite;
  const bool denyWrite = share != Share::DenyNone;
  const Claim claims[] = {{read, kHasRead, kDeniesRead},
                          {write, kHasWrite, kDeniesWrite},
                          {denyRead, kDeniesRead, kHasRead},
                          {denyWrite, kDeniesWrite, kHasWrite}};
  for (const Claim& claim : claims) {
    if (!claim.held) continue;
    struct flock lock = TokenLock(claim.mine, F_RDLCK);
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
      return (errno == EAGAIN || errno == EACCES) ? EACCES : 0;
    }
  }
  for (const Claim& claim : claims) {
    if (!claim.held) continue;
    // Asking for an exclusive lock reports any other open's shared lock.
    struct flock probe = TokenLock(claim.conflicting, F_WRLCK);
    if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return 0;
    if (probe.l_type != F_UNLCK) return EACCES;
  }
  return 0;
}

}  // namespace

struct File::State {
  int fd = -1;
  bool readable = false;
  bool writable = false;
  bool text = false;
  std::int64_t position = 0;  // byte offset in the file of the next read or write
  // File bytes from readStart on; valid while no write has happened since.
  std::vector<char> readBuffer = std::vector<char>(kBufferSize);
  std::int64_t readStart = 0;
  std::size_t readLength = 0;
  // Bytes waiting to be written at writeStart; while any wait,
  // writeStart + writeBuffer.size() == position.
  std::vector<char> writeBuffer;
  std::int64_t writeStart = 0;
  // The errno value of a read that failed inside Peek, 0 if none.
  int readError = 0;

  Result<void> FlushWrites() {
    std::size_t done = 0;
    Result<void> ok;
    while (done < writeBuffer.size()) {
      const ssize_t count = pwrite(fd, writeBuffer.data() + done, writeBuffer.size() - done,
                                   static_cast<off_t>(writeStart) + static_cast<off_t>(done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        ok = SystemError(count < 0 ? errno : ENOSPC);
        // The position stays after what actually reached the file.
        position = writeStart + static_cast<std::int64_t>(done);
        break;
      }
      done += static_cast<std::size_t>(count);
    }
    writeBuffer.clear();
    writeStart = position;
    return ok;
  }

  // The byte at position + ahead (ahead 0 or 1), refilling the buffer from
  // the position when needed; -1 at end of file or on a read error.
  int Peek(std::size_t ahead) {
    const std::int64_t wanted = position + static_cast<std::int64_t>(ahead);
    if (wanted < readStart || wanted >= readStart + static_cast<std::int64_t>(readLength)) {
      ssize_t count;
      do {
        count = pread(fd, readBuffer.data(), readBuffer.size(), static_cast<off_t>(position));
      } while (count < 0 && errno == EINTR);
      readStart = position;
      readLength = count > 0 ? static_cast<std::size_t>(count) : 0;
      if (count < 0) readError = errno;
      if (wanted >= readStart + static_cast<std::int64_t>(readLength)) return -1;
    }
    return static_cast<unsigned char>(readBuffer[static_cast<std::size_t>(wanted - readStart)]);
  }
};

File::File(std::unique_ptr<State> state) : state_(std::move(state)) {}

File::File(File&& other) noexcept = default;

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) (void)Close();
    state_ = std::move(other.state_);
  }
  return *this;
}

File::~File() {
  if (IsOpen()) (void)Close();
}

Result<File> File::Open(std::string_view path, std::string_view mode, OpenOptions options) {
  const auto fail = [](int code) -> Result<File> { return SystemError(code); };
  const std::optional<ModeFlags> flags = ParseMode(mode);
  if (!flags) return fail(EINVAL);
  const std::optional<std::string> host = ResolvePath(path);
  if (!host) return fail(ENOENT);

  // Always with read access, even for "w": the sharing locks need it.
  int openFlags = O_CLOEXEC | (flags->write ? O_RDWR : O_RDONLY);
  if (options.noFollow) openFlags |= O_NOFOLLOW;
  // No O_TRUNC: the file may only be cut once the sharing check has passed.
  // Creating exclusively tells a new file (writable whatever the umask says)
  // from an existing read-only one. When that meets an existing name (another
  // creator came first, or a link to a missing file) a plain create follows.
  int fd = open(host->c_str(), openFlags);
  bool created = false;
  if (fd < 0 && errno == ENOENT && flags->create) {
    fd = open(host->c_str(), openFlags | O_CREAT | O_EXCL, 0666);
    created = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = open(host->c_str(), openFlags | O_CREAT, 0666);
  }
  if (fd < 0) return fail(errno);
  const auto close_and_fail = [&](int code) {
    close(fd);
    return fail(code);
  };

  struct stat info {};
  if (fstat(fd, &info) != 0) return close_and_fail(errno);
  if (S_ISDIR(info.st_mode)) return close_and_fail(EISDIR);
  // Read-only is the absence of every write bit, checked here because the
  // host lets a privileged user write such files anyway.
  if (flags->write && !created && (info.st_mode & 0222) == 0) return close_and_fail(EACCES);
  if (const int refused = ClaimSharing(fd, flags->read, flags->write, options.share)) {
    return close_and_fail(refused);
  }
  if (flags->create && !created && ftruncate(fd, 0) != 0) return close_and_fail(errno);

  auto state = std::make_unique<State>();
  state->fd = fd;
  state->readable = flags->read;
  state->writable = flags->write;
  state->text = flags->text;
  return File(std::move(state));
}

bool File::IsOpen() const {
  return state_ != nullptr && state_->fd >= 0;
}

Result<std::size_t> File::Read(void* buffer, std::size_t size) {
  if (!IsOpen() || !state_->readable) return SystemError(EBADF);
  State& s = *state_;
  if (Result<void> flushed = s.FlushWrites(); !flushed) return flushed.error();
  s.readError = 0;
  char* out = static_cast<char*>(buffer);
  std::size_t delivered = 0;
  while (delivered < size) {
    const int c = s.Peek(0);
    if (c < 0) break;
    if (!s.text) {
      const auto offset = static_cast<std::size_t>(s.position - s.readStart);
      const std::size_t count = std::min(s.readLength - offset, size - delivered);
      std::memcpy(out + delivered, s.readBuffer.data() + offset, count);
      delivered += count;
      s.position += static_cast<std::int64_t>(count);
    } else if (c == '\r' && s.Peek(1) == '\n') {
      out[delivered++] = '\n';
      s.position += 2;
    } else {
      // A carriage return not followed by a line feed is kept.
      out[delivered++] = static_cast<char>(c);
      s.position += 1;
    }
  }
  if (s.readError != 0) return SystemError(s.readError);
  return delivered;
}

std::optional<std::string> File::ReadLine(std::size_t maxChars) {
  std::string line;
  char c = 0;
  while (line.size() < maxChars && Read(&c, 1).value_or(0) == 1) {
    line += c;
    if (c == '\n') break;
  }
  if (line.empty()) return std::nullopt;
  return line;
}

Result<void> File::Write(const void* buffer, std::size_t size) {
  if (!IsOpen() || !state_->writable) return SystemError(EBADF);
  State& s = *state_;
  s.readLength = 0;  // the buffered bytes may be about to change
  if (s.writeBuffer.empty()) s.writeStart = s.position;
  const char* in = static_cast<const char*>(buffer);
  for (std::size_t i = 0; i < size; ++i) {
    if (s.text && in[i] == '\n') s.writeBuffer.push_back('\r');
    s.writeBuffer.push_back(in[i]);
    s.position = s.writeStart + static_cast<std::int64_t>(s.writeBuffer.size());
    if (s.writeBuffer.size() >= kBufferSize) {
      if (Result<void> flushed = s.FlushWrites(); !flushed) return flushed;
    }
  }
  return Success();
}

Result<void> File::Flush() {
  if (!IsOpen()) return SystemError(EBADF);
  return state_->FlushWrites();
}

Result<void> File::Seek(std::int64_t offset, SeekFrom from) {
  if (!IsOpen()) return SystemError(EBADF);
  State& s = *state_;
  if (Result<void> flushed = s.FlushWrites(); !flushed) return flushed;
  s.readLength = 0;
  std::int64_t origin = 0;
  if (from == SeekFrom::Current) origin = s.position;
  if (from == SeekFrom::End) {
    const Result<std::int64_t> length = Length();
    if (!length) return length.error();
    origin = *length;
  }
  if (offset > std::numeric_limits<std::int64_t>::max() - origin || origin + offset < 0) {
    return SystemError(EINVAL);
  }
  s.position = origin + offset;
  return Success();
}

std::int64_t File::Tell() const {
  return IsOpen() ? state_->position : -1;
}

Result<std::int64_t> File::Length() const {
  if (!IsOpen()) return SystemError(EBADF);
  struct stat info {};
  if (fstat(state_->fd, &info) != 0) return LastSystemError();
  const std::int64_t pendingEnd =
      state_->writeStart + static_cast<std::int64_t>(state_->writeBuffer.size());
  return std::max<std::int64_t>(info.st_size, state_->writeBuffer.empty() ? 0 : pendingEnd);
}

Result<void> File::Truncate(std::int64_t length) {
  if (!IsOpen() || !state_->writable) return SystemError(EBADF);
  State& s = *state_;
  if (Result<void> flushed = s.FlushWrites(); !flushed) return flushed;
  s.readLength = 0;
  if (length < 0) return SystemError(EINVAL);
  if (ftruncate(s.fd, static_cast<off_t>(length)) != 0) return LastSystemError();
  return Success();
}

Result<PackedDateTime> File::GetTimeStamp() const {
  if (!IsOpen()) return SystemError(EBADF);
  struct stat info {};
  if (fstat(state_->fd, &info) != 0) return LastSystemError();
  return PackHostTime(info.st_mtim.tv_sec);
}

Result<void> File::SetTimeStamp(PackedDateTime stamp) {
  if (!IsOpen()) return SystemError(EBADF);
  State& s = *state_;
  // Pending bytes go out first, or writing them later would move the stamp.
  if (Result<void> flushed = s.FlushWrites(); !flushed) return flushed;
  const Result<std::time_t> when = HostTimeOf(stamp);
  if (!when) return when.error();
  struct timespec times[2]{};
  times[0].tv_nsec = UTIME_OMIT;  // access time stays
  times[1].tv_sec = *when;
  if (futimens(s.fd, times) != 0) return LastSystemError();
  return Success();
}

Result<void> File::Close() {
  if (!IsOpen()) return SystemError(EBADF);
  State& s = *state_;
  Result<void> ok = s.FlushWrites();
  // Closing the descriptor releases the sharing locks with it.
  if (close(s.fd) != 0 && ok) ok = LastSystemError();
  s.fd = -1;
  return ok;
}

}  // namespace vyr::platform
