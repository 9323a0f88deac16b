#pragma once
// Files opened the way the product opens them: the C library's modes with
// an explicit sharing mode that is enforced between processes and between
// opens within this process, as the original file systems do.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/date_time.hpp"
#include "platform/result.hpp"

namespace vyr::platform {

// Who else may open the file while this open holds it.
enum class Share {
  DenyNone,       // everybody may read and write
  DenyWrite,      // others may only read
  DenyReadWrite,  // nobody else may open it
};

enum class SeekFrom { Start, Current, End };

// An open file. Modes: "rb", "r+b", "w+b" (created, truncated), "rt", "w+t".
// Text mode reads CR LF as LF and writes LF as CR LF; positions are always
// byte offsets in the file. Movable, not copyable; closes on destruction.
class File {
 public:
  struct OpenOptions {
    Share share = Share::DenyNone;
    // Refuse to open (or create through) a symbolic link as the last name.
    bool noFollow = false;
  };

  // Opens a file; the Error holds the errno value (EINVAL for a mode the
  // product does not use, ENOENT for a drive that is not mapped, EACCES
  // for a sharing conflict or a read-only file opened for writing).
  static Result<File> Open(std::string_view path, std::string_view mode, OpenOptions options);
  static Result<File> Open(std::string_view path, std::string_view mode, Share share) {
    return Open(path, mode, OpenOptions{share, false});
  }

  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File();

  // Reads up to size bytes (text mode: after CR LF translation); the count
  // delivered, short only at end of file.
  Result<std::size_t> Read(void* buffer, std::size_t size);
  // Writes size bytes (text mode: LF written as CR LF); an Error when not
  // all of them could be written (ENOSPC for a full disk).
  Result<void> Write(const void* buffer, std::size_t size);
  Result<void> WriteText(std::string_view text) { return Write(text.data(), text.size()); }
  // Reads one line of at most maxChars characters (its line feed counted,
  // CR LF being one character in text mode), stopping after a line feed;
  // nothing at end of file, and nothing on a read error as well, which
  // ends the lines just as the end of the file does.
  std::optional<std::string> ReadLine(std::size_t maxChars);

  Result<void> Seek(std::int64_t offset, SeekFrom from);
  // The position; -1 when the file is not open.
  std::int64_t Tell() const;
  // The length, counting bytes still waiting to be written.
  Result<std::int64_t> Length() const;
  Result<void> Flush();
  // Cuts or extends the file to a length.
  Result<void> Truncate(std::int64_t length);

  Result<PackedDateTime> GetTimeStamp() const;
  Result<void> SetTimeStamp(PackedDateTime stamp);

  // Flushes and closes; an Error when a pending write failed.
  Result<void> Close();
  bool IsOpen() const;

 private:
  struct State;
  explicit File(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace vyr::platform
