/*
 * Builds chains of numbered items and lets the user page through one in a framed box until a
 * choice or Escape. ClearList starts a chain, AddItem extends it, Run shows it and FreeList drops
 * it. Run keeps a window of items first_ to last_ with a bar at row cursor_; the movement methods
 * change only these three, and each turn of the loop rebuilds the page text from them through
 * FormatItem and draws it again.
 */
#include "editor/list_box.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "console/console_services.hpp"
#include "console/screen_kit.hpp"
#include "platform/string_tools.hpp"

namespace vyr::editor {
namespace {

constexpr int kF2 = 0x3C;
constexpr int kF3 = 0x3D;
constexpr int kF4 = 0x3E;
constexpr int kF5 = 0x3F;

[[noreturn]] void OutOfMemory() {
  std::fputs("\nOut of memory!\n", stdout);
  std::fflush(stdout);
  std::exit(255);
}

}  // namespace

// Move assignment empties rest->next before it deletes the old item, so each item dies with no
// successor and its destructor does not recurse.
ListItem::~ListItem() {
  std::unique_ptr<ListItem> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

ListBox::ListBox(console::ScreenKit& kit, config::AreaSelection& areaSelection)
    : kit_(kit), areaSelection_(areaSelection) {}

// With first_ 4 and cursor_ 3 the result is 6. A result other than -1 ends Run, so an override
// that sets none keeps the box open.
void ListBox::Select() {
  result_ = first_ + cursor_ - 1;
}

// The prefix takes 3 + 4 + 2 = 9 cells for numbers up to 9999, which leaves 36 of the 45 for the
// text.
void ListBox::FormatNumbered(std::string& line, int n) {
  std::string number = std::to_string(n);
  platform::StringTools::PadLeft(number, 4);
  line = line.empty() ? "   " + number + "  [Unused]" : "   " + number + "  " + line;
  platform::StringTools::PadRight(line, static_cast<int>(kLineLength));
}

void ListBox::FormatItem(std::string& line, int n) {
  FormatNumbered(line, n);
}

void ListBox::RangeOn(const ListItem*) {}
void ListBox::RangeOff(const ListItem*) {}

void OnlineBox::FormatItem(std::string&, int) {}

ListHead ListBox::ClearList() {
  tail_ = nullptr;
  tailList_ = nullptr;
  count_ = 0;
  return nullptr;
}

// Remembering the tail saves a walk of the whole chain for each append; it is used only while
// tailList_ still equals this head.
int ListBox::AddItem(const ListItem& source, ListHead& head) {
  try {
    auto item =
        std::make_unique<ListItem>(source.text.substr(0, ListItem::kTextLength), source.number);
    ListItem* added = item.get();
    if (!head) {
      head = std::move(item);
    } else {
      // A tail from another list (the caller skipped ClearList) is not
      // trusted: the end is found from the head instead.
      ListItem* last = tailList_ == head.get() ? tail_ : nullptr;
      if (last == nullptr) {
        last = head.get();
        while (last->next) last = last->next.get();
      }
      last->next = std::move(item);
    }
    tailList_ = head.get();
    tail_ = added;
    ++count_;
  } catch (const std::bad_alloc&) {
    OutOfMemory();
  }
  return 1;
}

// tail_ is a plain pointer into the chain, so it must be forgotten together with the items.
void ListBox::FreeList(ListHead& head) {
  head.reset();
  tail_ = nullptr;
  tailList_ = nullptr;
}

const ListItem* ListBox::FindItem(const ListItem* head, int n) {
  for (const ListItem* item = head; item != nullptr; item = item->next.get()) {
    if (item->number == n) return item;
  }
  return nullptr;
}

int ListBox::AnyItemContains(const ListItem* head, std::string_view text) {
  // An empty text matches even a list without items.
  if (text.empty()) return 1;
  for (const ListItem* item = head; item != nullptr; item = item->next.get()) {
    if (item->text.find(text) != std::string::npos) return 1;
  }
  return 0;
}

int ListBox::CountItems(const ListItem* head) {
  if (virtualCount_) return count_ = *virtualCount_;
  count_ = 0;
  for (const ListItem* item = head; item != nullptr; item = item->next.get()) ++count_;
  return count_;
}

void ListBox::FillPage(int from, int to, const ListItem* head) {
  pageText_.clear();
  if (virtualCount_) {
    for (int n = std::max(from, 1); n <= to && n <= *virtualCount_; ++n) {
      std::string line;
      FormatItem(line, n);
      std::replace(line.begin(), line.end(), ';', ',');
      pageText_ += line;
      pageText_ += ';';
    }
    return;
  }
  // Items must be numbered in order without gaps: only the first is looked up by number, the rest
  // follow the chain while n counts along.
  const ListItem* current = FindItem(head, from);
  for (int n = from; n <= to && current != nullptr; ++n, current = current->next.get()) {
    std::string line = current->text.substr(0, ListItem::kTextLength);
    FormatItem(line, n);
    // The page is one text of items ended by ';': a ';' inside a line would
    // end its item early and push the page's last lines out of the box
    // (a manual line, an area name). Inside a line it is shown as ','.
    std::replace(line.begin(), line.end(), ';', ',');
    pageText_ += line;
    pageText_ += ';';
  }
}

void ListBox::LineUp() {
  if (cursor_ == 1) {
    if (first_ > 1) {
      --first_;
      --last_;
    }
  } else {
    --cursor_;
  }
}

void ListBox::LineDown() {
  if (cursor_ == pageSize_) {
    if (last_ + 1 <= count_) {
      ++first_;
      ++last_;
    }
  } else if (cursor_ < pageSize_) {
    ++cursor_;
  }
}

void ListBox::Home() {
  cursor_ = 1;
  first_ = 1;
  last_ = pageSize_;
}

// Run keeps pageSize_ no larger than count_, so first_ cannot fall below 1: 20 items give 6..20.
void ListBox::End() {
  cursor_ = pageSize_;
  first_ = count_ - pageSize_ + 1;
  last_ = count_;
}

void ListBox::PageDown() {
  cursor_ = 1;
  first_ += pageSize_;
  last_ += pageSize_;
  // 40 items go from 1..15 to 16..30; then 31..45 is pulled back to 26..40 so that the page stays
  // full, with the bar on the bottom row.
  if (last_ >= count_) {
    first_ = count_ - pageSize_ + 1;
    last_ = count_;
    cursor_ = pageSize_;
  }
}

void ListBox::PageUp() {
  cursor_ = 1;
  first_ -= pageSize_;
  last_ -= pageSize_;
  if (first_ < 1) {
    first_ = 1;
    last_ = pageSize_;
  }
}

void ListBox::ShowKeys() {
  kit_.StatusMessage(kKeyLine);
}

// Writes straight to the selection the box holds by reference, so leaving with Escape does not
// take it back.
void ListBox::AllAreasOn() {
  for (auto& word : areaSelection_.words) word = 0xFFFF;
}

void ListBox::AllAreasOff() {
  for (auto& word : areaSelection_.words) word = 0x0000;
}

std::int32_t ListBox::Run(const ListItem* head, std::string_view title, int width) {
  return Run(head, title, width, 1);
}

std::int32_t ListBox::Run(const ListItem* head, std::string_view title, int width,
                          int highlighted) {
  CountItems(head);
  first_ = 1;
  cursor_ = 1;
  last_ = kMaxPageSize;
  pageSize_ = kMaxPageSize;
  width_ = width;
  left_ = (80 - width) / 2;
  top_ = kTop;
  result_ = -1;
  if (pageSize_ > count_) {
    last_ = count_;
    pageSize_ = count_;
  }
  // Item 30 of 40 gives first_ = min(30, 26) = 26, last_ 40 and cursor_ 5; a number out of range
  // opens at item 1.
  if (highlighted > 1 && highlighted <= count_) {
    first_ = std::min(highlighted, count_ - pageSize_ + 1);
    last_ = first_ + pageSize_ - 1;
    cursor_ = highlighted - first_ + 1;
  }
  console::ConsoleServices& console = kit_.Console();
  for (;;) {
    ShowKeys();
    FillPage(first_, last_, head);
    kit_.DrawBox(pageText_, title, left_, top_, width_, 1, pageSize_, cursor_, 0);
    const int key = console.ReadKey();
    // Extended keys arrive as 0 followed by a second value, which must be read here or the next
    // turn would take it for a key of its own.
    if (key == 0) {
      switch (console.ReadKey()) {
        case kF2:
          AllAreasOn();
          break;
        case kF3:
          AllAreasOff();
          break;
        case kF4:
          RangeOn(head);
          break;
        case kF5:
          RangeOff(head);
          break;
        case console::keys::kHome:
          Home();
          break;
        case console::keys::kUp:
          LineUp();
          break;
        case console::keys::kPageUp:
          PageUp();
          break;
        case console::keys::kEnd:
          End();
          break;
        case console::keys::kDown:
          LineDown();
          break;
        case console::keys::kPageDown:
          PageDown();
          break;
        default:
          break;
      }
    } else if (key == console::keys::kEnter || key == ' ') {
      // An empty list has no item to choose: Enter there would name item 1.
      if (count_ > 0) Select();
      if (result_ != -1) return result_;
    } else if (key == console::keys::kEscape) {
      return result_;
    }
  }
}

}  // namespace vyr::editor
