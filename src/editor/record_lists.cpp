/*
 * Builds the one-line texts by which records are told apart, and the two list boxes that show
 * them. RecordListText works on the configuration's current record, so the wanted record has to be
 * read before the call. RecordsBox owns a vector of finished lines and changes only their deleted
 * marks, after its callback agrees. FileAreasBox keeps no lines: drawing one reads that record
 * from the open file and leaves it as the configuration's current file area.
 */
#include "editor/record_lists.hpp"

#include <utility>

#include "config/configuration.hpp"
#include "console/screen_kit.hpp"
#include "editor/screen_values.hpp"
#include "editor/value_names.hpp"

namespace vyr::editor {
namespace {

std::string KindName(const platform::CodeTable& codes, std::int16_t kind) {
  return std::string(codes.NameOf(kind).value_or("Unknown"));
}

}  // namespace

std::string RecordListText(const config::Configuration& configuration, config::ConfigFile code) {
  using config::ConfigFile;
  switch (code) {
    case ConfigFile::LogsFile:
      return configuration.logFileRecord.path.Get();
    case ConfigFile::DatedArchivesFile:
      return configuration.datedArchiveRecord.sourceFiles.Get();
    case ConfigFile::MaintFile:
      return configuration.maintRecord.controlFile.Get();
    case ConfigFile::EnforceFile: {
      const config::EnforceRecord& rule = configuration.enforceRecord;
      const std::int16_t bbs = configuration.mainRecord.bbsType;
      // The level field is unsigned but a privilege is a signed code, so the cast restores the
      // sign: a stored 65535 is looked up as -1. Other BBS types show the plain number.
      const std::string level =
          UsesPrivileges(bbs)
              ? std::string(ValueNames::PrivilegeName(static_cast<std::int16_t>(rule.fromSecurity)))
              : std::to_string(rule.fromSecurity.Get());
      return KindName(config::kEnforceKinds, rule.kind) + ", from " + level;
    }
    case ConfigFile::UserMessagesFile: {
      const config::UserMessageRecord& message = configuration.userMessageRecord;
      return KindName(config::kUserMessageKinds, message.kind) + ", " +
             message.userMessageFile.Get();
    }
    case ConfigFile::BulletinsFile:
      return configuration.bulletinRecord.fileName.Get();
    case ConfigFile::ListsFile:
      return configuration.listRecord.textListPath.Get();
    case ConfigFile::FileAreasFile:
      return configuration.fileAreaRecord.name.Get();
    case ConfigFile::MsgAreasFile:
      return configuration.msgAreaRecord.name.Get();
    // The main file has no list text; it leaves the switch for the empty string below, which
    // RecordsBox would show as "[Unused]".
    case ConfigFile::MainFile:
      break;
  }
  return {};
}

RecordsBox::RecordsBox(console::ScreenKit& kit, config::AreaSelection& selection,
                       std::vector<RecordLine> records, std::function<bool(int)> toggleDeleted)
    : ListBox(kit, selection),
      records_(std::move(records)),
      toggleDeleted_(std::move(toggleDeleted)) {}

ListHead RecordsBox::Items() {
  ListHead head = ClearList();
  // One more than the records, for the new-record line: 3 records give items 1 to 4, and no
  // records still give item 1.
  const int lines = static_cast<int>(records_.size()) + 1;
  // Items carry a number and no text; FormatItem finds the text in records_ by that number.
  for (int n = 1; n <= lines; ++n) AddItem(ListItem("", static_cast<std::int16_t>(n)), head);
  return head;
}

void RecordsBox::FormatItem(std::string& line, int n) {
  if (n < 1 || n > static_cast<int>(records_.size())) {
    line = std::string(kNewRecord);
  } else {
    const RecordLine& record = records_[static_cast<std::size_t>(n - 1)];
    // An empty text is "[Unused]" as in every list, also behind the mark.
    const std::string text = record.text.empty() ? "[Unused]" : record.text;
    line = record.deleted ? std::string(kDeletedMark) + text : text;
  }
  FormatNumbered(line, n);
}

void RecordsBox::RangeOff(const ListItem*) {
  // First() is the item on the top row and Cursor() counts rows from 1: with 11 and 3, n is 13,
  // held in records_[12].
  const int n = First() + Cursor() - 1;
  if (n < 1 || n > static_cast<int>(records_.size())) return;
  // The shown mark flips only when the callback reports success, so a refused change leaves the
  // line as it was. The first test matters because calling an empty std::function throws.
  if (toggleDeleted_ && toggleDeleted_(n)) {
    records_[static_cast<std::size_t>(n - 1)].deleted =
        !records_[static_cast<std::size_t>(n - 1)].deleted;
  }
}

void RecordsBox::RangeOn(const ListItem*) {}

void RecordsBox::ShowKeys() {
  Kit().StatusMessage(kKeys);
}

FileAreasBox::FileAreasBox(console::ScreenKit& kit, config::Configuration& configuration)
    : ListBox(kit, configuration.areaSelection), configuration_(configuration) {}

ListHead FileAreasBox::Items() {
  // No chain of thousands of items: each line is read when it is shown.
  SetVirtualCount(configuration_.RecordCount(config::ConfigFile::FileAreasFile) + 1);
  return ClearList();
}

void FileAreasBox::FormatItem(std::string& line, int n) {
  // Answered without a read, and padded here because this path skips FormatNumbered.
  if (n == 1) {
    line = std::string(kDefaultsLine);
    platform::StringTools::PadRight(line, static_cast<int>(kLineLength));
    return;
  }
  if (!configuration_.ReadRecord(config::ConfigFile::FileAreasFile, n - 1)) {
    line = "   ????  (cannot be read)";
    platform::StringTools::PadRight(line, static_cast<int>(kLineLength));
    return;
  }
  const config::FileAreaRecord& area = configuration_.fileAreaRecord;
  const std::string name = area.name.Get();
  line = area.deleted.Get() != 0 ? std::string(RecordsBox::kDeletedMark) + name : name;
  // The area's number in the BBS, where the plain list shows the item's.
  FormatNumbered(line, area.bbsAreaNumber.Get());
}

void FileAreasBox::RangeOn(const ListItem*) {}
void FileAreasBox::RangeOff(const ListItem*) {}

void FileAreasBox::ShowKeys() {
  Kit().StatusMessage(kKeys);
}

}  // namespace vyr::editor
