// Terminal input: pairs of (milliseconds waited, byte received). Every key
// that comes out is taken, and the pending state must always end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "terminal/key_decoder.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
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
