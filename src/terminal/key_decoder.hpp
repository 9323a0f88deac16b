#pragma once
// Turns the bytes a terminal sends into the keys of the PC keyboard. Pure:
// bytes and the passing of time go in, keys come out, so every sequence and
// the lone Escape are testable without a terminal.
//
// - An escape sequence is taken whole: CSI ("ESC [", parameters, one final
//   byte) and SS3 ("ESC O", a final byte). The known ones become their keys
//   (arrows, Home, End, PgUp, PgDn, Insert, Delete, F1-F12, Shift+Tab, in
//   their common xterm, VT, rxvt and Linux console forms, with Shift, Alt
//   and Ctrl given as the PC's codes for them); every other one is
//   swallowed whole, never read as Escape and a few letters.
// - ESC followed at once by another key is that key with Alt: the PC's Alt
//   key code where one exists (Alt+D is scan code 0x20), else nothing.
// - ESC followed by nothing within the delay is Escape.
// - Other bytes are characters: UTF-8 in a UTF-8 locale (else one byte per
//   character), given as their code page 437 codes; those outside the code
//   page give nothing.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "console/console_backend.hpp"

namespace vyr::terminal {

class KeyDecoder {
 public:
  // How long an ESC waits for the rest of a sequence, in milliseconds.
  static constexpr std::int64_t kEscapeDelay = 40;

  explicit KeyDecoder(bool utf8 = true) : utf8_(utf8) {}

  // One byte from the terminal, received at `now` (milliseconds of any
  // steady clock).
  void Feed(std::uint8_t byte, std::int64_t now);
  // No byte came until `now`: a lone ESC becomes Escape once the delay has
  // passed, and a sequence broken off is dropped.
  void Tick(std::int64_t now);
  // When Tick has something to decide, if anything is waiting.
  std::optional<std::int64_t> Deadline() const;

  bool HasKey() const { return !keys_.empty(); }
  // The next decoded key, oldest first.
  std::optional<console::Key> NextKey();

 private:
  enum class State { Ground, Escape, Csi, CsiBracket, Ss3, Skip, Utf8 };

  void Ground(std::uint8_t byte);
  void AfterEscape(std::uint8_t byte);
  void Sequence(std::uint8_t byte);
  void FinishCsi(char final);
  void FinishSs3(char final);
  void Character(char32_t character);
  void Alt(std::uint8_t byte);
  void Emit(console::Key key) { keys_.push_back(key); }
  void Extended(int code) { Emit(console::Key{true, static_cast<std::uint8_t>(code)}); }
  void Reset() {
    state_ = State::Ground;
    parameters_.clear();
    alt_ = false;
  }

  bool utf8_;
  State state_ = State::Ground;
  std::int64_t lastByte_ = 0;
  std::string parameters_;  // parameter and intermediate bytes of a sequence
  bool alt_ = false;        // an ESC came before the sequence's own ESC
  int skip_ = 0;            // bytes still to swallow (a mouse report)
  char32_t utf8Value_ = 0;
  int utf8Remaining_ = 0;
  bool utf8Discard_ = false;  // the character follows ESC: Alt of a character without a code
  std::deque<console::Key> keys_;
};

}  // namespace vyr::terminal
