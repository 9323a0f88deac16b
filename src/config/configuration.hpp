#pragma once
// The one owner of the product's configuration: the header and main record
// of "CONFIG.VYR" in memory, one current-record buffer per record file, the
// area selection, and the open stream of every configuration file. Every
// other module reads settings from here and writes records only through the
// record operations below.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "config/config_record.hpp"
#include "config/record_layouts.hpp"
#include "fileutil/toolbox.hpp"
#include "platform/durable_files.hpp"
#include "platform/file.hpp"

namespace vyr::console {
class ConsoleServices;
}

namespace vyr::config {

class Configuration {
 public:
  // Reads COMSPEC (the command processor, "CMD.EXE" when unset), upper-cased.
  // The console is where LoadConfiguration and the upgrade speak.
  explicit Configuration(console::ConsoleServices& console);
  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;

  // --- holding the configuration ---------------------------------------------
  // Every process that rewrites the configuration's files holds its
  // directory for its whole run (one lock per configuration, taken by this
  // object alone), so that two never change them at once. Taking it makes
  // the directory current, finishes a change an earlier process left
  // unfinished (see change_journal.hpp) and removes the temporary files of
  // interrupted runs. An Error with EBUSY and "in use by another program"
  // when another process (or another object) holds it. The operations that
  // write take it themselves when the caller has not; a caller that reads
  // first and writes later takes it before it reads.
  platform::Result<void> Hold();
  void Release();
  bool IsHeld() const { return hold_.has_value(); }

  // --- the main file -----------------------------------------------------
  // A new default configuration in the directory named by "VYR" (else the
  // current one). The new main file is written whole beside the old one,
  // and one journaled change then puts it in place and deletes every other
  // configuration file, so that the directory holds the complete old or
  // the complete new configuration (an interrupted change is finished by
  // the next holder). On success the main file is open at offset 0 and the
  // in-memory header and record are the new ones. False when the directory
  // does not fit the record's fields or the files cannot be written; the
  // error line says whether anything was changed.
  bool CreateConfiguration();
  // Opens a configuration file (making the configuration directory current);
  // a missing record file is created with one default record (on the disk
  // once the file is closed), a missing or empty "CONFIG.VYR" is never
  // created (false). Only a file that does not
  // exist is created: any other failure of the open (a read error, no
  // permission, a symbolic link in the file's place, which is never
  // written through) is reported with its reason and returns false.
  // Opening a record file holds the configuration.
  bool OpenConfigFile(ConfigFile code);
  // Opens "CONFIG.VYR" for reading only (another process may still read it,
  // none write it meanwhile) and without holding the configuration, for a
  // program that only looks: a read-only configuration, or another user's,
  // can be loaded. The system's reason when it cannot be opened; an empty
  // file is refused too.
  platform::Result<void> OpenMainFileForReading();
  // Closes a file; a record file that was written is put on the disk
  // first (one its open made, with its directory entry). False (with an
  // error line) when that or a pending write failed.
  bool CloseConfigFile(ConfigFile code);
  // Reads header and main record from the open main file. A version other
  // than 10, or a file too short to hold header and record, prints its
  // message on standard output, closes the file, restores the cursor and
  // ends the program with exit code 1 through the exit handler. Returns
  // true when loaded; false when the handler returned instead of ending.
  bool LoadConfiguration();
  void SetUtilityDefaults();
  // Replaces the main file by one holding the header and main record from
  // memory (and whatever followed them), written beside it and put in
  // place on the disk; the main file is open on the new file afterwards.
  // False (with an error line) when it is not open or cannot be replaced,
  // the file then holding its old bytes.
  bool SaveConfiguration();
  // The configuration directory as "VYR" names it, with one trailing
  // backslash, or empty when "VYR" is not set; nothing is made current.
  static std::string ConfigDirectory();
  // A "VYR" that names a directory relative to the current one (no drive,
  // no leading separator) is made absolute, once, before anything makes
  // the configuration directory current: the library enters that
  // directory on every open, and a relative name would then be looked for
  // below itself. Programs call it first thing; "VYR" unset, empty or
  // absolute stays as it is.
  static void AnchorConfigDirectory();

  // --- record files --------------------------------------------------------
  bool ReadRecord(ConfigFile code, int number);
  // Reads the records of an open record file from record `first` on, as
  // ReadRecord numbers them, a large block at a time, and hands each whole
  // one to visit(number, definition bytes) until it returns false or the
  // file ends. The current-record buffer is left alone. False when the file
  // is not open or cannot be read (the stream's error indicator is set).
  using RecordVisitor = std::function<bool(int number, std::span<const std::uint8_t> definition)>;
  bool VisitRecords(ConfigFile code, int first, const RecordVisitor& visit);
  bool WriteRecord(ConfigFile code, int number);
  // Appends after the last whole record: stray bytes of a torn record at
  // the end of the file are written over, never left between records.
  bool AppendRecord(ConfigFile code, bool keep);
  // Saves header and main record (unless skipSave) and drops the deleted
  // records of every record file (bare names, current directory; the files
  // must be closed). A file is replaced only by its complete packed copy,
  // on the disk before the rename. A missing file is passed over; any
  // other failure is reported and packing ends: false.
  bool PackRecordFiles(bool skipSave);

  // --- upgrade of older layouts (versions 8 and 9) --------------------------
  // True when the configuration is of the current layout afterwards and
  // nothing the upgrade began is left unfinished.
  bool UpgradeConfiguration();

