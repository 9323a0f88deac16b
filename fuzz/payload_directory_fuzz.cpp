// The table at the end of an installer file: decoded from the last 630
// bytes and checked against the length of the whole input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "installer/payload_directory.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace installer = vyr::installer;
  if (size < installer::kPayloadDirectorySize) return 0;
  const std::span<const std::uint8_t, installer::kPayloadDirectorySize> table(
      data + size - installer::kPayloadDirectorySize, installer::kPayloadDirectorySize);
  const auto directory = installer::DecodePayloadDirectory(table);
  (void)installer::ValidatePayloadDirectory(directory, size);
  (void)directory.UsedCount();
  for (const auto& entry : directory.entries) {
    const auto name = entry.Name();
    (void)installer::IsPlainFileName(name);
    (void)installer::EscapeControlBytes(name);
  }
  (void)installer::EncodePayloadDirectory(directory);
  return 0;
}
