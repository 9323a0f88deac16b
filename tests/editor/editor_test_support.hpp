#pragma once
// Pieces shared by the editor widget tests: a console on the recording
// backend with a screen kit and key scripts.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "console/screen_kit.hpp"
#include "editor/list_box.hpp"
#include "support/recording_backend.hpp"
#include "support/screen_picture.hpp"

namespace vyr::editor::testing {

using vyr::testing::Attributes;
using vyr::testing::FrameView;
using vyr::testing::Picture;
using vyr::testing::RecordingBackend;
using vyr::testing::RowText;

// A console on a recording backend with a kit and an area selection set.
struct Screen {
  RecordingBackend backend;
  console::ConsoleServices console{backend};
  console::ScreenKit kit{console};
  config::AreaSelection selection{};

  // Queues a key script of the shared support: "{Down}{Enter}" and so on.
  void Keys(std::string_view script) { vyr::testing::PushScript(backend, script); }
};

// A key script of one key repeated.
inline std::string Times(int count, std::string_view key) {
  std::string script;
  for (int i = 0; i < count; ++i) script += key;
  return script;
}

// The three pictures of a screen, for writing a test's expectations.
inline void PrintPictures(const console::ConsoleServices& console) {
  if (std::getenv("VYR_PRINT_PICTURES") == nullptr) return;
  std::fprintf(stderr, "TEXT\n%sFORE\n%sBACK\n%s", console::DumpText(console).c_str(),
               console::DumpForeground(console).c_str(), console::DumpBackground(console).c_str());
}

// A list of count items named "Area 1", "Area 2" ...; the numbers in
// unused have no name (an unused area).
inline ListHead NumberedList(ListBox& box, int count, const std::vector<int>& unused = {}) {
  ListHead head = box.ClearList();
  for (int n = 1; n <= count; ++n) {
    const bool isUnused = std::find(unused.begin(), unused.end(), n) != unused.end();
    box.AddItem(ListItem(isUnused ? "" : "Area " + std::to_string(n), static_cast<std::int16_t>(n)),
                head);
  }
  return head;
}

}  // namespace vyr::editor::testing
