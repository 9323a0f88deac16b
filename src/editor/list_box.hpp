#pragma once
// Scrolling lists in a framed box of at most 15 rows: areas, help lines.
// The user moves with the cursor keys and leaves with Enter, Space or
// Escape; F2 and F3 switch every area of the configuration's area
// selection on or off, whatever the list shows. `ListBox` is the base of
// the family; its four virtual operations decide what Enter does, how a
// line looks and what F4 and F5 do.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/record_layouts.hpp"

namespace vyr::console {
class ScreenKit;
}

namespace vyr::editor {

// One list entry. The items of a list are numbered 1, 2, 3 ... in order:
// the run loop finds the first visible item by its number.
struct ListItem {
  static constexpr std::size_t kTextLength = 80;

  ListItem() = default;
  ListItem(std::string itemText, std::int16_t itemNumber)
      : text(std::move(itemText)), number(itemNumber) {}
  // Frees the rest of the chain one item at a time, so a long list does not
  // unwind recursively.
  ~ListItem();
  ListItem(const ListItem&) = delete;
  ListItem& operator=(const ListItem&) = delete;

  std::string text;  // at most kTextLength characters
  std::int16_t number = 0;
  std::unique_ptr<ListItem> next;
};

// The caller owns the list through its head.
using ListHead = std::unique_ptr<ListItem>;

class ListBox {
 public:
  static constexpr int kMaxPageSize = 15;
  static constexpr int kTop = 6;
  static constexpr std::size_t kLineLength = 45;
  static constexpr std::string_view kKeyLine =
      "F2 - Global ON; F3 - Global OFF; F4 Range of areas ON; F5 Range of areas OFF";

  ListBox(console::ScreenKit& kit, config::AreaSelection& areaSelection);
  virtual ~ListBox() = default;
  ListBox(const ListBox&) = delete;
  ListBox& operator=(const ListBox&) = delete;

  // Enter or Space: the highlighted item's number becomes the result, which
  // ends the run.
  virtual void Select();
  // The displayed line of item n, made in place from its text: the number
  // right-aligned in 4 cells after three blanks, two blanks, the text (or
  // "[Unused]" for an empty one), padded or cut to 45 characters.
  virtual void FormatItem(std::string& line, int n);
  // F4 and F5: nothing in a plain list.
  virtual void RangeOn(const ListItem* head);
  virtual void RangeOff(const ListItem* head);

  // List operations.
  ListHead ClearList();
  // Appends a copy of the source's text (cut to 80 characters) and number.
  // Out of memory ends the program with "\nOut of memory!\n" and code 255.
  int AddItem(const ListItem& source, ListHead& head);
  void FreeList(ListHead& head);
  static const ListItem* FindItem(const ListItem* head, int n);
  static int AnyItemContains(const ListItem* head, std::string_view text);

  // Shows the list until an item is chosen (its number) or Escape (-1).
  // The list is read, never changed. Every paging member is reset first, so
  // one object can run several times in a row. In an empty list Enter and
  // Space choose nothing (there is no item to name).
  std::int32_t Run(const ListItem* head, std::string_view title, int width);
  // The same, opening with item `highlighted` under the bar (scrolled into
  // view), as a list that is shown again after one of its items was
  // opened comes back where the user left it.
  std::int32_t Run(const ListItem* head, std::string_view title, int width, int highlighted);

  int CountItems(const ListItem* head);
  // The display lines of items from..to, each ended by ';'; a ';' inside a
  // line is shown as ','.
  void FillPage(int from, int to, const ListItem* head);
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void Home();
  void End();
  // The key line on row 25, shown before every page. A list whose keys
  // mean something else (a list of records) tells its own.
  virtual void ShowKeys();
  void AllAreasOn();
  void AllAreasOff();

  const std::string& PageText() const { return pageText_; }
  std::int32_t Count() const { return count_; }
  std::int32_t PageSize() const { return pageSize_; }
  std::int32_t Cursor() const { return cursor_; }
  std::int32_t First() const { return first_; }
  std::int32_t Last() const { return last_; }
  std::int32_t Width() const { return width_; }
  std::int32_t Left() const { return left_; }
  std::int32_t Result() const { return result_; }

 protected:
  // A list whose lines the derived class makes as they are shown, from
  // their numbers alone: Run then takes `count` items 1..count without a
  // chain (its head may be none), and FillPage hands FormatItem an empty
  // text for each visible number. Nothing goes back to the chain.
  void SetVirtualCount(std::optional<std::int32_t> count) { virtualCount_ = count; }
  console::ScreenKit& Kit() { return kit_; }
  config::AreaSelection& Selection() { return areaSelection_; }
  void SetResult(std::int32_t result) { result_ = result; }
  // The line ListBox shows for item n with the given text.
  static void FormatNumbered(std::string& line, int n);

 private:
  console::ScreenKit& kit_;
  config::AreaSelection& areaSelection_;
  std::string pageText_;
  std::int32_t count_ = 0;
  std::int32_t pageSize_ = 0;
  std::int32_t cursor_ = 1;
  std::int32_t first_ = 1;
  std::int32_t last_ = 0;
  std::int32_t width_ = 0;
  std::int32_t left_ = 0;
  std::int32_t top_ = kTop;
  std::int32_t result_ = -1;
  std::optional<std::int32_t> virtualCount_;
  ListItem* tail_ = nullptr;      // the item appended last
  ListItem* tailList_ = nullptr;  // the head of the list tail_ belongs to
};

// The help viewer's list: lines are shown exactly as stored (the box cuts
// them to its width).
class OnlineBox : public ListBox {
 public:
  using ListBox::ListBox;
  void FormatItem(std::string& line, int n) override;
};

}  // namespace vyr::editor
