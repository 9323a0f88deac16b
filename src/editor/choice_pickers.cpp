#include "editor/choice_pickers.hpp"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "bbsimport/bbs_codes.hpp"
#include "console/console_services.hpp"

namespace vyr::editor {
namespace {

// A picker's box, its choices and the code stored for each position; a
// position beyond the codes (the blank cell completing a column) stores
// nothing.
struct Picker {
  int top, left, width, lines, columns;
  std::string_view title;
  std::string_view status;  // empty: no status message
  std::string_view choices;
};

// Runs the picker's box until Enter or Escape; the position Enter chose.
// F1 runs the box again on the highlighted choice.
std::optional<int> RunPicker(console::ScreenKit& kit, const Picker& picker,
                             int* closedOn = nullptr) {
  console::BoxSpec spec;
  spec.top = picker.top;
  spec.left = picker.left;
  spec.width = picker.width;
  spec.lines = picker.lines;
  spec.barWidth = 0;
  spec.skipEnds = 0;
  spec.selected = 1;
  spec.title = std::string(picker.title);
  spec.text = std::string(picker.choices);
  kit.SetHelpScreen(kNoPromptScreen);

  console::ConsoleServices& console = kit.Console();
  std::vector<std::uint8_t> saved(2 * console::kScreenCells);
  console.SaveCells(1, 1, console::kScreenColumns, console::kScreenRows, saved);
  if (!picker.status.empty()) kit.StatusMessage(picker.status);
  int key = 0;
  do {
    key = ChooseItem(kit, spec, picker.columns);
  } while (key != kChoiceEnter && key != kChoiceEscape);
  console.RestoreCells(1, 1, console::kScreenColumns, console::kScreenRows, saved);
  if (closedOn != nullptr) *closedOn = spec.selected;
  if (key != kChoiceEnter) return std::nullopt;
  return spec.selected;
}

// Stores the code of the chosen position, when there is one for it.
template <typename Field>
void Store(Field& field, std::optional<int> position, std::span<const std::int16_t> codes) {
  if (!position || *position < 1 || *position > static_cast<int>(codes.size())) return;
  field = codes[static_cast<std::size_t>(*position - 1)];
}

// Codes 0, 1, 2 ... by position.
template <std::size_t N>
constexpr std::array<std::int16_t, N> Sequence(int first = 0, int step = 1) {
  std::array<std::int16_t, N> codes{};
  for (std::size_t i = 0; i < N; ++i) codes[i] = static_cast<std::int16_t>(first + step * int(i));
  return codes;
}

// The five line styles: each character followed by a blank, one more blank
// after the fourth.
constexpr std::string_view kBoxStyles =
    "\xB3 \xC3 \xB4 \xC0  \xD9 \xDA \xBF \xC4 \xC5 \xC1 \xC2 ;"
    "\xBA \xC7 \xB6 \xD3  \xBD \xD6 \xB7 \xC4 \xD7 \xD0 \xD2 ;"
    "\xB3 \xC6 \xB5 \xD4  \xBE \xD5 \xB8 \xCD \xD8 \xCF \xD1 ;"
    "\xBA \xCC \xB9 \xC8  \xBC \xC9 \xBB \xCD \xCE \xCA \xCB ;"
    "+ | -;";

constexpr std::string_view kColours =
    "Black;Blue;Green;Cyan;Red;Magenta;Brown;Light Gray;Dark Gray;Light Blue;"
    "Light Green;Light Cyan;Light Red;Light Magenta;Yellow;White;";

constexpr std::string_view kSecurityNames =
    "Twit;Disgrace;Limited;Normal;Worthy;Priviledged;Favored;"
    "Extra;Clerk;Assistant Sysop;Sysop;Hidden;";

}  // namespace

int ChooseItem(console::ScreenKit& kit, console::BoxSpec& spec, int columns,
               const PromptConditions& conditions) {
  const int c = columns < 1 ? 1 : columns;
  int sel = spec.selected;
  const int lines = spec.lines;
  const int n = lines + (lines % c != 0 ? 1 : 0);
  const int rows = n / c > 0 ? n / c : 1;
  console::ConsoleServices& console = kit.Console();
  const auto draw = [&] {
    // DrawBox appends the cells that complete the last column to the text
    // it is given: each drawing starts from the box descriptor's own text.
    std::string text = spec.text;
    kit.DrawBox(text, spec.title, spec.left, spec.top, spec.width, c, lines, sel, spec.barWidth);
  };
  draw();
  for (;;) {
    ShowFieldPrompt(kit, sel, kit.HelpScreen(), conditions);
    const int key = console.ReadKey();
    if (key == kChoiceEnter) {
      spec.selected = sel;
      return kChoiceEnter;
    }
    if (key == kChoiceEscape) return kChoiceEscape;
    if (key != 0) continue;
    switch (console.ReadKey()) {
      case console::keys::kF1:
        spec.selected = sel;
        return kChoiceHelp;
      case console::keys::kUp:
        if (spec.skipEnds != 0) {
          sel = sel == 2 ? lines - 1 : sel - 1;
        } else {
          sel = sel == 1 ? lines : sel - 1;
        }
        break;
      case console::keys::kDown:
        if (spec.skipEnds != 0) {
          sel = sel == lines - 1 ? 2 : sel + 1;
        } else {
          sel = sel == lines ? 1 : sel + 1;
        }
        break;
      case console::keys::kLeft:
        sel = sel - rows < 1 ? sel + (c - 1) * n / c : sel - rows;
        break;
      case console::keys::kRight:
        sel = sel + rows > n ? (sel - 1) % rows + 1 : sel + rows;
        break;
      default:
        break;
    }
    draw();
  }
}

void PickArchiver(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr auto kCodes = Sequence<10>();
  Store(field, RunPicker(kit, {7, 3, 5, 10, 1, "", "", "ARC;ARJ;HAP;LZH;PAK;SQZ;ZIP;ZOO;UC2;RAR;"}),
        kCodes);
}

void PickBoxStyle(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr auto kCodes = Sequence<5>();
  Store(field, RunPicker(kit, {10, 24, 25, 5, 1, "", "", kBoxStyles}), kCodes);
}

void PickColour(console::ScreenKit& kit, std::int16_t& field, bool wide) {
  static constexpr auto kCodes = Sequence<16>();
  const Picker narrowBox{11, 30, 15, 8, 1, "Colors", "", kColours};
  const Picker wideBox{11, 30, 30, 16, 2, "Colors", "", kColours};
  Store(field, RunPicker(kit, wide ? wideBox : narrowBox), std::span(kCodes).first(wide ? 16 : 8));
}

void PickBbsType(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr std::array<std::int16_t, 16> kCodes = {8, 15, 10, 13, 11, 12, 9,  2,
                                                          5, 6,  4,  0,  3,  1,  16, 17};
  Store(field,
        RunPicker(kit, {7, 15, 50, 16, 2, "", "",
                        "Concord 0.01;EzyCom 1.20/1.48g;LoraBBS 2.40;LoraBBS 2.99;Maximus 2.02;"
                        "Maximus 3.01;Proboard 2.16;QuickBBS 2.76;QuickBBS 2.85/Classic;"
                        "QuickBBS 2.85/GoldBase;RemoteAccess 1.11;RemoteAccess 2.02;"
                        "RemoteAccess 2.50;SuperBBS 1.17;Telegard 3.02;Telegard 3.09g"}),
        kCodes);
}

void PickMailer(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr std::array<std::int16_t, 9> kCodes = {0, 3, 2, 1, 4, 5, 6, 8, 9};
  Store(field,
        RunPicker(kit, {8, 35, 19, 9, 1, "", "",
                        "None;BinkleyTerm;D'Bridge;FrontDoor;InterMail;Portal of Power;MainDoor;"
                        "Xenia;McMail;"}),
        kCodes);
}

void PickLogType(console::ScreenKit& kit, std::int16_t& field) {
  // The blank cell that completes the second column stores 0.
  static constexpr std::array<std::int16_t, 22> kCodes = {0, 1, 2, 3,  13, 17, 21, 15, 22, 8,  7,
                                                          5, 6, 9, 10, 11, 12, 16, 18, 19, 20, 0};
  Store(field,
        RunPicker(kit, {8, 20, 36, 21, 2, "", "",
                        "RemoteAccess;QuickBBS;SuperBBS;ProBoard;Concord;Maximus;EzyCom;LoraBBS;"
                        "Telegard;BinkleyTerm;D'Bridge;FrontDoor;InterMail;Portal of Power;"
                        "Silver Xpress;BlueWave;JC-QWK;MainDoor;Xenia;McMail;O.L.M.S."}),
        kCodes);
}

void PickArchiveHandling(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr auto kCodes = Sequence<4>();
  Store(
      field,
      RunPicker(kit, {10, 25, 25, 4, 1, "", "", "Normal;Julian - Rename;Julian - Compress;Size;"}),
      kCodes);
}

void PickSortOrder(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr auto kCodes = Sequence<6>();
  Store(field,
        RunPicker(kit, {10, 29, 21, 6, 1, "", "",
                        "A-Z;Z-A;A-Z, new first;A-Z, old first;Z-A, new first;Z-A, old first;"}),
        kCodes);
}

void PickListFormat(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr std::array<std::int16_t, 5> kCodes = {2, 1, 4, 0, 3};
  Store(field,
        RunPicker(kit, {8, 24, 41, 5, 1, "", "",
                        "<filename> <description>;<filename> <size> <description>;"
                        "<filename> <date> <description>;<filename> <size> <date> <description>;"
                        "<filename> <date> <size> <description>;"}),
        kCodes);
}

void PickRunDay(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr auto kCodes = Sequence<8>();
  Store(field,
        RunPicker(kit, {8, 25, 25, 8, 1, "", "",
                        "Sunday;Monday;Tuesday;Wednesday;Thursday;Friday;Saturday;Everyday;"}),
        kCodes);
}

void PickWeekday(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr auto kCodes = Sequence<7>();
  Store(field,
        RunPicker(kit, {8, 45, 25, 7, 1, "", "",
                        "Sunday;Monday;Tuesday;Wednesday;Thursday;Friday;Saturday;"}),
        kCodes);
}

void PickDateFormat(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr auto kCodes = Sequence<6>();
  Store(field,
        RunPicker(kit, {8, 34, 10, 6, 1, "", "",
                        "MM-DD-YY;MM-YY-DD;DD-MM-YY;DD-YY-MM;YY-MM-DD;YY-DD-MM;"}),
        kCodes);
}

void PickLogLevel(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr std::array<std::int16_t, 3> kCodes = {-1, 0, 1};
  Store(field, RunPicker(kit, {10, 34, 12, 3, 1, "", "", "Minimal;Normal;Extensive;"}), kCodes);
}

void PickOutdatedAction(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr auto kCodes = Sequence<3>();
  Store(field, RunPicker(kit, {10, 30, 20, 3, 1, "", "", "Abort;Use old data;Import new data;"}),
        kCodes);
}

void PickFileBaseType(console::ScreenKit& kit, std::int16_t& field) {
  using bbsimport::Code;
  using bbsimport::FileBaseType;
  static constexpr std::array<std::int16_t, 7> kCodes = {
      Code(FileBaseType::RemoteAccessFdb), Code(FileBaseType::ConcordFdb),
      Code(FileBaseType::LoraBbsFdb),      Code(FileBaseType::EzyComFdb),
      Code(FileBaseType::Telegard302Fdb),  Code(FileBaseType::Telegard309Fdb),
      Code(FileBaseType::FilesBbs)};
  Store(field,
        RunPicker(kit, {8, 34, 20, 7, 1, "", "",
                        "RemoteAccess FDB;Concord FDB;LoraBBS FDB;Ezycom FDB;Telegard 3.02 FDB;"
                        "Telegard 3.09 FDB;FILES.BBS;"}),
        kCodes);
}

void PickSecurityLevel(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr auto kCodes = Sequence<12>(16, 16);
  Store(field, RunPicker(kit, {6, 30, 18, 12, 1, "", "", kSecurityNames}), kCodes);
}

void PickPrivilege(console::ScreenKit& kit, std::int16_t& field) {
  static constexpr std::array<std::int16_t, 12> kCodes = {-2, 0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11};
  Store(field, RunPicker(kit, {6, 30, 18, 12, 1, "", "", kSecurityNames}), kCodes);
}

void PickFromList(console::ScreenKit& kit, std::int32_t& result, std::string_view choices,
                  int count) {
  int closedOn = 1;
  RunPicker(kit, {6, 30, 18, count, 1, "", "", choices}, &closedOn);
  result = closedOn;
}

void PickEnforceType(console::ScreenKit& kit, config::EnforceRecord& current) {
  static constexpr auto kCodes = Sequence<8>();
  Store(current.kind,
        RunPicker(kit, {9, 30, 15, 8, 1, "", "Type of enforcement",
                        "Uploads;Downloads;Posts;Calls;Ul:Dl (Files);Ul:Dl (KB);Post:Call;"
                        "Subscription;"}),
        kCodes);
}

void PickUserMessageType(console::ScreenKit& kit, config::UserMessageRecord& current) {
  static constexpr auto kCodes = Sequence<6>();
  Store(current.kind,
        RunPicker(kit, {11, 30, 15, 6, 1, "", "Type of messages",
                        "Newuser;Uploads;Carrier;Birthday;Sub. Exp.;Credit;"}),
        kCodes);
}

void PickMaintenanceType(console::ScreenKit& kit, config::MaintRecord& current) {
  static constexpr auto kCodes = Sequence<4>();
  Store(current.schedule,
        RunPicker(kit,
                  {11, 30, 15, 4, 1, "", "Type of maintenance", "Daily;Weekly;Monthly;Interval;"}),
        kCodes);
}

int PickOnOff(console::ScreenKit& kit) {
  const auto position = RunPicker(kit, {11, 36, 5, 2, 1, "", "Turn option On or Off", "On;Off;"});
  if (!position) return kPickOnOffNone;
  return *position == 1 ? 1 : 0;
}

void PickYesNo(console::ScreenKit& kit, std::int16_t& field) {
  const int value = PickOnOff(kit);
  if (value != kPickOnOffNone) field = static_cast<std::int16_t>(value);
}

FieldPicker PickerFor(const platform::CodeTable& codes) {
  struct Offered {
    const platform::CodeTable* codes;
    FieldPicker picker;
  };
  static constexpr Offered kOffered[] = {
      {&config::kYesNo, PickYesNo},
      {&config::kBbsTypes, PickBbsType},
      {&config::kMailers, PickMailer},
      {&dates::kDateOrders, PickDateFormat},
      {&config::kLogLevels, PickLogLevel},
      {&config::kOutdatedActions, PickOutdatedAction},
      {&fileutil::kArchiveTypes, PickArchiver},
      {&config::kLogFormats, PickLogType},
      {&config::kDatedArchiveKinds, PickArchiveHandling},
      {&config::kSortOrders, PickSortOrder},
      {&config::kListFormats, PickListFormat},
      {&config::kRunDays, PickRunDay},
      {&config::kWeekdays, PickWeekday},
      {&config::kFileBaseTypes, PickFileBaseType},
  };
  for (const Offered& offered : kOffered) {
    if (offered.codes == &codes) return offered.picker;
  }
  return nullptr;
}

void PickBulletinType(console::ScreenKit& kit, config::BulletinRecord& current) {
  // The blank 20th cell that completes the second column stores nothing.
  static constexpr std::array<std::int16_t, 19> kCodes = {0,  1,  2,  3,  4,  5,  6,  7,  8, 20,
                                                          21, 30, 40, 50, 60, 70, 71, 72, 73};
  Store(current.kind,
        RunPicker(kit, {8, 14, 50, 19, 2, "", "Bulletin type",
                        "Top Uploaders (Files);Top Uploaders (KB);Top Downloaders (Files);"
                        "Top Downloaders (KB);Top Ul:Dl Ratio (Files);Top Ul:Dl Ratio (KB);"
                        "Top Message Posters;Top Callers;Top Post:Call Ratio;"
                        "Most Downloaded Files;File Area Overview;Message Base Overview;"
                        "Most Popular Doors;Daily Downloads;Daily Uploads;"
                        "User List;Today's Calls;Today's Birthdays;Today's Sub Exp;"}),
        kCodes);
}

}  // namespace vyr::editor
