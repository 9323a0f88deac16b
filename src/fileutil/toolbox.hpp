#pragma once
// The product's general-purpose utility object: the bit and message
// services the other modules use, the file operations of the maintenance
// modules, the archive tests, the tracking file, and the conversions of
// clock and file time stamps with the CRC-32 check values.
//
// Where the definitions live: toolbox.cpp (messages, bits, files, switches),
// time_stamps.cpp and check_values.cpp (day and second counts, CRC-32),
// archive_types.cpp (archive codes and content tests), tracking_file.cpp.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "fileutil/archive_types.hpp"
#include "fileutil/tracking_file.hpp"
#include "platform/file.hpp"
#include "platform/string_tools.hpp"

namespace vyr::fileutil {

class Toolbox {
 public:
  // Where LogMessage sends a message. By default it goes nowhere: the
  // product's modules report through LogMessage and the program decides
  // whether anybody listens (a log file, the status screen, vyrutil's
  // standard error). Level -1 marks an error.
  using MessageSink = std::function<void(std::string_view text, int level)>;

  // The message text keeps at most this many characters; longer messages are cut.
  static constexpr std::size_t kMessageRoom = 100;

  explicit Toolbox(MessageSink sink = {}) : sink_(std::move(sink)) {}

  // --- messages and counts ---------------------------------------------
  void SetMessageSink(MessageSink sink) { sink_ = std::move(sink); }
  // Hands the text to the sink, if there is one; the error count stays.
  void LogMessage(std::string_view text, int level);
  // The last message an operation formatted before handing it on.
  const std::string& MessageText() const { return messageText_; }
  // Failed operations so far (failed copies count); the status screen shows it.
  std::int32_t ErrorCount() const { return errorCount_; }
  void CountError() { ++errorCount_; }

  // --- bits: one-bit masks on integers ---------------------------------
  static bool HasBit(std::uint32_t value, std::uint32_t mask) { return (value ^ mask) < value; }
  template <typename T>
  static void ToggleBits(T& value, T mask) {
    value = static_cast<T>(value ^ mask);
  }
  template <typename T>
  static void SetBits(T& value, T mask) {
    value = static_cast<T>(value | mask);
  }
  // Clears the mask's bit when it is set (value XOR mask is then the
  // smaller). Compared as unsigned, so that the sign bit of a signed value
  // is a bit like any other.
  template <typename T>
  static void ClearBits(T& value, T mask) {
    using Bits = std::make_unsigned_t<T>;
    const auto cleared = static_cast<Bits>(static_cast<Bits>(value) ^ static_cast<Bits>(mask));
    if (cleared < static_cast<Bits>(value)) value = static_cast<T>(cleared);
  }

  // --- file operations ----------------------------------------------------
  // Copies a file with its last-write date and time. The target is written
  // beside its final name and put in place only when it is complete, so a
  // failure at any point leaves an existing target as it was. Failures are
  // reported through LogMessage and counted.
  bool CopyFile(std::string_view source, std::string_view target);
  // For every file spec in a list file (blank lines and ';' lines skipped):
  // mode 0 copies each matching file into the current directory, mode 1
  // deletes the files of those names from the current directory.
  void ApplyFileList(std::string_view listPath, int mode);
  // Deletes every ordinary file matching the pattern, read-only ones included.
  void DeleteMatching(std::string_view spec);
  // Empties the current directory and removes its subdirectories, except
  // hidden and system files (and the directories that hold them).
  void DeleteTree();
  // Makes the path's drive and directory current; a path without a drive
  // letter does nothing.
  void ChangeToDirectory(std::string_view path);
  // True when the drive of the path (or the current drive) has more than
  // `needed` bytes free.
  static bool HasFreeSpace(std::int32_t needed, std::string_view path);
  // True when the name's base name and extension (".VYR" when it has none)
  // contain the name of one of the product's own files.
  static bool IsProductFile(std::string_view name);
  // Whether a command line selects `number` with a switch such as
  // LISTS[1,3,5-9]: 1 selected (also: no arguments, or number <= 0 with the
  // switch present), 0 not selected (or no such switch), -1 the switch
  // without a list. `arguments` starts with the program name; the
  // arguments are upper-cased in place up to the one with the switch.
  static int SwitchSelects(std::span<std::string> arguments, std::string_view switchWord,
                           std::int32_t number);

