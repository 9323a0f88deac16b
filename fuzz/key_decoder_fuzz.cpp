// Terminal input: pairs of (milliseconds waited, byte received). Every key
// that comes out is taken, and the pending state must always end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terminal/key_decoder.hpp"
#include "terminal/terminal_mapping.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // Bit 1 of byte 0: the bytes are instead what curses hands over, words of
  // four bytes (a key code or a character), and a terminal size.
  if ((data[0] & 2) != 0) {
    for (std::size_t i = 1; i + 4 <= size; i += 4) {
      const std::uint32_t value =
          data[i] | (data[i + 1] << 8) | (data[i + 2] << 16) | (std::uint32_t{data[i + 3]} << 24);
      (void)vyr::terminal::KeyFromTerminal((value & 1) != 0, value >> 1);
      (void)vyr::terminal::UnicodeToCp437(static_cast<char32_t>(value));
    }
    if (size >= 5) {
      const int columns = static_cast<std::int16_t>(data[1] | (data[2] << 8));
      const int rows = static_cast<std::int16_t>(data[3] | (data[4] << 8));
      (void)vyr::terminal::EnlargeMessageLines(columns, rows);
      (void)vyr::terminal::CentredOrigin(columns, rows);
    }
    return 0;
  }
  vyr::terminal::KeyDecoder decoder((data[0] & 1) != 0);
  std::int64_t now = 0;
  for (std::size_t i = 1; i + 1 < size; i += 2) {
    const std::int64_t wait = data[i] & 0x3F;
    if (wait != 0) {
      now += wait;
      decoder.Tick(now);
    }
    decoder.Feed(data[i + 1], now);
    while (decoder.NextKey()) {
    }
  }
  // Once every deadline has passed nothing may stay pending.
  for (int round = 0; round < 4; ++round) {
    const auto deadline = decoder.Deadline();
    if (!deadline) break;
    if (*deadline < now) std::abort();
    now = *deadline + 1;
    decoder.Tick(now);
    while (decoder.NextKey()) {
    }
  }
  if (decoder.Deadline()) std::abort();
  return 0;
}
