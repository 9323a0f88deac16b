#pragma once
// A change of several configuration files made as one. Each new file is
// first written whole beside the one it replaces (platform's
// ReplacementFile, kept under its temporary name); the steps that put them
// in place (renames) and take old files away (deletions) are then written
// to the journal "CONFIG.JNL", which is on the disk before the first step
// is taken. A run interrupted after that point is finished by the next
// process that holds the configuration, before it does anything else:
// renames whose temporary file is gone were done, deletions of names that
// are gone were done. Before the journal exists nothing has changed.
//
// The journal is a text file of bare names in the configuration
// directory, which the caller has made current:
//
//   VYR change journal 1
//   RENAME LISTS.VYR.4711.1.$$$ LISTS.VYR
//   DELETE MAINT.VYR
//   END
//
// Only the configuration's own names are accepted, so that a journal
// planted by somebody else cannot rename or delete any other file.

#include <string>
#include <string_view>
#include <vector>

#include "platform/result.hpp"

namespace vyr::config {

inline constexpr std::string_view kJournalName = "CONFIG.JNL";

class ChangeJournal {
 public:
  // A complete new file (kept under its temporary name) to be put in place.
  void Rename(std::string temporary, std::string target);
  // A file to be taken away (its read-only attribute cleared first; a
  // symbolic link is removed itself, never what it points at).
  void Delete(std::string name);
  bool Empty() const { return steps_.empty(); }

  // Writes the journal to the disk, takes every step in order and removes
  // the journal. Failing before the journal is written changes nothing (the
  // new files of the renames are removed); failing after it leaves the
  // journal for Recover to finish (Pending tells which).
  platform::Result<void> Commit();

  // True when an interrupted change was found and finished; an Error when
  // one was found and cannot be finished (its journal stays) or the
  // journal is damaged.
  static platform::Result<bool> Recover();
  // True when the current directory holds a journal.
  static bool Pending();

  // Whether a bare name is one of the configuration's own files (the main
  // file, the record files, their ".BAK" copies, the journal), compared
  // without regard to case.
  static bool IsConfigurationName(std::string_view name);

 private:
  struct Step {
    bool rename = false;
    std::string from;  // rename: the temporary file; delete: the name
    std::string to;    // rename: the target
  };
  static platform::Result<void> Take(const std::vector<Step>& steps);
  std::vector<Step> steps_;
};

}  // namespace vyr::config
