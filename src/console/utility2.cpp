#include "console/utility2.hpp"

#include "console/console_services.hpp"
#include "platform/filesystem.hpp"

namespace vyr::console {

Utility2::Utility2(ConsoleServices& console) : console_(console) {}

void Utility2::SaveScreen() {
  console_.SaveCells(1, 1, kScreenColumns, kScreenRows, snapshot_);
}

void Utility2::RestoreScreen() {
  console_.RestoreCells(1, 1, kScreenColumns, kScreenRows, snapshot_);
}

void Utility2::ToggleShort(std::int16_t& flag) {
  flag = flag == 0 ? 1 : 0;
}

void Utility2::MakePath(std::string_view path) {
  // Both separators end a prefix: the platform layer takes '/' as well as
  // '\', and a host-style path should be created level by level too. A
  // level that exists already or cannot be made is passed over: the
  // product's own check of the whole path comes afterwards.
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '\\' || path[i] == '/') (void)platform::MakeDirectory(path.substr(0, i));
  }
  (void)platform::MakeDirectory(path);
}

}  // namespace vyr::console
