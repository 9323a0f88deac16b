#pragma once
// Pieces shared by the editor widget tests: a console on the recording
// backend with a screen kit, and extended keys by name.

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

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

namespace scan {
constexpr std::uint8_t kF1 = 0x3B, kF2 = 0x3C, kF3 = 0x3D, kF4 = 0x3E, kF5 = 0x3F;
constexpr std::uint8_t kHome = 0x47, kUp = 0x48, kPageUp = 0x49, kLeft = 0x4B, kRight = 0x4D;
constexpr std::uint8_t kEnd = 0x4F, kDown = 0x50, kPageDown = 0x51;
}  // namespace scan

// A console on a recording backend with a kit and an area selection set.
struct Screen {
  RecordingBackend backend;
  console::ConsoleServices console{backend};
  console::ScreenKit kit{console};
  config::AreaSelection selection{};

  void Keys(std::initializer_list<int> keys) {
    // Values above 255 are extended keys: 0x100 + scan code.
    for (int key : keys) {
      if (key > 0xFF) {
        backend.PushExtended(static_cast<std::uint8_t>(key - 0x100));
      } else {
        backend.PushKeys(std::string(1, static_cast<char>(key)));
      }
    }
  }
};

constexpr int Ext(std::uint8_t scanCode) {
  return 0x100 + scanCode;
}

// The three pictures of a screen, for writing a test's expectations.
inline void PrintPictures(const console::ConsoleServices& console) {
  if (std::getenv("VYR_PRINT_PICTURES") == nullptr) return;
  std::fprintf(stderr, "TEXT\n%sFORE\n%sBACK\n%s", console::DumpText(console).c_str(),
               console::DumpForeground(console).c_str(), console::DumpBackground(console).c_str());
}

// A list of count items named "Area 1", "Area 2" ... (or the given texts).
inline ListHead NumberedList(ListBox& box, int count) {
  ListHead head = box.ClearList();
  for (int n = 1; n <= count; ++n) {
    box.AddItem(ListItem("Area " + std::to_string(n), static_cast<std::int16_t>(n)), head);
  }
  return head;
}

}  // namespace vyr::editor::testing