  // --- derived values and the area selection ------------------------------
  const std::string& BbsName() const { return bbsName; }
  const std::string& CommandProcessor() const { return commandProcessor; }
  // Areas outside 0..8191 are never selected; toggling one does nothing.
  int IsAreaSelected(int area) const;
  void ToggleArea(int area);
  // The check value over main record and header that changeChecksum holds
  // from the last load; a different value means the configuration changed.
  std::uint32_t ComputeChangeChecksum() const;
  // Records of a file as last counted (file areas without record 0).
  std::int32_t RecordCount(ConfigFile code) const;
  bool IsOpen(ConfigFile code) const;

  // Where the configuration's "! ..." error lines go (LogMessage).
  void SetMessageSink(fileutil::Toolbox::MessageSink sink) {
    toolbox_.SetMessageSink(std::move(sink));
  }
  // What ends the program where the configuration must end it (a main
  // file of another layout version or a damaged one), after the file is
  // closed and the cursor restored; it is given the exit code. By default
  // std::exit. A program may first show what the library left on its
  // console and then end; a handler that returns (a test's) makes the
  // refusing operation return false instead.
  using ExitHandler = std::function<void(int exitCode)>;
  void SetExitHandler(ExitHandler handler) { exitProgram_ = std::move(handler); }

  // Members in the order of the product's object; the streams follow.
  std::uint32_t changeChecksum = 0;
  std::array<std::int32_t, kRecordFiles.size()> recordCount{};
  ConfigRecord mainRecord{};
  ConfigHeader header{};
  EnforceRecord enforceRecord{};
  ListRecord listRecord{};
  DatedArchiveRecord datedArchiveRecord{};
  LogFileRecord logFileRecord{};
  FileAreaRecord fileAreaRecord{};
  MsgAreaRecord msgAreaRecord{};
  BulletinRecord bulletinRecord{};
  UserMessageRecord userMessageRecord{};
  MaintRecord maintRecord{};
  // The second part of the current list, bulletin and user-message record.
  AreaSelection areaSelection{};
  std::array<std::uint16_t, 16> bitMasks{};
  // The configuration file opened or created last. The texts below are
  // held whole, with no fixed room: a long "VYR" or COMSPEC is never cut.
  std::string filePath;
  std::string bbsName;  // display name of the configured BBS package
  std::string commandProcessor;

 private:
  // The configuration directory ("VYR" with one trailing backslash, made
  // current), or empty when "VYR" is not set.
  std::string EnterConfigDirectory(bool upperCase);
  std::span<std::uint8_t> DefinitionBytes(ConfigFile code);
  bool IsDeleted(ConfigFile code);
  // The current-record buffer of a record type.
  ListRecord& CurrentRecord(std::type_identity<ListRecord>) { return listRecord; }
  DatedArchiveRecord& CurrentRecord(std::type_identity<DatedArchiveRecord>) {
    return datedArchiveRecord;
  }
  EnforceRecord& CurrentRecord(std::type_identity<EnforceRecord>) { return enforceRecord; }
  LogFileRecord& CurrentRecord(std::type_identity<LogFileRecord>) { return logFileRecord; }
  FileAreaRecord& CurrentRecord(std::type_identity<FileAreaRecord>) { return fileAreaRecord; }
  BulletinRecord& CurrentRecord(std::type_identity<BulletinRecord>) { return bulletinRecord; }
  UserMessageRecord& CurrentRecord(std::type_identity<UserMessageRecord>) {
    return userMessageRecord;
  }
  MsgAreaRecord& CurrentRecord(std::type_identity<MsgAreaRecord>) { return msgAreaRecord; }
  MaintRecord& CurrentRecord(std::type_identity<MaintRecord>) { return maintRecord; }
  void ResetRecord(ConfigFile code);
  void SetBbsName();
  bool TransferRecord(ConfigFile code, int number, bool write);
  static bool CopyLiveRecords(const RecordFileInfo& info, platform::File& source,
                              platform::File& packed, std::vector<std::uint8_t>& block,
                              platform::Error& trouble);
  bool Opened(int index, platform::Result<platform::File> opened);
  void EndProgram(int code);
  void PrintInRed(const std::string& text);
  bool EnsureHeld();
  void RemoveLeftovers();
  bool UpgradeFromVersion9();
  bool UpgradeFromVersion8();
  bool UpgradedMainFile(platform::ReplacementFile& file);

  console::ConsoleServices& console_;
  // The configuration's own tools; their messages go where the program's
  // sink sends them (nowhere unless one is set).
  fileutil::Toolbox toolbox_;
  // 0 the main file, 1..9 the record files in packing order; each with the
  // error indicator the record operations answer with (set by any failed
  // transfer, cleared when the file is opened again).
  std::array<std::optional<platform::File>, 1 + kRecordFiles.size()> streams_;
  std::array<bool, 1 + kRecordFiles.size()> streamFailed_{};
  // Streams written since they were opened: they are synced when closed.
  std::array<bool, 1 + kRecordFiles.size()> streamWritten_{};
  // Streams of files their open made: the directory is synced when closed.
  std::array<bool, 1 + kRecordFiles.size()> streamCreated_{};
  // The name the main file was opened or created by.
  std::string mainFilePath_;
  std::optional<platform::DirectoryLock> hold_;
  ExitHandler exitProgram_;
};

}  // namespace vyr::config
