// The record files in the editor: the list of a file's records, the record
// screen opened from it with the save question when it is left, new
// records, deleted marks, and the import of the BBS's areas offered when
// they changed since the last one.

#include <cstring>
#include <vector>

#include "bbsimport/bbs_info.hpp"
#include "bbsimport/import_drivers.hpp"
#include "console/console_services.hpp"
#include "console/screen_kit.hpp"
#include "editor/config_editor.hpp"
#include "editor/record_lists.hpp"
#include "editor/saved_screen.hpp"
#include "editor/status_screen.hpp"
#include "platform/file.hpp"

namespace vyr::editor {
namespace {

using config::ConfigFile;

std::string WithNumber(std::string_view title, int number) {
  std::string text(title);
  if (const std::size_t at = text.find("%d"); at != std::string::npos) {
    text.replace(at, 2, std::to_string(number));
  }
  return text;
}

}  // namespace

std::span<std::uint8_t> ConfigEditor::CurrentRecord(ConfigFile code) {
  config::Configuration& c = configuration_;
  switch (code) {
    case ConfigFile::ListsFile:
      return platform::RecordBytes(c.listRecord);
    case ConfigFile::DatedArchivesFile:
      return platform::RecordBytes(c.datedArchiveRecord);
    case ConfigFile::EnforceFile:
      return platform::RecordBytes(c.enforceRecord);
    case ConfigFile::LogsFile:
      return platform::RecordBytes(c.logFileRecord);
    case ConfigFile::FileAreasFile:
      return platform::RecordBytes(c.fileAreaRecord);
    case ConfigFile::BulletinsFile:
      return platform::RecordBytes(c.bulletinRecord);
    case ConfigFile::UserMessagesFile:
      return platform::RecordBytes(c.userMessageRecord);
    case ConfigFile::MsgAreasFile:
      return platform::RecordBytes(c.msgAreaRecord);
    case ConfigFile::MaintFile:
      return platform::RecordBytes(c.maintRecord);
    case ConfigFile::MainFile:
      break;
  }
  return {};
}

bool ConfigEditor::OpenRecordFile(ConfigFile code) {
  const config::RecordFileInfo& info = *config::FindRecordFile(code);
  const std::string path = config::Configuration::ConfigDirectory() + std::string(info.fileName);
  // A file cut inside a record (or holding stray bytes after its last one)
  // is damaged: opening it for the editor would write a new record over
  // those bytes, so it is left for the operator to look at.
  if (platform::Result<platform::File> file =
          platform::File::Open(path, "rb", platform::Share::DenyNone)) {
    const platform::Result<std::int64_t> length = file->Length();
    const auto size = static_cast<std::int64_t>(info.RecordSize());
    if (length && *length % size != 0) {
      Notice(std::string(info.fileName) + " is damaged (" + std::to_string(*length) +
             " bytes, not whole records of " + std::to_string(size) + "); it is left as it is");
      return false;
    }
  }
  if (configuration_.OpenConfigFile(code)) return true;
  Notice("Unable to open " + std::string(info.fileName) +
         (errors_.empty() ? std::string() : ": " + errors_.back()));
  return false;
}

void ConfigEditor::CloseRecordFile(ConfigFile code) {
  if (!configuration_.IsOpen(code)) return;
  if (!configuration_.CloseConfigFile(code)) {
    Notice("Writing " + std::string(config::FindRecordFile(code)->fileName) + " failed" +
           (errors_.empty() ? std::string() : ": " + errors_.back()));
  }
}

bool ConfigEditor::CommitRecord(ConfigFile code, int number) {
  // The record file keeps what is written in a buffer until it is closed,
  // which puts it on the disk: a record saved in the editor is there at
  // once, whatever ends the program later.
  return configuration_.WriteRecord(code, number) && configuration_.CloseConfigFile(code) &&
         configuration_.OpenConfigFile(code);
}

bool ConfigEditor::ToggleDeleted(ConfigFile code, int number) {
  if (!configuration_.ReadRecord(code, number)) return false;
  const std::span<std::uint8_t> record = CurrentRecord(code);
  const auto deleted = config::FindField(*config::FindRecordFile(code)->catalogue, "deleted");
  const bool marking = config::ReadInteger(*deleted, record) == 0;
  // Marking asks first; taking the mark back does not.
  if (marking && kit_.Confirm(console::ConfirmKind::ConfirmDelete) != 1) return false;
  config::WriteInteger(*deleted, record, marking ? 1 : 0);
  if (!CommitRecord(code, number)) {
    Notice("Unable to write record " + std::to_string(number));
    return false;
  }
  if (marking) recordDeleted_ = true;
  return true;
}

void ConfigEditor::RunRecordList(int screenNumber) {
  const RecordScreen* screen = FindRecordScreen(screenNumber);
  if (screen == nullptr || screen->record != ScreenRecord::RecordFile) return;
  if (screen->file == ConfigFile::FileAreasFile) {
    RunFileAreaList(*screen);
    return;
  }
  const ConfigFile code = screen->file;
  if (!OpenRecordFile(code)) return;
  SavedScreen saved(console_);
  int highlighted = 1;
  for (;;) {
    // Made again after every record screen: texts and count may have changed.
    const int count = configuration_.RecordCount(code);
    std::vector<RecordLine> lines;
    const auto deleted = config::FindField(*config::FindRecordFile(code)->catalogue, "deleted");
    for (int n = 1; n <= count; ++n) {
      if (!configuration_.ReadRecord(code, n)) {
        lines.push_back({"(cannot be read)", false});
        continue;
      }
      lines.push_back({RecordListText(configuration_, code),
                       config::ReadInteger(*deleted, CurrentRecord(code)) != 0});
    }
    RecordsBox box(kit_, configuration_.areaSelection, std::move(lines),
                   [this, code](int n) { return ToggleDeleted(code, n); });
    ListHead head = box.Items();
    const std::int32_t chosen = box.Run(head.get(), screen->listTitle, 50, highlighted);
    box.FreeList(head);
    if (chosen < 1) break;
    highlighted = chosen;
    if (chosen == count + 1) {
      // A new record is written at once with the defaults; it stays only
      // when its screen is left with a yes to the save question.
      if (!configuration_.AppendRecord(code, false) || !configuration_.CloseConfigFile(code) ||
          !configuration_.OpenConfigFile(code)) {
        Notice("Unable to add a record to " + std::string(config::FindRecordFile(code)->fileName));
        continue;
      }
      EditStoredRecord(*screen, chosen, WithNumber(screen->title, chosen), true);
    } else {
      EditStoredRecord(*screen, chosen, WithNumber(screen->title, chosen), false);
    }
  }
  CloseRecordFile(code);
}

void ConfigEditor::RunFileAreaList(const RecordScreen& screen) {
  OfferImport(true);
  if (!OpenRecordFile(ConfigFile::FileAreasFile)) return;
  SavedScreen saved(console_);
  int highlighted = 1;
  for (;;) {
    FileAreasBox box(kit_, configuration_);
    ListHead head = box.Items();
    const std::int32_t chosen = box.Run(head.get(), screen.listTitle, 50, highlighted);
    box.FreeList(head);
    if (chosen < 1) break;
    highlighted = chosen;
    // Item 1 is record 0, the defaults new areas start from.
    const int number = chosen - 1;
    std::string title = "Defaults for new areas";
    if (number > 0) {
      if (!configuration_.ReadRecord(ConfigFile::FileAreasFile, number)) continue;
      title = configuration_.fileAreaRecord.name.Get();
      if (title.empty()) title = "File area " + std::to_string(number);
    }
    EditStoredRecord(screen, number, title, false);
  }
  CloseRecordFile(ConfigFile::FileAreasFile);
}

void ConfigEditor::EditStoredRecord(const RecordScreen& screen, int number,
                                    const std::string& title, bool created) {
  const ConfigFile code = screen.file;
  if (!configuration_.ReadRecord(code, number)) {
    Notice("Unable to read record " + std::to_string(number) + " of " +
           std::string(config::FindRecordFile(code)->fileName));
    return;
  }
  const std::span<std::uint8_t> record = CurrentRecord(code);
  const bool hasSelection = config::FindRecordFile(code)->hasSelection;
  // The record as read, selection included, to tell whether it changed and
  // to go back to.
  const std::vector<std::uint8_t> before(record.begin(), record.end());
  const config::AreaSelection selectionBefore = configuration_.areaSelection;
  const auto unchanged = [&] {
    return std::equal(record.begin(), record.end(), before.begin()) &&
           (!hasSelection || std::memcmp(&configuration_.areaSelection, &selectionBefore,
                                         sizeof selectionBefore) == 0);
  };
  const auto restore = [&] {
    std::copy(before.begin(), before.end(), record.begin());
    configuration_.areaSelection = selectionBefore;
  };
  // A new record the operator did not keep is marked deleted, so that it
  // never stays as an empty live record; packing drops it at Exit.
  const auto discardNew = [&] {
    const auto deleted = config::FindField(*config::FindRecordFile(code)->catalogue, "deleted");
    config::WriteInteger(*deleted, record, 1);
    recordDeleted_ = true;
    return CommitRecord(code, number);
  };
  const auto mayLeave = [&]() -> bool {
    if (unchanged()) {
      if (created) discardNew();
      return true;
    }
    const int answer = kit_.Confirm(console::ConfirmKind::SaveChanges);
    if (answer == 27) return false;
    if (answer == 1) {
      if (CommitRecord(code, number)) return true;
      Notice("Unable to write record " + std::to_string(number) + " of " +
             std::string(config::FindRecordFile(code)->fileName) + "; it was not saved");
      return false;
    }
    restore();
    if (created) discardNew();
    return true;
  };
  RunRecordScreen(screen, record, title, mayLeave);
}

// --- the import --------------------------------------------------------------------

void ConfigEditor::OfferImport(bool fileAreas) {
  bool& checked = fileAreas ? fileAreasChecked_ : msgAreasChecked_;
  if (checked) return;
  checked = true;
  const bbsimport::BbsSettings settings = bbsimport::BbsSettings::From(configuration_.mainRecord);
  bbsimport::BBSInfo info;
  const bool outdated = fileAreas ? info.FileAreasOutdated(settings, configuration_.header)
                                  : info.MsgAreasOutdated(settings, configuration_.header);
  if (!outdated) return;
  if (kit_.Confirm(fileAreas ? console::ConfirmKind::FileAreasChanged
                             : console::ConfirmKind::MessageAreasChanged) != 1) {
    return;
  }
  Import(fileAreas);
}

void ConfigEditor::Import(bool fileAreas) {
  // The import reads and writes area records through the configuration's
  // current records; the listing or bulletin on the screen beneath, and
  // its selection, are kept.
  const config::ListRecord list = configuration_.listRecord;
  const config::BulletinRecord bulletin = configuration_.bulletinRecord;
  const config::AreaSelection selection = configuration_.areaSelection;
  bool ran = false;
  {
    SavedScreen saved(console_);
    StatusScreen status(console_);
    int errors = 0;
    status.DrawFrame(configuration_.BbsName(), errors);
    kit_.StatusMessage(fileAreas ? "Importing file areas..." : "Importing message areas...");
    console_.Flush();
    bbsimport::ImportOptions options;
    options.messages = [&](std::string_view text, int level) {
      if (level != -1) return;
      ++errors;
      errors_.emplace_back(text);
    };
    options.observer = [&](const bbsimport::AreaReport& report) {
      if (report.outcome == bbsimport::AreaOutcome::MarkedDeleted) recordDeleted_ = true;
      StatusInfo info{fileAreas ? "Importing file areas" : "Importing message areas", report.name};
      status.ShowStatus(info, errors);
      console_.Flush();
    };
    ran = fileAreas ? bbsimport::ImportFileAreas(configuration_, options)
                    : bbsimport::ImportMsgAreas(configuration_, options);
    status.Leave();
  }
  configuration_.listRecord = list;
  configuration_.bulletinRecord = bulletin;
  configuration_.areaSelection = selection;
  (fileAreas ? fileAreaNumbers_ : msgAreaNumbers_).reset();
  if (!ran) {
    Notice(std::string(fileAreas ? "The file areas" : "The message areas") + " were not imported" +
           (errors_.empty() ? std::string() : ": " + errors_.back()));
  }
}

}  // namespace vyr::editor
