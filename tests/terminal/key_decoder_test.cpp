// The key decoder from tables of byte sequences and the keys they give.

#include "terminal/key_decoder.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vyr::terminal {
namespace {

using console::Key;

// Builds a key outside the extended set, its code cut to one byte. The flag is part of the key's
// identity: Plain(0x48) is the letter H, while Scan(0x48) is the Up key.
Key Plain(int code) {
  return Key{false, static_cast<std::uint8_t>(code)};
}
// Builds an extended key, whose code is a PC scan code and not a character.
Key Scan(int code) {
  return Key{true, static_cast<std::uint8_t>(code)};
}

// Feeds all bytes at once (as one read from the terminal delivers them),
// then lets the delay pass, and collects every key.
std::vector<Key> Decode(const std::string& bytes, bool utf8 = true) {
  // A fresh decoder for every call keeps half-read sequences of one table row out of the next.
  KeyDecoder decoder(utf8);
  // The cast keeps bytes from 0x80 up positive where char is signed, so '\xc3' arrives as 0xC3.
  // Every byte carries the same time, so no delay can run out inside a sequence.
  for (const char c : bytes) decoder.Feed(static_cast<std::uint8_t>(c), 1000);
  // Settles what is still undecided after the last byte: "\x1b" becomes Escape and "\x1b[" becomes
  // Alt+[. Without this tick those rows would collect no key.
  decoder.Tick(1000 + KeyDecoder::kEscapeDelay);
  std::vector<Key> keys;
  while (const auto key = decoder.NextKey()) keys.push_back(*key);
  return keys;
}

// One table row. The bytes are a std::string so that a row can hold a NUL, and an empty key list
// means that the input must give nothing at all.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<Key> keys;
};