  // --- time stamps (packed file date and time: date word high, time word low)
  // Today's day number, 1 January 1970 = 1.
  static std::uint32_t CurrentDayNumber();
  // CurrentDayNumber() x 86400 plus the time of day.
  static std::uint32_t CurrentSeconds();
  // The packed date's day number, 1 January 1970 = 0 (one less than
  // CurrentDayNumber gives for the same date).
  static std::uint32_t FileDayNumber(std::uint32_t packed);
  // FileDayNumber() x 86400 plus the packed time of day.
  static std::uint32_t FileTimeSeconds(std::uint32_t packed);
  // The packed date and time of a count of seconds as FileTimeSeconds counts them.
  static std::uint32_t SecondsToFileTime(std::uint32_t seconds);

  // --- check values (CRC-32, reflected polynomial 0xEDB88320) -------------
  static std::uint32_t Crc32OfText(std::string_view text);
  static std::uint32_t Crc32OfName(std::string_view text);
  static std::uint32_t RawCrcOfUpperName(std::string_view text);
  // Of a lower-cased copy of the text; only its first 83 characters count.
  static std::uint32_t RawCrcOfLowerName(std::string_view text);
  // With a shift that copies the register's sign bit into its top byte.
  static std::uint32_t RawCrcOfBlock(std::span<const std::uint8_t> bytes);
  // Of the file's bytes from the offset to its end; 0 for no file. The file
  // is left at offset 0.
  static std::uint32_t RawCrcOfStream(platform::File* file, std::int64_t offset);

  // --- archive types and tests (archive_types.hpp) ------------------------
  // The code of the name's extension, compared without regard to case.
  static ArchiveType ArchiveTypeOfName(std::string_view name);
  // Gives the path the extension of a code 0..9; any other code leaves it.
  static void SetArchiveExtension(std::string& path, int type);
  // The name (at most 80 characters) cut at its first '.', with the
  // extension of a code 0..9 as far as the 80 characters allow.
  static std::string ArchiveFileName(std::string_view name, int type);
  // The content tests answer false for a file that cannot be opened.
  // Whether the archive carries an authenticity stamp (ARJ, ZIP, RAR).
  static bool IsSecuredArchive(std::string_view path);
  // Whether a path containing ".ARJ" or ".RAR" is one volume of a set.
  static bool IsMultiVolume(std::string_view path);
  // Whether a program file holds an archive behind a self-extracting stub.
  static bool IsSelfExtracting(std::string_view path);

  // --- tracking file (tracking_file.hpp) ----------------------------------
  // `directory` is the configuration directory, ending with a backslash.
  // The record of a name (compared without regard to case), added with
  // no flags when it is new; number 0 when the file could not be opened.
  static TrackingRecord FindTracking(std::string_view directory, std::string_view name);
  // Writes a record back at its number; number 0 writes nothing.
  static void UpdateTracking(std::string_view directory, const TrackingRecord& record);
  // The lookup and the update as one step: the record of a name (added
  // when new) with `flags` added to its done-flags, read, changed and
  // written while the file is held exclusively, so that processes setting
  // different flags on one name at once lose none. Every write is on the
  // disk before the file is let go. An Error with the reason when the
  // file cannot be opened, created, read or written.
  static platform::Result<TrackingRecord> MarkTracking(std::string_view directory,
                                                       std::string_view name, std::uint16_t flags);
  // MarkTracking for several names in one hold of the file: the file is
  // read once for all of them, and what they change is written and put on
  // the disk once. The records come in the order of the names (a name given
  // twice finds the record the first one found or added); a failure ends
  // them: the records before it are done and on the disk, the failing one
  // and those after it not.
  static TrackingMarks MarkTrackingNames(std::string_view directory,
                                         std::span<const std::string_view> names,
                                         std::uint16_t flags);

  platform::StringTools strings;

 private:
  // Keeps the message (cut to kMessageRoom), hands it on as an error and counts it.
  void ReportFailure(std::string message);

  std::string messageText_;
  std::int32_t errorCount_ = 0;
  MessageSink sink_;
};

}  // namespace vyr::fileutil
