#pragma once
// The configuration editor: the four menus and every record screen of the
// screen map (screen_map.hpp) with the lists of their records, the import
// of the BBS's areas when they changed, the shell, the product's text
// files in the operator's editor, the tracking of chosen areas, and Exit
// with its save question.
//
// It works on a loaded configuration, on the console it is given: the
// program (tools/vyrcfg) holds the configuration and takes the terminal,
// the tests run it on the headless console. What the main record's screens
// change stays in memory until Exit saves it; a record of a record file is
// written when its screen is left with a yes to the save question.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/configuration.hpp"
#include "editor/help_viewer.hpp"
#include "editor/list_box.hpp"
#include "editor/screen_map.hpp"
#include "editor/value_names.hpp"

namespace vyr::console {
class ScreenKit;
class ConsoleServices;
}  // namespace vyr::console

namespace vyr::editor {

// What the editor asks of the system around it: running another program on
// the terminal (the editor has handed the terminal over before and takes it
// back afterwards).
class EditorHost {
 public:
  virtual ~EditorHost() = default;
  // Prints the banner (when not empty) on the normal screen, runs the
  // program (arguments[0], looked up along PATH) and waits for it. False
  // when it could not be started.
  virtual bool RunProgram(const std::vector<std::string>& arguments, std::string_view banner) = 0;
};

// How a run of the editor ended.
enum class EditorOutcome {
  Saved,      // the main record was saved (and the record files packed)
  Unchanged,  // nothing of the main record had changed
  Discarded,  // changes of the main record were not saved
};

class ConfigEditor {
 public:
  ConfigEditor(console::ScreenKit& kit, config::Configuration& configuration, EditorHost& host);
  ConfigEditor(const ConfigEditor&) = delete;
  ConfigEditor& operator=(const ConfigEditor&) = delete;

  // --- start ---------------------------------------------------------------
  // "CONFIG.VYR" is missing: row 25 names the configuration files creating
  // one would delete, then the question; a yes creates and loads a new
  // configuration.
  enum class Creation { Created, Declined, Failed };
  Creation OfferNewConfiguration();
  // The password of a configuration that has one: three tries, each miss
  // told on row 25. True when it was typed (or none is set).
  bool AskPassword();

  // --- the editor ------------------------------------------------------------
  // The main menu until Exit.
  EditorOutcome Run();
  // The pieces Run is made of, by screen number.
  void RunMenu(int screen);
  // A main-record screen (200, 250, 300, 550).
  void RunMainRecordScreen(int screen);
  // The list of a record file's records (350, 400, 450, 600, 700, 750,
  // 800, 850) and the record screens opened from it.
  void RunRecordList(int screen);
  // The archivers and virus scanners (950, 1000).
  void RunUtilities();
  void EditTextFiles();
  void Shell();
  void Tracking(bool on);
  // Exit's save question; true when the editor may end (nothing is left
  // that the operator wanted saved), with the outcome.
  bool Exit(EditorOutcome& outcome);

  // Runs one record screen on the given bytes of its record until Escape;
  // `mayLeave` (when given) is asked before it closes and keeps it open
  // when it says no.
  void RunRecordScreen(const RecordScreen& screen, std::span<std::uint8_t> record,
                       const std::string& title, const std::function<bool()>& mayLeave = {});

  // The configuration's error lines ("! Unable to ..."), in order.
  const std::vector<std::string>& Errors() const { return errors_; }

 private:
  struct ListedAreas;

  // Record screens (record_screen.cpp).
  std::string ItemsOf(const RecordScreen& screen, std::span<const std::uint8_t> record);
  void EditField(const RecordScreen& screen, const ScreenLine& line,
                 std::span<std::uint8_t> record);
  void EditText(const config::FieldInfo& field, const ScreenLine& line,
                std::span<std::uint8_t> record, int column, int row);
  void EditNumber(const config::FieldInfo& field, int mode, int length,
                  std::span<std::uint8_t> record, int column, int row);
  void EditDigits(const config::FieldInfo& field, const ScreenLine& line,
                  std::span<std::uint8_t> record, int column, int row);
  void EditCharacter(const config::FieldInfo& field, const ScreenLine& line,
                     std::span<std::uint8_t> record, int column, int row);
  void EditChoice(const config::FieldInfo& field, const ScreenLine& line,
                  std::span<std::uint8_t> record);
  void EditPassword(const config::FieldInfo& field, std::span<std::uint8_t> record, int column,
                    int row);
  void EditAreas(const RecordScreen& screen, std::span<const std::uint8_t> record);
  // Which areas a record's selection holds: file areas (true), message
  // areas (false), or none for its kind.
  std::optional<bool> SelectionAreas(const RecordScreen& screen,
                                     std::span<const std::uint8_t> record) const;
  int SelectedAreaCount(bool fileAreas);

  // Record lists (record_list_flow.cpp).
  void RunFileAreaList(const RecordScreen& screen);
  void EditStoredRecord(const RecordScreen& screen, int number, const std::string& title,
                        bool created);
  bool ToggleDeleted(config::ConfigFile code, int number);
  // Writes the current record as record `number` and puts it on the disk.
  bool CommitRecord(config::ConfigFile code, int number);
  // Opens a record file for the editor: a file whose length is not a whole
  // number of records is damaged and left as it is (told in a notice).
  bool OpenRecordFile(config::ConfigFile code);
  void CloseRecordFile(config::ConfigFile code);
  std::span<std::uint8_t> CurrentRecord(config::ConfigFile code);

  // The import offered when the BBS's areas changed since the last one,
  // once per session for each kind.
  void OfferImport(bool fileAreas);
  void Import(bool fileAreas);

  // Common pieces (config_editor.cpp).
  void Act(const MenuLine& line);
  void ShowHelpKeepingSelection(int topic);
  // A message in a box that waits for a key.
  void Notice(std::string_view text);
  bool RunOnTerminal(const std::vector<std::string>& arguments, std::string_view banner);
  std::string ConfigDirectory() const;

  console::ScreenKit& kit_;
  console::ConsoleServices& console_;
  config::Configuration& configuration_;
  EditorHost& host_;
  ValueNames names_;
  OnlineBox help_;
  std::vector<std::string> errors_;
  bool fileAreasChecked_ = false;
  bool msgAreasChecked_ = false;
  // A record was marked deleted this session: packing drops it at Exit.
  bool recordDeleted_ = false;
  EditorOutcome outcome_ = EditorOutcome::Unchanged;
  // The live areas by number, read when a screen first counts a selection.
  std::optional<std::vector<int>> fileAreaNumbers_;
  std::optional<std::vector<int>> msgAreaNumbers_;
};

}  // namespace vyr::editor
