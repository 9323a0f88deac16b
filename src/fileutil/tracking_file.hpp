#pragma once
// "TRACKING.VYR": for every file a maintenance step was asked about, a
// record with a stable number and the steps already done to it. No header;
// the records follow one another, each at (number - 1) x 10.
//
//   offset 0  u32  key        CRC-32 of the name, upper-cased
//   offset 4  u32  number     the record's own position, counting from 1
//   offset 8  u16  doneFlags  TrackingFlag bits; 0 in a new record

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/little_endian.hpp"
#include "platform/result.hpp"

namespace vyr::fileutil {

inline constexpr const char* kTrackingFileName = "TRACKING.VYR";

enum TrackingFlag : std::uint16_t {
  kVirusScanned = 1,         // archive scanned for viruses
  kDescriptionImported = 2,  // description taken from the archive's FILE_ID.DIZ
  kDescriptionExported = 4,  // description put into the archive as FILE_ID.DIZ
  kCommentAdded = 8,         // comment added (ZIP, ARJ and RAR only)
  kConverted = 16,           // converted to the area's archive format
};

struct TrackingRecord {
  platform::U32 key;
  platform::U32 number;  // 0: the tracking file could not be opened
  platform::U16 doneFlags;

  friend bool operator==(const TrackingRecord&, const TrackingRecord&) = default;
};
static_assert(sizeof(TrackingRecord) == 10);
static_assert(offsetof(TrackingRecord, key) == 0);
static_assert(offsetof(TrackingRecord, number) == 4);
static_assert(offsetof(TrackingRecord, doneFlags) == 8);

// The records of several names looked up in one hold of the file
// (Toolbox::MarkTrackingNames): one for each name in order, up to the first
// that failed, whose reason `error` holds.
struct TrackingMarks {
  std::vector<TrackingRecord> records;
  std::optional<platform::Error> error;
};

}  // namespace vyr::fileutil
