#include "terminal/key_decoder.hpp"

#include <array>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "terminal/terminal_mapping.hpp"

namespace vyr::terminal {
namespace {

using console::Key;

constexpr std::uint8_t kEsc = 0x1B;
// Longest parameter string kept; a longer sequence is still swallowed whole.
constexpr std::size_t kMostParameters = 32;

// The PC's scan codes of one key: alone (or with Shift, which the arrows
// and editing keys ignore), with Shift, with Ctrl and with Alt; 0 where the
// PC has no code.
struct PcKey {
  std::uint8_t plain, shift, ctrl, alt;
};

enum Named : int {
  kUp,
  kDown,
  kRight,
  kLeft,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPageUp,
  kPageDown,
  kCentre,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kNamedCount,
};

constexpr std::array<PcKey, kNamedCount> kPcKeys = {{
    {0x48, 0x48, 0x8D, 0x98},  // Up
    {0x50, 0x50, 0x91, 0xA0},  // Down
    {0x4D, 0x4D, 0x74, 0x9D},  // Right
    {0x4B, 0x4B, 0x73, 0x9B},  // Left
    {0x47, 0x47, 0x77, 0x97},  // Home
    {0x4F, 0x4F, 0x75, 0x9F},  // End
    {0x52, 0x52, 0x92, 0xA2},  // Insert
    {0x53, 0x53, 0x93, 0xA3},  // Delete
    {0x49, 0x49, 0x84, 0x99},  // PgUp
    {0x51, 0x51, 0x76, 0xA1},  // PgDn
    {0x4C, 0x4C, 0x8F, 0x00},  // keypad 5
    {0x3B, 0x54, 0x5E, 0x68},  // F1
    {0x3C, 0x55, 0x5F, 0x69}, {0x3D, 0x56, 0x60, 0x6A}, {0x3E, 0x57, 0x61, 0x6B},
    {0x3F, 0x58, 0x62, 0x6C}, {0x40, 0x59, 0x63, 0x6D}, {0x41, 0x5A, 0x64, 0x6E},
    {0x42, 0x5B, 0x65, 0x6F}, {0x43, 0x5C, 0x66, 0x70}, {0x44, 0x5D, 0x67, 0x71},
    {0x85, 0x87, 0x89, 0x8B},  // F11
    {0x86, 0x88, 0x8A, 0x8C},  // F12
}};

// Modifier bits as the terminals number them (the parameter less one).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

std::uint8_t PcCode(Named key, int modifiers) {
  const PcKey& codes = kPcKeys[key];
  if ((modifiers & kCtrl) != 0) return codes.ctrl;
  if ((modifiers & kAlt) != 0) return codes.alt;
  if ((modifiers & kShift) != 0) return codes.shift;
  return codes.plain;
}

// The number after "ESC [" for the keys sent as "ESC [ n ~".
std::optional<Named> TildeKey(int number) {
  switch (number) {
    case 1:
    case 7:
      return kHome;
    case 2:
      return kInsert;
    case 3:
      return kDelete;
    case 4:
    case 8:
      return kEnd;
    case 5:
      return kPageUp;
    case 6:
      return kPageDown;
    case 11:
      return kF1;
    case 12:
      return kF2;
    case 13:
      return kF3;
    case 14:
      return kF4;
    case 15:
      return kF5;
    case 17:
      return kF6;
    case 18:
      return kF7;
    case 19:
      return kF8;
    case 20:
      return kF9;
    case 21:
      return kF10;
    case 23:
      return kF11;
    case 24:
      return kF12;
    default:
      return std::nullopt;
  }
}

// The final byte of "ESC [ ... X" and "ESC O X" for the cursor keys and F1-F4.
std::optional<Named> LetterKey(char final) {
  switch (final) {
    case 'A':
      return kUp;
    case 'B':
      return kDown;
    case 'C':
      return kRight;
    case 'D':
      return kLeft;
    case 'H':
      return kHome;
    case 'F':
      return kEnd;
    case 'E':
    case 'G':
      return kCentre;
    case 'P':
      return kF1;
    case 'Q':
      return kF2;
    case 'R':
      return kF3;
    case 'S':
      return kF4;
    default:
      return std::nullopt;
  }
}

// "1;5" as numbers; empty fields are 0. Nothing when the string holds
// anything but digits and ';' (private forms such as "<0;1;2" or "?1").
std::optional<std::vector<int>> Numbers(std::string_view text) {
  std::vector<int> numbers(1, 0);
  for (const char c : text) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (numbers.back() > 100000) return std::nullopt;
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

// The modifier bits of a parameter list's second number (1 = none).
int Modifiers(const std::vector<int>& numbers) {
  return numbers.size() >= 2 && numbers[1] >= 1 ? numbers[1] - 1 : 0;
}

// Alt with a key typed after ESC: the PC's code, 0 when it has none.
std::uint8_t AltCode(std::uint8_t byte) {
  static constexpr std::string_view kTopRow = "qwertyuiop";    // 0x10-0x19
  static constexpr std::string_view kMiddleRow = "asdfghjkl";  // 0x1E-0x26
  static constexpr std::string_view kBottomRow = "zxcvbnm";    // 0x2C-0x32
  const char c = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte - 'A' + 'a' : byte);
  if (const auto at = kTopRow.find(c); at != std::string_view::npos)
    return static_cast<std::uint8_t>(0x10 + at);
  if (const auto at = kMiddleRow.find(c); at != std::string_view::npos)
    return static_cast<std::uint8_t>(0x1E + at);
  if (const auto at = kBottomRow.find(c); at != std::string_view::npos)
    return static_cast<std::uint8_t>(0x2C + at);
  if (c >= '1' && c <= '9') return static_cast<std::uint8_t>(0x78 + (c - '1'));
  switch (c) {
    case '0':
      return 0x81;
    case '-':
      return 0x82;
    case '=':
      return 0x83;
    case '[':
      return 0x1A;
    case ']':
      return 0x1B;
    case ';':
      return 0x27;
    case '\'':
      return 0x28;
    case '`':
      return 0x29;
    case '\\':
      return 0x2B;
    case ',':
      return 0x33;
    case '.':
      return 0x34;
    case '/':
      return 0x35;
    case 0x7F:
    case 0x08:
      return 0x0E;  // Backspace
    case '\r':
    case '\n':
      return 0x1C;  // Enter
    case '\t':
      return 0xA5;
    case 0x1B:
      return 0x01;  // Escape
    default:
      return 0;
  }
}

}  // namespace

std::optional<Key> KeyDecoder::NextKey() {
  if (keys_.empty()) return std::nullopt;
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<std::int64_t> KeyDecoder::Deadline() const {
  if (state_ == State::Ground) return std::nullopt;
  return lastByte_ + kEscapeDelay;
}

void KeyDecoder::Tick(std::int64_t now) {
  if (state_ == State::Ground || now - lastByte_ < kEscapeDelay) return;
  switch (state_) {
    case State::Escape:
      // Nothing followed: the Escape key itself (twice ESC: Alt+Escape).
      if (alt_) {
        Extended(0x01);
      } else {
        Emit(Key{false, kEsc});
      }
      break;
    case State::Csi:
      // "ESC [" or "ESC O" alone were Alt+[ and Alt+O.
      if (parameters_.empty() && !alt_) Extended(AltCode('['));
      break;
    case State::Ss3:
      if (parameters_.empty() && !alt_) Extended(AltCode('o'));
      break;
    default:
      break;  // a sequence or character broken off: dropped
  }
  Reset();
  utf8Remaining_ = 0;
}

void KeyDecoder::Feed(std::uint8_t byte, std::int64_t now) {
  // A sequence that stalled longer than the delay is over; the byte starts anew.
  if (state_ != State::Ground && now - lastByte_ >= kEscapeDelay) Tick(now);
  lastByte_ = now;
  switch (state_) {
    case State::Ground:
      Ground(byte);
      break;
    case State::Escape:
      AfterEscape(byte);
      break;
    case State::Csi:
    case State::CsiBracket:
    case State::Ss3:
      Sequence(byte);
      break;
    case State::Skip:
      if (--skip_ <= 0) Reset();
      break;
    case State::Utf8:
      if ((byte & 0xC0) != 0x80) {
        // Not a continuation: the broken character is dropped.
        Reset();
        Ground(byte);
        break;
      }
      utf8Value_ = utf8Value_ << 6 | (byte & 0x3F);
      if (--utf8Remaining_ == 0) {
        const bool discard = utf8Discard_;
        Reset();
        if (!discard) Character(utf8Value_);
      }
      break;
  }
}

void KeyDecoder::Ground(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::Escape;
    return;
  }
  if (utf8_ && byte >= 0x80) {
    int length = 0;
    if ((byte & 0xE0) == 0xC0) {
      length = 1;
      utf8Value_ = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      length = 2;
      utf8Value_ = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      length = 3;
      utf8Value_ = byte & 0x07;
    }
    if (length == 0) return;  // a stray continuation byte
    utf8Remaining_ = length;
    utf8Discard_ = false;
    state_ = State::Utf8;
    return;
  }
  Character(byte);
}

void KeyDecoder::Character(char32_t character) {
  if (const std::optional<Key> key = KeyFromTerminal(false, character)) Emit(*key);
}

void KeyDecoder::AfterEscape(std::uint8_t byte) {
  if (byte == '[') {
    state_ = State::Csi;
  } else if (byte == 'O') {
    state_ = State::Ss3;
  } else if (byte == kEsc && !alt_) {
    // ESC ESC [ A is Alt+Up on terminals that send Alt as a leading ESC.
    alt_ = true;
  } else if (byte == 0x03) {
    // Ctrl-C right after Escape is never lost in an Alt combination.
    Reset();
    Emit(Key{false, kEsc});
    Ground(byte);
  } else {
    Alt(byte);
  }
}

void KeyDecoder::Alt(std::uint8_t byte) {
  Reset();
  if (utf8_ && byte >= 0xC0) {
    // Alt with a character beyond ASCII: no PC code; its bytes are swallowed.
    Ground(byte);
    utf8Discard_ = true;
    return;
  }
  if (const std::uint8_t code = AltCode(byte); code != 0) Extended(code);
}

void KeyDecoder::Sequence(std::uint8_t byte) {
  if (state_ == State::Csi && parameters_.empty() && byte == '[') {
    state_ = State::CsiBracket;  // Linux console F1-F5: ESC [ [ A ... E
    return;
  }
  if (state_ == State::CsiBracket) {
    const bool alt = alt_;
    Reset();
    if (byte >= 'A' && byte <= 'E') {
      Extended(PcCode(static_cast<Named>(kF1 + (byte - 'A')), alt ? kAlt : 0));
    }
    return;
  }
  if (byte >= 0x20 && byte <= 0x3F) {
    // Parameter and intermediate bytes; beyond the room they are counted
    // no more, but the sequence still ends only at its final byte.
    if (parameters_.size() < kMostParameters) parameters_ += static_cast<char>(byte);
    return;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    if (state_ == State::Csi) {
      FinishCsi(static_cast<char>(byte));
    } else {
      FinishSs3(static_cast<char>(byte));
    }
    return;
  }
  // A control byte inside a sequence ends it unfinished: dropped, and the
  // byte is read on its own (another ESC starts the next sequence).
  Reset();
  Ground(byte);
}

void KeyDecoder::FinishCsi(char final) {
  const std::string parameters = parameters_;
  const int altBit = alt_ ? kAlt : 0;
  Reset();
  // An X10 mouse report: three raw bytes follow "ESC [ M".
  if (final == 'M' && parameters.empty()) {
    state_ = State::Skip;
    skip_ = 3;
    return;
  }
  const std::optional<std::vector<int>> numbers = Numbers(parameters);
  if (!numbers) return;  // a private form: swallowed
  const int modifiers = Modifiers(*numbers) | altBit;
  std::optional<Named> key;
  int rxvtModifiers = 0;
  switch (final) {
    case '~':
      key = TildeKey((*numbers)[0]);
      break;
    case '^':  // rxvt: Ctrl
      key = TildeKey((*numbers)[0]);
      rxvtModifiers = kCtrl;
      break;
    case '$':  // rxvt: Shift
      key = TildeKey((*numbers)[0]);
      rxvtModifiers = kShift;
      break;
    case '@':  // rxvt: Ctrl+Shift
      key = TildeKey((*numbers)[0]);
      rxvtModifiers = kCtrl | kShift;
      break;
    case 'Z':
      Extended(0x0F);  // Shift+Tab
      return;
    case 'a':
    case 'b':
    case 'c':
    case 'd':  // rxvt: Shift with an arrow
      key = LetterKey(static_cast<char>(final - 'a' + 'A'));
      rxvtModifiers = kShift;
      break;
    default:
      key = LetterKey(final);
      break;
  }
  if (!key) return;  // unknown: swallowed whole
  if (const std::uint8_t code = PcCode(*key, modifiers | rxvtModifiers); code != 0) Extended(code);
}

void KeyDecoder::FinishSs3(char final) {
  const std::string parameters = parameters_;
  const int altBit = alt_ ? kAlt : 0;
  Reset();
  const std::optional<std::vector<int>> numbers = Numbers(parameters);
  if (!numbers) return;
  // "ESC O 5 P" (one number) and "ESC O 1 ; 5 P" both give the modifier.
  int modifiers =
      numbers->size() == 1 && (*numbers)[0] > 1 ? (*numbers)[0] - 1 : Modifiers(*numbers);
  modifiers |= altBit;
  // The keypad in application mode: its characters, and Enter.
  static constexpr std::string_view kKeypad = "jklmnopqrstuvwxyX";
  static constexpr std::string_view kKeypadCharacters = "*+,-./0123456789=";
  if (final == 'M') {
    Emit(Key{false, static_cast<std::uint8_t>(console::keys::kEnter)});
    return;
  }
  if (const auto at = kKeypad.find(final); at != std::string_view::npos) {
    Emit(Key{false, static_cast<std::uint8_t>(kKeypadCharacters[at])});
    return;
  }
  std::optional<Named> key;
  if (final >= 'a' && final <= 'd') {  // rxvt: Ctrl with an arrow
    key = LetterKey(static_cast<char>(final - 'a' + 'A'));
    modifiers |= kCtrl;
  } else {
    key = LetterKey(final);
  }
  if (!key) return;
  if (const std::uint8_t code = PcCode(*key, modifiers); code != 0) Extended(code);
}

}  // namespace vyr::terminal
