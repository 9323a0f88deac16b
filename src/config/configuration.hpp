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

#include "config/config_record.hpp"
#include "config/record_layouts.hpp"
#include "console/console_services.hpp"
#include "fileutil/toolbox.hpp"
#include "platform/file.hpp"

namespace vyr::config {

// The display name of a BBS package code; nothing for codes naming none.
std::optional<std::string> BbsDisplayName(int bbsType);

class Configuration {
 public:
  // Reads COMSPEC (the command processor, "CMD.EXE" when unset), upper-cased.
  // The console is where LoadConfiguration and the upgrade speak.
  explicit Configuration(console::ConsoleServices& console);
  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;

  // --- the main file -----------------------------------------------------
  // A new default configuration in the directory named by "VYR" (else the
  // current one). The new main file is created under a temporary name and
  // written whole before any old configuration file is deleted, so a
  // failure leaves the old configuration as it was; it then takes the old
  // main file's place in one rename, so that a complete "CONFIG.VYR" (old
  // or new) exists at every instant. On success the main
  // file is open at offset 0 and the in-memory header and record are the
  // new ones. False when the directory does not fit the record's fields or
  // the file cannot be written.
  bool CreateConfiguration();
  // Opens a configuration file (making the configuration directory current);
  // a missing record file is created with one default record, a missing or
  // empty "CONFIG.VYR" is never created (false).
  bool OpenConfigFile(ConfigFile code);
  void CloseConfigFile(ConfigFile code);
  // Reads header and main record from the open main file. A version other
  // than 10, or a file too short to hold header and record, prints its
  // message on standard output, closes the file, restores the cursor and
  // ends the program with exit code 1 through the exit handler. Returns
  // true when loaded; false when the handler returned instead of ending.
  bool LoadConfiguration();
  void SetUtilityDefaults();
  // Writes header and main record over the start of the open main file;
  // false when it is not open or the write fails.
  bool SaveConfiguration();
  // The configuration directory as "VYR" names it, with one trailing
  // backslash, or empty when "VYR" is not set; nothing is made current.
  static std::string ConfigDirectory();

  // --- record files --------------------------------------------------------
  bool ReadRecord(ConfigFile code, int number);
  bool WriteRecord(ConfigFile code, int number);
  bool AppendRecord(ConfigFile code, bool keep);
  // Saves header and main record (unless skipSave) and drops the deleted
  // records of every record file (bare names, current directory; the files
  // must be closed). A file is replaced only by its complete packed copy.
  void PackRecordFiles(bool skipSave);

  // --- upgrade of older layouts (versions 8 and 9) --------------------------
  void UpgradeConfiguration();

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
  bool Opened(int index, platform::Result<platform::File> opened);
  void EndProgram(int code);
  bool ReplaceWithCopy(const std::string& packed, const std::string& target);
  void PrintInRed(const std::string& text);
  void UpgradeFromVersion9();
  void UpgradeFromVersion8();
  bool FinishUpgrade();

  console::ConsoleServices& console_;
  // The configuration's own tools; their messages go where the program's
  // sink sends them (nowhere unless one is set).
  fileutil::Toolbox toolbox_;
  // 0 the main file, 1..9 the record files in packing order; each with the
  // error indicator the record operations answer with (set by any failed
  // transfer, cleared when the file is opened again).
  std::array<std::optional<platform::File>, 1 + kRecordFiles.size()> streams_;
  std::array<bool, 1 + kRecordFiles.size()> streamFailed_{};
  ExitHandler exitProgram_;
};

}  // namespace vyr::config
