#pragma once
// The lists the editor opens a record file's records from: one line per
// record, marked when it is deleted, and for the files an operator adds
// records to a last line that makes a new one. F5 marks the highlighted
// record deleted or live again. The file areas come from the import: their
// list has no new line and no F5, and its first line is record 0, the
// defaults new areas start from.

#include <functional>
#include <string>
#include <vector>

#include "config/record_layouts.hpp"
#include "editor/list_box.hpp"

namespace vyr::config {
class Configuration;
}

namespace vyr::editor {

// What a record's line says: the text of its kind of record, and whether
// it is marked deleted.
struct RecordLine {
  std::string text;
  bool deleted = false;
};

// The list text of a record of a record file, from its current record
// (the file's fields an operator tells records apart by).
std::string RecordListText(const config::Configuration& configuration, config::ConfigFile code);

// Records 1..n of a record file, then "<New record>".
class RecordsBox : public ListBox {
 public:
  static constexpr std::string_view kNewRecord = "<New record>";
  static constexpr std::string_view kDeletedMark = "[Deleted] ";
  static constexpr std::string_view kKeys = "Enter - Edit; F5 - Delete or undelete; Esc - Back";

  // `toggleDeleted(n)` marks record n deleted or live again and says
  // whether it did; the line follows.
  RecordsBox(console::ScreenKit& kit, config::AreaSelection& selection,
             std::vector<RecordLine> records, std::function<bool(int)> toggleDeleted);

  // The items of the list: one per record and the new-record line.
  ListHead Items();
  void FormatItem(std::string& line, int n) override;
  // F5 on a record (not on the new-record line).
  void RangeOff(const ListItem* head) override;
  // F4 does nothing here.
  void RangeOn(const ListItem* head) override;
  void ShowKeys() override;

 private:
  std::vector<RecordLine> records_;
  std::function<bool(int)> toggleDeleted_;
};

// The file areas: item 1 is record 0 ("Defaults for new areas"), item k
// record k - 1 with its number in the BBS. A line is read from the open
// area file when it is shown, so that the list of thousands of areas
// opens as fast as a short one.
class FileAreasBox : public ListBox {
 public:
  static constexpr std::string_view kDefaultsLine = "   ----  Defaults for new areas";
  static constexpr std::string_view kKeys = "Enter - Edit the area's settings; Esc - Back";

  FileAreasBox(console::ScreenKit& kit, config::Configuration& configuration);
  // Items for record 0 and the areas (file-area file open): none are
  // made, the list's lines are numbered 1 to the areas' count plus one.
  ListHead Items();
  void FormatItem(std::string& line, int n) override;
  void RangeOn(const ListItem* head) override;
  void RangeOff(const ListItem* head) override;
  void ShowKeys() override;

 private:
  config::Configuration& configuration_;
};

}  // namespace vyr::editor
