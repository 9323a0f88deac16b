#pragma once
// The two imports: every area the BBS package has is merged into the
// product's area file at its position; an existing area keeps its own
// settings and takes the package's name, paths, level, kind and flags, new
// ones are added, and areas the package no longer has are marked deleted
// (packing drops them later). The stamps of the package's file go into the
// configuration's header, for the outdated checks.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "bbsimport/decoded_area.hpp"
#include "config/configuration.hpp"
#include "fileutil/toolbox.hpp"

namespace vyr::bbsimport {

// What the import did with one record of the product's area file.
enum class AreaOutcome {
  Kept,           // an existing area, found again as it was
  Added,          // a new area, appended
  MarkedDeleted,  // the package no longer has it
  // The record held another area (another number) before: the areas are
  // merged by position, so this area now has the settings of that one.
  Replaced,
  Changed,  // an existing area (the same number) that the package changed
};

// One field of an area that the import changed, its values as the user
// reads them (config::ShownValue): texts as stored (code page 437), numbers
// with the name of their code ("2 (FILES.BBS)"), flags with the names of
// those set ("5 (On CD-ROM, Moves old files)").
struct FieldChange {
  std::string field;  // as the record's field catalogue names it
  std::string before;
  std::string after;
};

struct AreaReport {
  int recordNumber = 0;         // in the product's area file, from 1
  std::int16_t areaNumber = 0;  // the area's number in the BBS (board for message areas)
  std::string name;
  AreaOutcome outcome = AreaOutcome::Kept;
  // Replaced: the area the record held before.
  std::int16_t replacedNumber = 0;
  std::string replacedName;
  // Changed: what changed, in the order of the record.
  std::vector<FieldChange> changes;
  // Texts of the package that were cut to fit (BBSInfo::CutValues).
  std::vector<CutText> cuts;
};

struct ImportOptions {
  // Receives the import's error lines ("! Unable to open ...").
  fileutil::Toolbox::MessageSink messages;
  // Told of every record the import touched, in order.
  std::function<void(const AreaReport&)> observer;
  // Tells what an import would do and writes nothing: the product's area
  // file is read as it lies (a missing one has no areas) and neither it
  // nor the header's stamps change.
  bool dryRun = false;
};

// True when the import ran. False when the package's file cannot be opened
// or the product's area file cannot be opened: nothing is changed then. A
// record that cannot be read or written stops the import with false, and
// the stamps are not stored; so does a file whose records, written in
// large pieces, cannot all be put on the disk when it is closed.
bool ImportFileAreas(config::Configuration& configuration, const ImportOptions& options = {});
bool ImportMsgAreas(config::Configuration& configuration, const ImportOptions& options = {});

}  // namespace vyr::bbsimport
