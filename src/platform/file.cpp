#include "platform/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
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

// Packed stamps hold the years 1980 to 2107; times outside are clamped to
// the first or last moment the stamp can hold.
PackedDateTime Pack(const std::tm& local) {
  const int year = local.tm_year + 1900;
  if (year < 1980) return {0x0021, 0x0000};  // 1 January 1980 00:00:00
  if (year > 2107) return {0xFF9F, 0xBF7D};  // 31 December 2107 23:59:58
  PackedDateTime packed;
  packed.date =
      static_cast<std::uint16_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  packed.time =
      static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return packed;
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
  int lastError = 0;

  bool Fail(int error) {
    lastError = error;
    return false;
  }

  bool FlushWrites() {
    std::size_t done = 0;
    bool ok = true;
    while (done < writeBuffer.size()) {
      const ssize_t count = pwrite(fd, writeBuffer.data() + done, writeBuffer.size() - done,
                                   static_cast<off_t>(writeStart) + static_cast<off_t>(done));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) {
        ok = Fail(count < 0 ? errno : ENOSPC);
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
      if (count < 0) Fail(errno);
      if (wanted >= readStart + static_cast<std::int64_t>(readLength)) return -1;
    }
    return static_cast<unsigned char>(readBuffer[static_cast<std::size_t>(wanted - readStart)]);
  }
};

File::File(State* state) : state_(state) {}

File::File(File&& other) noexcept : state_(other.state_) {
  other.state_ = nullptr;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (IsOpen()) Close();
    delete state_;
    state_ = other.state_;
    other.state_ = nullptr;
  }
  return *this;
}

File::~File() {
  if (IsOpen()) Close();
  delete state_;
}

std::optional<File> File::Open(std::string_view path, std::string_view mode, OpenOptions options,
                               int* error) {
  const auto fail = [error](int code) -> std::optional<File> {
    if (error != nullptr) *error = code;
    return std::nullopt;
  };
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

  State* state = new State;
  state->fd = fd;
  state->readable = flags->read;
  state->writable = flags->write;
  state->text = flags->text;
  return File(state);
}

bool File::IsOpen() const {
  return state_ != nullptr && state_->fd >= 0;
}

int File::LastError() const {
  return state_ != nullptr ? state_->lastError : EBADF;
}

std::size_t File::Read(void* buffer, std::size_t size) {
  if (!IsOpen()) return 0;
  State& s = *state_;
  if (!s.readable) {
    s.Fail(EBADF);
    return 0;
  }
  if (!s.FlushWrites()) return 0;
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
  return delivered;
}

std::optional<std::string> File::ReadLine(std::size_t maxChars) {
  std::string line;
  char c = 0;
  while (line.size() < maxChars && Read(&c, 1) == 1) {
    line += c;
    if (c == '\n') break;
  }
  if (line.empty()) return std::nullopt;
  return line;
}

std::size_t File::Write(const void* buffer, std::size_t size) {
  if (!IsOpen()) return 0;
  State& s = *state_;
  if (!s.writable) {
    s.Fail(EBADF);
    return 0;
  }
  s.readLength = 0;  // the buffered bytes may be about to change
  if (s.writeBuffer.empty()) s.writeStart = s.position;
  const char* in = static_cast<const char*>(buffer);
  // Source bytes of this call still waiting in the buffer; if flushing it
  // fails they are lost and not counted as written.
  std::size_t waiting = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (s.text && in[i] == '\n') s.writeBuffer.push_back('\r');
    s.writeBuffer.push_back(in[i]);
    ++waiting;
    s.position = s.writeStart + static_cast<std::int64_t>(s.writeBuffer.size());
    if (s.writeBuffer.size() >= kBufferSize) {
      if (!s.FlushWrites()) return i + 1 - waiting;
      waiting = 0;
    }
  }
  return size;
}

bool File::Flush() {
  return IsOpen() && state_->FlushWrites();
}

bool File::Seek(std::int64_t offset, SeekFrom from) {
  if (!IsOpen()) return false;
  State& s = *state_;
  if (!s.FlushWrites()) return false;
  s.readLength = 0;
  std::int64_t origin = 0;
  if (from == SeekFrom::Current) origin = s.position;
  if (from == SeekFrom::End) origin = Length();
  if (origin < 0) return false;
  if (offset > std::numeric_limits<std::int64_t>::max() - origin || origin + offset < 0) {
    return s.Fail(EINVAL);
  }
  s.position = origin + offset;
  return true;
}

std::int64_t File::Tell() const {
  return IsOpen() ? state_->position : -1;
}

std::int64_t File::Length() const {
  if (!IsOpen()) return -1;
  struct stat info {};
  if (fstat(state_->fd, &info) != 0) {
    state_->Fail(errno);
    return -1;
  }
  const std::int64_t pendingEnd =
      state_->writeStart + static_cast<std::int64_t>(state_->writeBuffer.size());
  return std::max<std::int64_t>(info.st_size, state_->writeBuffer.empty() ? 0 : pendingEnd);
}

bool File::Truncate(std::int64_t length) {
  if (!IsOpen()) return false;
  State& s = *state_;
  if (!s.writable) return s.Fail(EBADF);
  if (!s.FlushWrites()) return false;
  s.readLength = 0;
  if (length < 0) return s.Fail(EINVAL);
  if (ftruncate(s.fd, static_cast<off_t>(length)) != 0) return s.Fail(errno);
  return true;
}

std::optional<PackedDateTime> File::GetTimeStamp() const {
  if (!IsOpen()) return std::nullopt;
  struct stat info {};
  if (fstat(state_->fd, &info) != 0) {
    state_->Fail(errno);
    return std::nullopt;
  }
  std::tm local{};
  if (localtime_r(&info.st_mtim.tv_sec, &local) == nullptr) return std::nullopt;
  return Pack(local);
}

bool File::SetTimeStamp(PackedDateTime stamp) {
  if (!IsOpen()) return false;
  State& s = *state_;
  // Pending bytes go out first, or writing them later would move the stamp.
  if (!s.FlushWrites()) return false;
  std::tm local{};
  local.tm_year = (stamp.date >> 9) + 80;
  local.tm_mon = ((stamp.date >> 5) & 0x0F) - 1;
  local.tm_mday = stamp.date & 0x1F;
  local.tm_hour = stamp.time >> 11;
  local.tm_min = (stamp.time >> 5) & 0x3F;
  local.tm_sec = (stamp.time & 0x1F) * 2;
  local.tm_isdst = -1;  // the zone's rules decide whether summer time applies
  if (local.tm_mon < 0 || local.tm_mon > 11 || local.tm_mday < 1 || local.tm_hour > 23 ||
      local.tm_min > 59 || local.tm_sec > 59) {
    return s.Fail(EINVAL);
  }
  std::tm normalised = local;
  const std::time_t when = std::mktime(&normalised);
  // A day the month does not have (30 February) is refused, not rolled over.
  if (when == static_cast<std::time_t>(-1) || normalised.tm_mday != local.tm_mday ||
      normalised.tm_mon != local.tm_mon) {
    return s.Fail(EINVAL);
  }
  struct timespec times[2]{};
  times[0].tv_nsec = UTIME_OMIT;  // access time stays
  times[1].tv_sec = when;
  if (futimens(s.fd, times) != 0) return s.Fail(errno);
  return true;
}

bool File::Close() {
  if (!IsOpen()) return false;
  State& s = *state_;
  bool ok = s.FlushWrites();
  // Closing the descriptor releases the sharing locks with it.
  if (close(s.fd) != 0) ok = s.Fail(errno);
  s.fd = -1;
  return ok;
}

}  // namespace vyr::platform
