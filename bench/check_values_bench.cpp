// The check values against zlib's crc32_z on the same bytes: a 1 MiB buffer
// and a 12-byte name, the standard variant, the two name variants and the
// sign-copying block variant, with the one-byte table loop as the floor.
// `build/bench/check_values_bench`; `make bench` reads its JSON output.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fileutil/toolbox.hpp"

namespace {

using vyr::fileutil::Toolbox;

// Random bytes; the name-sized one is a file name in mixed case.
std::vector<std::uint8_t> Buffer(std::size_t size) {
  if (size == 12) {
    const std::string name = "Demo_123.Zip";
    return {name.begin(), name.end()};
  }
  std::vector<std::uint8_t> bytes(size);
  std::mt19937 random(1);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

std::string_view Text(const std::vector<std::uint8_t>& b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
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

template <std::uint32_t (*Crc)(const std::vector<std::uint8_t>&)>
void Run(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = Buffer(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(bytes.data());
    benchmark::DoNotOptimize(Crc(bytes));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

std::uint32_t Zlib(const std::vector<std::uint8_t>& b) {
  return static_cast<std::uint32_t>(crc32_z(0, b.data(), b.size()));
}
std::uint32_t Crc32OfText(const std::vector<std::uint8_t>& b) {
  return Toolbox::Crc32OfText(Text(b));
}
std::uint32_t Crc32OfName(const std::vector<std::uint8_t>& b) {
  return Toolbox::Crc32OfName(Text(b));
}
std::uint32_t RawCrcOfUpperName(const std::vector<std::uint8_t>& b) {
  return Toolbox::RawCrcOfUpperName(Text(b));
}
std::uint32_t RawCrcOfBlock(const std::vector<std::uint8_t>& b) {
  return Toolbox::RawCrcOfBlock(b);
}

constexpr std::int64_t kLarge = 1 << 20;
constexpr std::int64_t kName = 12;

BENCHMARK(Run<Zlib>)->Name("zlib_crc32_z")->Arg(kLarge)->Arg(kName);
BENCHMARK(Run<Crc32OfText>)->Name("Crc32OfText")->Arg(kLarge)->Arg(kName);
BENCHMARK(Run<Crc32OfName>)->Name("Crc32OfName")->Arg(kLarge)->Arg(kName);
BENCHMARK(Run<RawCrcOfUpperName>)->Name("RawCrcOfUpperName")->Arg(kLarge)->Arg(kName);
BENCHMARK(Run<RawCrcOfBlock>)->Name("RawCrcOfBlock")->Arg(kLarge)->Arg(kName);
BENCHMARK(Run<ByteLoop>)->Name("table_byte_loop")->Arg(kLarge);

}  // namespace

BENCHMARK_MAIN();
