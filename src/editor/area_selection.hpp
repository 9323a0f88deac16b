#pragma once
// Choosing a subset of the file or message areas: the list box that marks
// every selected area and switches areas on and off one by one (Enter,
// Space) or by range (F4 on, F5 off), the small box that asks for an area
// number, and the removal of the marks from a displayed line.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/list_box.hpp"

namespace vyr::config {
class Configuration;
}

namespace vyr::editor {

// The mark of a selected area, in the second cell of its line.
constexpr char kSelectionMark = '\xFE';

// The names of the areas by number: area n's name, empty for an unused
// number; numbers run from 1 to the highest named. The names are held in
// one text, as thousands of areas are listed.
class AreaNames {
 public:
  AreaNames();
  // Names area n unless it has a name already; false for a number outside
  // 1..8191.
  bool Name(int n, std::string_view name);
  bool Named(int n) const;
  int Highest() const { return highest_; }
  std::string_view NameOf(int n) const;

 private:
  std::string text_;
  // Where each number's name lies in text_ (0 length for none), by number.
  std::vector<std::uint32_t> start_;
  std::vector<std::uint8_t> length_;
  std::vector<std::uint8_t> named_;
  int highest_ = 0;
};

// The list of areas: item n is area n, its text the area's name (empty for
// an unused number). Only Escape closes it, and Run then returns -1. The
// areas are those of the configuration's area selection.
class AreasBox : public ListBox {
 public:
  AreasBox(console::ScreenKit& kit, config::Configuration& configuration);
  // The areas by number from a table instead of a chain of items: the list
  // (and the lists of a range) then shows numbers 1 to the highest, each
  // line made when it is shown; Run takes no chain.
  void ShowNames(AreaNames names);
  // Toggles the highlighted area; the list stays open.
  void Select() override;
  // The plain line with the mark of a selected area; an unused area that is
  // selected is switched off as its line is made.
  void FormatItem(std::string& line, int n) override;
  // Asks for a start and an end area in two plain lists over the same
  // areas and switches every area of the range on (or off).
  void RangeOn(const ListItem* head) override;
  void RangeOff(const ListItem* head) override;

 private:
  void ChangeRange(const ListItem* head, bool on);
  config::Configuration& configuration_;
  std::optional<AreaNames> names_;
};

// The areas of a list of areas: item n (1 to the highest area number in
// use) is named by the live area record whose number in the BBS is n
// (`bbsAreaNumber` of a file area, `board` of a message area); a number
// without an area is an empty item. Reads the area file's records through
// the configuration (the file must be open), a large block at a time.
AreaNames ReadAreaNames(config::Configuration& configuration, bool fileAreas);
// The same areas given to the box (ShowNames); no chain of items is made,
// and the head returned is empty.
ListHead BuildAreaList(AreasBox& box, config::Configuration& configuration, bool fileAreas);

// Kinds of AskAreaNumber's prompt.
enum class AreaPrompt : int { StartAt = 0, EndAt = 1, JumpTo = 2, NewValue = 3 };

// Asks for a number in a small box; 0 for an empty answer. The number is
// checked as 1..65534, or by editMode for NewValue. The line editor keeps
// the box open until the answer passes its check, so an empty answer (0)
// comes back only from an edit mode that lets it pass.
std::int32_t AskAreaNumber(console::ScreenKit& kit, AreaPrompt kind, int editMode);

// The text without its selection marks.
std::string StripMarks(std::string_view text);

}  // namespace vyr::editor
