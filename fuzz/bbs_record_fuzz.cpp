// One record of a BBS package's area file, handed to the package's reader.
// Byte 0 picks the package code, byte 1 the kind of area and the record's
// position; the rest is the record (shorter or longer than the layout).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "bbsimport/package_formats.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace bbs = vyr::bbsimport;
  if (size < 2) return 0;
  const auto* package = bbs::FindPackageFormat(static_cast<std::int16_t>(data[0] % 18));
  if (package == nullptr) return 0;
  const std::span<const std::uint8_t> record(data + 2, size - 2);
  bbs::RecordContext context;
  context.position = data[1] >> 1;
  context.cdRomListDirectory = "CDROM/";
  // The companion record is the record's own bytes, cut by its number.
  context.companionRecord = [record](int number) -> std::optional<std::vector<std::uint8_t>> {
    if (number <= 0) return std::nullopt;
    const std::size_t from = std::min<std::size_t>(record.size(), static_cast<std::size_t>(number));
    return std::vector<std::uint8_t>(record.begin() + static_cast<std::ptrdiff_t>(from),
                                     record.end());
  };
  if ((data[1] & 1) == 0) {
    if (package->readFileArea != nullptr) (void)package->readFileArea(record, context);
  } else {
    if (package->readMsgArea != nullptr) (void)package->readMsgArea(record, context);
  }
  return 0;
}
