// The coded fields of configuration records as the editor shows and picks
// them: a damaged file may hold any 16-bit value. Byte 0 picks the picker,
// bytes 1-2 are the field's value, the rest are keys the user presses
// (a byte below 0x80 a plain key, else the extended key of its low bits).
#include <array>
#include <cstddef>
#include <cstdint>

#include "config/record_layouts.hpp"
#include "console/console_services.hpp"
#include "console/headless_backend.hpp"
#include "console/screen_kit.hpp"
#include "editor/choice_pickers.hpp"
#include "editor/value_names.hpp"

namespace {

using Picker = void (*)(vyr::console::ScreenKit&, std::int16_t&);
// Byte 0 modulo the table size picks the entry, so the order is part of the input format: putting
// a picker in the middle makes saved inputs reach a different one. The size is written out, and a
// list shorter than 18 would leave null pointers at the end for the harness to call. The lambdas
// capture nothing, which lets them convert to the plain function pointer type.
constexpr std::array<Picker, 18> kPickers = {
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickArchiver(kit, field);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickBoxStyle(kit, field);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickColour(kit, field, false);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      // The same picker as the entry before, with its flag set, so that byte 0 alone can reach
      // both forms.
      vyr::editor::PickColour(kit, field, true);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) { vyr::editor::PickBbsType(kit, field); },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) { vyr::editor::PickMailer(kit, field); },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) { vyr::editor::PickLogType(kit, field); },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickArchiveHandling(kit, field);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickSortOrder(kit, field);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickListFormat(kit, field);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) { vyr::editor::PickRunDay(kit, field); },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) { vyr::editor::PickWeekday(kit, field); },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickDateFormat(kit, field);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickLogLevel(kit, field);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickOutdatedAction(kit, field);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickFileBaseType(kit, field);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickSecurityLevel(kit, field);
    },
    [](vyr::console::ScreenKit& kit, std::int16_t& field) {
      vyr::editor::PickPrivilege(kit, field);
    },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bytes 0 to 2 are read without further checks. An input of exactly three bytes is valid and
  // gives the picker no keys but Escape.
  if (size < 3) return 0;
  // Low byte first: 0x34 0x12 gives 0x1234, and 0xFF 0xFF gives -1, so negative codes are reached
  // too.
  auto value = static_cast<std::int16_t>(data[1] | (data[2] << 8));

  // The names are looked up before the picker runs, because the picker takes the value by
  // reference and may change it.
  vyr::editor::ValueNames names;
  (void)names.YesNoItem(value);
  (void)names.YesNoName(value);
  (void)names.ColourItem(value);
  (void)names.FileBaseItem(value);
  (void)names.DateFormatItem(value);
  (void)names.MailerItem(value);
  (void)names.SortOrderName(value);
  (void)names.ListFormatName(value);
  (void)names.BbsItem(value);
  (void)vyr::editor::ValueNames::ArchiveName(value);
  (void)vyr::editor::ValueNames::SecurityLevelName(value);
  (void)vyr::editor::ValueNames::PrivilegeName(value);

  vyr::console::HeadlessBackend backend;
  // At most 64 keys; the backend gives Escape once they are used up.
  for (std::size_t i = 3; i < size && i < 3 + 64; ++i) {
    if (data[i] < 0x80) {
      // Built with a length of one, so that a zero byte is also passed on as a key and does not
      // end the string.
      backend.PushKeys(std::string(1, static_cast<char>(data[i])));
    } else {
      // 0xD1 becomes extended key 0x51, for example, which is PgDn.
      backend.PushExtended(static_cast<std::uint8_t>(data[i] & 0x7F));
    }
  }
  vyr::console::ConsoleServices console(backend);
  vyr::console::ScreenKit kit(console);
  // With 18 entries, a byte 0 of 20 picks entry 2, the colour picker with its flag off.
  kPickers[data[0] % kPickers.size()](kit, value);
  return 0;
}
