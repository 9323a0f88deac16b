// The check values against zlib's crc32 on one large buffer: the standard
// variant (zlib itself) and the sign-copying block variant (eight bytes a
// step), with the one-byte table loop as the floor. `build/bench/check_values_bench`.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <random>
#include <vector>

#include "fileutil/toolbox.hpp"

namespace {

std::vector<std::uint8_t> Buffer() {
  std::vector<std::uint8_t> bytes(1 << 20);
  std::mt19937 random(1);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

std::uint32_t ByteLoop(const std::vector<std::uint8_t>& bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t r = 0xFFFFFFFFu;
  for (const std::uint8_t b : bytes) r = table[(r ^ b) & 0xFF] ^ (r >> 8);
  return r;
}

void Run(benchmark::State& state, std::uint32_t (*crc)(const std::vector<std::uint8_t>&)) {
  const std::vector<std::uint8_t> bytes = Buffer();
  for (auto _ : state) benchmark::DoNotOptimize(crc(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void ZlibCrc32(benchmark::State& state) {
  Run(state, [](const std::vector<std::uint8_t>& b) {
    return static_cast<std::uint32_t>(crc32_z(0, b.data(), b.size()));
  });
}
void Crc32OfText(benchmark::State& state) {
  Run(state, [](const std::vector<std::uint8_t>& b) {
    return vyr::fileutil::Toolbox::Crc32OfText({reinterpret_cast<const char*>(b.data()), b.size()});
  });
}
void RawCrcOfBlock(benchmark::State& state) {
  Run(state,
      [](const std::vector<std::uint8_t>& b) { return vyr::fileutil::Toolbox::RawCrcOfBlock(b); });
}
void TableByteLoop(benchmark::State& state) {
  Run(state, ByteLoop);
}

BENCHMARK(ZlibCrc32);
BENCHMARK(Crc32OfText);
BENCHMARK(RawCrcOfBlock);
BENCHMARK(TableByteLoop);

}  // namespace

BENCHMARK_MAIN();
