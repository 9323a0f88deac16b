#pragma once
// A snapshot of the whole screen, taken once the title screen stands and
// put back after each step that covers it, and the creation of directory
// paths typed by the user.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "console/console_backend.hpp"

namespace vyr::console {

class ConsoleServices;

class Utility2 {
 public:
  // Whole screen, 2 bytes a cell.
  static constexpr std::size_t kSnapshotBytes = 2 * kScreenCells;

  // The snapshot starts as zero bytes.
  explicit Utility2(ConsoleServices& console);
  Utility2(const Utility2&) = delete;
  Utility2& operator=(const Utility2&) = delete;

  void SaveScreen();
  void RestoreScreen();
  std::span<const std::uint8_t> Snapshot() const { return snapshot_; }

  // 0 becomes 1, any other value 0.
  static void ToggleShort(std::int16_t& flag);

  // Creates every directory along the path: at each separator and at the
  // end, the part read so far is created. Drive names and directories that
  // already exist simply fail, and every failure is ignored.
  void MakePath(std::string_view path);

 private:
  ConsoleServices& console_;
  std::array<std::uint8_t, kSnapshotBytes> snapshot_{};
};

}  // namespace vyr::console