// Different terminals send different bytes for one key, and all of them must end in the same code.
// In the xterm forms the number after the semicolon is the modifier, 2 for Shift, 3 for Alt and 5
// for Ctrl: "\x1b[1;5D" is Ctrl+Left, 0x73. Shift makes no difference to Up but gives F1 a code of
// its own, 0x54 instead of 0x3B.
TEST(KeyDecoderTest, KnownSequencesBecomeTheirKeys) {
  const Case cases[] = {
      {"xterm Up", "\x1b[A", {Scan(0x48)}},
      {"xterm Down", "\x1b[B", {Scan(0x50)}},
      {"xterm Right", "\x1b[C", {Scan(0x4D)}},
      {"xterm Left", "\x1b[D", {Scan(0x4B)}},
      {"application Up", "\x1bOA", {Scan(0x48)}},
      {"application Left", "\x1bOD", {Scan(0x4B)}},
      {"xterm Home", "\x1b[H", {Scan(0x47)}},
      {"xterm End", "\x1b[F", {Scan(0x4F)}},
      {"application Home", "\x1bOH", {Scan(0x47)}},
      {"application End", "\x1bOF", {Scan(0x4F)}},
      {"VT Home", "\x1b[1~", {Scan(0x47)}},
      {"rxvt Home", "\x1b[7~", {Scan(0x47)}},
      {"VT End", "\x1b[4~", {Scan(0x4F)}},
      {"rxvt End", "\x1b[8~", {Scan(0x4F)}},
      {"Insert", "\x1b[2~", {Scan(0x52)}},
      {"Delete", "\x1b[3~", {Scan(0x53)}},
      {"PgUp", "\x1b[5~", {Scan(0x49)}},
      {"PgDn", "\x1b[6~", {Scan(0x51)}},
      {"F1 SS3", "\x1bOP", {Scan(0x3B)}},
      {"F4 SS3", "\x1bOS", {Scan(0x3E)}},
      {"F1 VT", "\x1b[11~", {Scan(0x3B)}},
      {"F5", "\x1b[15~", {Scan(0x3F)}},
      {"F6", "\x1b[17~", {Scan(0x40)}},
      {"F10", "\x1b[21~", {Scan(0x44)}},
      {"F11", "\x1b[23~", {Scan(0x85)}},
      {"F12", "\x1b[24~", {Scan(0x86)}},
      {"Linux console F1", "\x1b[[A", {Scan(0x3B)}},
      {"Linux console F5", "\x1b[[E", {Scan(0x3F)}},
      {"Shift+Tab", "\x1b[Z", {Scan(0x0F)}},
      {"keypad 5", "\x1b[E", {Scan(0x4C)}},
      {"Shift+Up is Up", "\x1b[1;2A", {Scan(0x48)}},
      {"Ctrl+Left", "\x1b[1;5D", {Scan(0x73)}},
      {"Ctrl+Right", "\x1b[1;5C", {Scan(0x74)}},
      {"Ctrl+Home", "\x1b[1;5H", {Scan(0x77)}},
      {"Ctrl+End", "\x1b[1;5F", {Scan(0x75)}},
      {"Ctrl+PgUp", "\x1b[5;5~", {Scan(0x84)}},
      {"Ctrl+PgDn", "\x1b[6;5~", {Scan(0x76)}},
      {"Alt+Up", "\x1b[1;3A", {Scan(0x98)}},
      {"Alt+Up as ESC ESC", "\x1b\x1b[A", {Scan(0x98)}},
      {"Shift+F1", "\x1b[1;2P", {Scan(0x54)}},
      {"Ctrl+F1 in SS3 form", "\x1bO5P", {Scan(0x5E)}},
      {"Alt+F4", "\x1b[1;3S", {Scan(0x6B)}},
      {"Shift+F12", "\x1b[24;2~", {Scan(0x88)}},
      {"rxvt Ctrl+Delete", "\x1b[3^", {Scan(0x93)}},
      {"rxvt Shift+Up", "\x1b[a", {Scan(0x48)}},
      {"rxvt Ctrl+Up", "\x1bOa", {Scan(0x8D)}},
      {"keypad Enter", "\x1bOM", {Plain(13)}},
      {"keypad digit", "\x1bOq", {Plain('1')}},
      {"keypad plus", "\x1bOk", {Plain('+')}},
      {"two keys in one read", "\x1b[A\x1b[B", {Scan(0x48), Scan(0x50)}},
      {"sequence then letter", "\x1b[3~x", {Scan(0x53), Plain('x')}},
  };
  // Whole lists are compared, so a surplus key fails a row just as a missing or wrong one does.
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

// A sequence without a key must still be consumed to its end, or its tail would show up as typed
// characters: "\x1b[99~a" gives only 'a', not '9', '9', '~' and 'a'. The X10 mouse report needs
// special care, as three more bytes follow its final M. An ESC inside the parameters drops the
// unfinished sequence and starts a new one.
TEST(KeyDecoderTest, UnknownSequencesAreSwallowedWhole) {
  const Case cases[] = {
      {"unknown tilde number", "\x1b[99~", {}},
      {"focus in", "\x1b[I", {}},
      {"focus out", "\x1b[O", {}},
      {"bracketed paste start", "\x1b[200~", {}},
      {"SGR mouse", "\x1b[<0;12;5M", {}},
      {"X10 mouse with its three bytes", "\x1b[M !!", {}},
      {"private mode report", "\x1b[?1;2c", {}},
      {"unknown SS3", "\x1bOz", {}},
      {"long parameters", "\x1b[" + std::string(100, '1') + "~", {}},
      {"unknown, then a key", "\x1b[99~a", {Plain('a')}},
      {"Alt with keypad 5, which has no PC code", "\x1b[1;3E", {}},
      {"broken off by a new sequence", "\x1b[1;\x1b[A", {Scan(0x48)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

TEST(KeyDecoderTest, EscapeWithAKeyIsAltAndAloneIsEscape) {
  // Some literals are split because a hex escape takes every hex digit that follows: "\x1b" "d" is
  // two characters, while "\x1bd" would be a single escape too large for a char. No split is
  // needed before q or m.
  const Case cases[] = {
      {"lone Escape", "\x1b", {Plain(27)}},
      {"Alt+d",
       "\x1b"
       "d",
       {Scan(0x20)}},
      {"Alt+D",
       "\x1b"
       "D",
       {Scan(0x20)}},
      {"Alt+q", "\x1bq", {Scan(0x10)}},
      {"Alt+m", "\x1bm", {Scan(0x32)}},
      {"Alt+1",
       "\x1b"
       "1",
       {Scan(0x78)}},
      {"Alt+0",
       "\x1b"
       "0",
       {Scan(0x81)}},
      {"Alt+=", "\x1b=", {Scan(0x83)}},
      {"Alt+Backspace", "\x1b\x7f", {Scan(0x0E)}},
      {"Alt+Enter", "\x1b\r", {Scan(0x1C)}},
      {"Alt+Escape", "\x1b\x1b", {Scan(0x01)}},
      {"Alt+[ alone", "\x1b[", {Scan(0x1A)}},
      {"Alt+O alone", "\x1bO", {Scan(0x18)}},
      {"Alt with a key without a PC code", "\x1b!", {}},
      {"Alt with a character beyond ASCII", "\x1b\xc3\xa4x", {Plain('x')}},
      {"Escape, then Ctrl-C", "\x1b\x03", {Plain(27), Plain(3)}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
}

// Times are passed in by hand, so the test never waits. One decoder serves all the steps, and each
// step has to leave it empty for the next.
TEST(KeyDecoderTest, TimeDecidesBetweenEscapeAndASequence) {
  KeyDecoder decoder;
  decoder.Feed(0x1B, 0);
  // The deadline is the time of the Escape byte, here 0, plus the delay.
  EXPECT_EQ(decoder.Deadline(), KeyDecoder::kEscapeDelay);
  decoder.Tick(KeyDecoder::kEscapeDelay - 1);
  EXPECT_FALSE(decoder.HasKey());  // still waiting for the rest
  decoder.Feed('[', 5);
  decoder.Feed('A', 6);
  EXPECT_EQ(decoder.NextKey(), Scan(0x48));
  // A finished sequence leaves nothing to wait for, so there is no deadline either.
  EXPECT_EQ(decoder.Deadline(), std::nullopt);

  // Escape, and a key typed well after it: two keys.
  decoder.Feed(0x1B, 100);
  // No tick comes between the two bytes, so Feed itself has to notice that the Escape is overdue.
  // Otherwise the pair would read as Alt+d, 0x20.
  decoder.Feed('d', 100 + KeyDecoder::kEscapeDelay + 10);
  EXPECT_EQ(decoder.NextKey(), Plain(27));
  EXPECT_EQ(decoder.NextKey(), Plain('d'));

  // Escape alone becomes Escape once the delay has passed.
  decoder.Feed(0x1B, 300);
  // The delay counts as passed exactly at the deadline, not one step after it.
  decoder.Tick(300 + KeyDecoder::kEscapeDelay);
  EXPECT_EQ(decoder.NextKey(), Plain(27));
  EXPECT_FALSE(decoder.HasKey());

  // A sequence broken off: dropped after the delay, never Escape.
  decoder.Feed(0x1B, 500);
  decoder.Feed('[', 500);
  decoder.Feed('1', 500);
  decoder.Tick(600);
  EXPECT_FALSE(decoder.HasKey());
  decoder.Feed('x', 700);
  // The 'x' arrives as itself, which shows that the dropped "\x1b[1" left no state behind.
  EXPECT_EQ(decoder.NextKey(), Plain('x'));
}

TEST(KeyDecoderTest, CharactersAndControlKeys) {
  // UTF-8 input is decoded first and then looked up in code page 437: C3 A4 is U+00E4 and becomes
  // 0x84, while E2 82 AC, the euro sign, has no place there and gives nothing. The NUL row needs
  // the counted constructor, since a plain "\0" literal would make an empty string.
  const Case cases[] = {
      {"letters", "ab", {Plain('a'), Plain('b')}},
      {"Enter as CR and as LF", "\r\n", {Plain(13), Plain(13)}},
      {"Backspace as DEL and BS", "\x7f\x08", {Plain(8), Plain(8)}},
      {"Ctrl-C", "\x03", {Plain(3)}},
      {"Tab", "\t", {Plain(9)}},
      {"NUL gives nothing", std::string(1, '\0'), {}},
      {"UTF-8 a-umlaut as code page 437", "\xc3\xa4", {Plain(0x84)}},
      {"UTF-8 box drawing", "\xe2\x95\x90", {Plain(0xCD)}},
      {"UTF-8 outside the code page", "\xe2\x82\xac", {}},
      {"broken UTF-8, then a letter", "\xc3z", {Plain('z')}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.bytes), c.keys) << c.what;
  // Without a UTF-8 locale each byte is one character (Latin-1).
  EXPECT_EQ(Decode("\xe4", false), std::vector<Key>{Plain(0x84)});
}

}  // namespace
}  // namespace vyr::terminal
