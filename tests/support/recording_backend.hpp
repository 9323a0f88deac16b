#pragma once
// The headless console as the screen tests drive it: a backend that keeps
// every screen it is shown, and key scripts with named keys.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_backend.hpp"
#include "console/headless_backend.hpp"

namespace vyr::testing {

// The screen, cursor and shape as shown, one each time the screen was
// presented (a screen waiting for a key has always been presented first).
struct Frame {
  console::ScreenCells cells;
  int column;
  int row;
  console::CursorShape shape;
};

class RecordingBackend : public console::HeadlessBackend {
 public:
  void Present(const console::ScreenCells& cells, int column, int row,
               console::CursorShape shape) override {
    HeadlessBackend::Present(cells, column, row, shape);
    frames.push_back(Frame{cells, column, row, shape});
    if (onPresent) onPresent(cells);
  }

  std::vector<Frame> frames;
  // Runs each time the screen is shown, after the frame is kept.
  std::function<void(const console::ScreenCells&)> onPresent;
};

// Queues a key script. Plain characters stand for themselves; these names
// stand for keys: {Home} {End} {Left} {Right} {Up} {Down} {PgUp} {PgDn}
// {Ins} {Del} {F1} ... {F10} (extended keys), {Tab} {Enter} {Esc} {BS}.
inline void PushScript(console::HeadlessBackend& backend, std::string_view script) {
  namespace keys = console::keys;
  struct Named {
    std::string_view name;
    bool extended;
    int code;
  };
  static constexpr Named kNamed[] = {
      {"{Home}", true, keys::kHome},   {"{End}", true, keys::kEnd},
      {"{Left}", true, keys::kLeft},   {"{Right}", true, keys::kRight},
      {"{Up}", true, keys::kUp},       {"{Down}", true, keys::kDown},
      {"{PgUp}", true, keys::kPageUp}, {"{PgDn}", true, keys::kPageDown},
      {"{Ins}", true, keys::kInsert},  {"{Del}", true, keys::kDelete},
      {"{F10}", true, keys::kF10},     {"{F1}", true, keys::kF1},
      {"{F2}", true, keys::kF1 + 1},   {"{F3}", true, keys::kF1 + 2},
      {"{F4}", true, keys::kF1 + 3},   {"{F5}", true, keys::kF1 + 4},
      {"{F6}", true, keys::kF1 + 5},   {"{F7}", true, keys::kF1 + 6},
      {"{F8}", true, keys::kF1 + 7},   {"{F9}", true, keys::kF1 + 8},
      {"{Tab}", false, keys::kTab},    {"{Enter}", false, keys::kEnter},
      {"{Esc}", false, keys::kEscape}, {"{BS}", false, keys::kBackspace},
  };
  while (!script.empty()) {
    bool named = false;
    for (const Named& key : kNamed) {
      if (!script.starts_with(key.name)) continue;
      if (key.extended) {
        backend.PushExtended(static_cast<std::uint8_t>(key.code));
      } else {
        backend.PushKeys(std::string(1, static_cast<char>(key.code)));
      }
      script.remove_prefix(key.name.size());
      named = true;
      break;
    }
    if (!named) {
      backend.PushKeys(script.substr(0, 1));
      script.remove_prefix(1);
    }
  }
}

}  // namespace vyr::testing
