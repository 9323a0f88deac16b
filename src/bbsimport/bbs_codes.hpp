#pragma once
// The codes that name the BBS package in use and the ways its areas store
// their files and messages. They are stored as signed 16-bit values in the
// product's records; the editor offers them by these numbers.

#include <cstdint>

namespace vyr::bbsimport {

// The BBS package, as kept in the main configuration record. Codes 7 and 14
// were never given to a package; they and any value outside 0..17 name none.
enum class BbsType : std::int16_t {
  RemoteAccess202 = 0,
  SuperBbs117 = 1,
  QuickBbs276 = 2,
  RemoteAccess250 = 3,
  RemoteAccess111 = 4,
  QuickBbs285Hudson = 5,
  QuickBbs285GoldBase = 6,
  Concord001 = 8,
  ProBoard216 = 9,
  LoraBbs240 = 10,
  Maximus202 = 11,
  Maximus301 = 12,
  LoraBbs299 = 13,
  EzyCom = 15,
  Telegard302 = 16,
  Telegard309 = 17,
};

// How a file area keeps its file titles.
enum class FileBaseType : std::int16_t {
  RemoteAccessFdb = 0,
  ConcordFdb = 1,
  FilesBbs = 2,
  LoraBbsFdb = 3,
  EzyComFdb = 4,
  Telegard302Fdb = 5,
  Telegard309Fdb = 6,
};

// How a message area stores its messages.
enum class MsgBaseType : std::int16_t {
  Hudson = 0,
  Jam = 1,
  GoldBase = 2,
  Squish = 3,
  StarDotMsg = 4,  // one file per message in a directory
  EzyCom = 5,
  Other = 10,  // any other or unknown storage
};

constexpr std::int16_t Code(BbsType type) {
  return static_cast<std::int16_t>(type);
}
constexpr std::int16_t Code(FileBaseType type) {
  return static_cast<std::int16_t>(type);
}
constexpr std::int16_t Code(MsgBaseType type) {
  return static_cast<std::int16_t>(type);
}

// Their names are the configuration's code tables (config/code_names.hpp).

}  // namespace vyr::bbsimport
