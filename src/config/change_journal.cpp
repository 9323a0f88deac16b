/*
 * Carries out a set of renames and deletions so that an interruption can be made good later.
 * Rename and Delete only collect steps; Commit writes them to the journal and hands them to Take.
 * Recover reads a journal left behind, checks each line and hands the steps to the same Take,
 * which must therefore tolerate steps already done. The journal is removed last, so its presence
 * means that work may remain.
 */
#include "config/change_journal.hpp"

#include <algorithm>
#include <cerrno>
#include <string>

#include "config/record_layouts.hpp"
#include "platform/ascii.hpp"
#include "platform/durable_files.hpp"
#include "platform/file.hpp"
#include "platform/filesystem.hpp"

namespace vyr::config {
namespace {

constexpr std::string_view kHeading = "VYR change journal 1";
constexpr std::string_view kEnd = "END";
// A journal names at most a few dozen files; anything larger is not one.
constexpr std::size_t kLargestJournal = 64 * 1024;

bool SameName(std::string_view a, std::string_view b) {
  return platform::AsciiUpper(std::string(a)) == platform::AsciiUpper(std::string(b));
}

// Separators and the colon would lead out of the current directory; blanks and line ends would
// break the journal's own line format.
bool IsBareName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("/\\: \t\r\n") == std::string_view::npos;
}

// A temporary file of one of the configuration's own names.
bool IsTemporaryOfConfiguration(std::string_view name) {
  std::string base;
  return IsBareName(name) && platform::IsTemporaryName(name, &base) &&
         ChangeJournal::IsConfigurationName(base);
}

// Deletes a name so that the step can be repeated: a name already gone counts as success. The
// read-only attribute is left alone on a symbolic link, where the change could reach the file it
// points at.
platform::Result<void> DeleteName(const std::string& name) {
  if (!platform::IsSymbolicLink(name)) (void)platform::SetReadOnly(name, false);
  platform::Result<void> deleted = platform::DeleteFile(name);
  if (!deleted && deleted.error().code == ENOENT) return platform::Success();
  return deleted;
}

}  // namespace

bool ChangeJournal::IsConfigurationName(std::string_view name) {
  if (SameName(name, kMainFileName) || SameName(name, kJournalName)) return true;
  for (const RecordFileInfo& info : kRecordFiles) {
    if (SameName(name, info.fileName)) return true;
    // The part before the first dot: LISTS.VYR gives LISTS, so LISTS.BAK is accepted too.
    const std::string stem(info.fileName.substr(0, info.fileName.find('.')));
    if (SameName(name, stem + ".BAK")) return true;
  }
  return false;
}

void ChangeJournal::Rename(std::string temporary, std::string target) {
  steps_.push_back({true, std::move(temporary), std::move(target)});
}

void ChangeJournal::Delete(std::string name) {
  steps_.push_back({false, std::move(name), {}});
}

bool ChangeJournal::Pending() {
  return platform::Exists(kJournalName);
}

// Carries out the steps in order and stops at the first failure, which leaves the journal in place
// for another try.
platform::Result<void> ChangeJournal::Take(const std::vector<Step>& steps) {
  // A file that a step puts in place is never one that a step takes away.
  std::vector<std::string> placed;
  for (const Step& step : steps) {
    if (step.rename) placed.push_back(step.to);
  }
  for (const Step& step : steps) {
    // Without this skip, deleting LISTS.VYR after a rename onto LISTS.VYR would destroy the new
    // file.
    if (!step.rename && std::find(placed.begin(), placed.end(), step.from) != placed.end()) {
      continue;
    }
    if (step.rename) {
      // Gone means renamed: the temporary file was complete on the disk
      // before the journal that names it was written.
      if (!platform::Exists(step.from)) continue;
      if (platform::Result<void> moved = platform::ReplaceFile(step.from, step.to); !moved) {
        return platform::Error{moved.error().code,
                               platform::UnableToLine("replace", step.to, moved.error()).substr(2)};
      }
    } else if (platform::Result<void> deleted = DeleteName(step.from); !deleted) {
      return platform::Error{
          deleted.error().code,
          platform::UnableToLine("delete", step.from, deleted.error()).substr(2)};
    }
  }
  // The renames and deletions must be on the disk before the journal goes; otherwise a crash could
  // lose them with nothing left to repeat them from.
  if (platform::Result<void> synced = platform::SyncDirectory(""); !synced) return synced;
  if (platform::Result<void> gone = DeleteName(std::string(kJournalName)); !gone) return gone;
  // Makes the removal itself last, so that a finished journal does not come back after a crash and
  // delete files created since.
  return platform::SyncDirectory("");
}

platform::Result<void> ChangeJournal::Commit() {
  if (steps_.empty()) return platform::Success();
  std::string text(kHeading);
  text += '\n';
  for (const Step& step : steps_) {
    text += step.rename ? "RENAME " + step.from + " " + step.to : "DELETE " + step.from;
    text += '\n';
  }
  text.append(kEnd).append("\n");
  // Without a journal nothing has changed: the new files kept for the
  // renames are taken away again.
  const auto unwritten = [this](const platform::Error& error) {
    // The write can fail with a journal already in place; its renames still need their temporary
    // files, so these are removed only when there is none.
    if (!Pending()) {
      for (const Step& step : steps_) {
        if (step.rename) (void)platform::DeleteFile(step.from);
      }
    }
    return platform::Error{error.code,
                           platform::UnableToLine("write", kJournalName, error).substr(2)};
  };
  platform::Result<platform::ReplacementFile> journal =
      platform::ReplacementFile::Begin(kJournalName);
  if (!journal) return unwritten(journal.error());
  if (platform::Result<void> wrote = journal->file().WriteText(text); !wrote) {
    return unwritten(wrote.error());
  }
  if (platform::Result<void> committed = journal->Commit(); !committed) {
    return unwritten(committed.error());
  }
  // From here on a failure must not remove the temporary files, because Recover needs them to
  // finish the renames.
  return Take(steps_);
}

platform::Result<bool> ChangeJournal::Recover() {
  platform::Result<platform::File> file = platform::File::Open(
      kJournalName, "rb",
      {.share = platform::Share::DenyWrite, .noFollow = true, .regularOnly = true});
  if (!file) {
    // Only a missing journal means there is nothing to do; any other failure to open it is
    // reported, since a change may be waiting.
    if (file.error().code == ENOENT) return false;
    return file.error();
  }
  // One byte more than the limit, so that an oversized file shows itself: 65536 bytes are
  // accepted, 65537 are damaged.
  std::string text(kLargestJournal + 1, '\0');
  const platform::Result<std::size_t> got = file->Read(text.data(), text.size());
  (void)file->Close();
  if (!got) return got.error();
  const platform::Error damaged =
      platform::Failure(std::string("the journal '") + std::string(kJournalName) +
                        "' of an interrupted change is damaged");
  if (*got > kLargestJournal) return damaged;
  text.resize(*got);

  // All lines are checked before the first step is taken, so a bad line near the end leaves every
  // file as it was.
  std::vector<Step> steps;
  std::size_t start = 0;
  bool headed = false;
  bool ended = false;
  while (start < text.size() && !ended) {
    const std::size_t end = text.find('\n', start);
    // A last line without its line feed was cut short.
    if (end == std::string::npos) return damaged;
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!headed) {
      if (line != kHeading) return damaged;
      headed = true;
      continue;
    }
    if (line == kEnd) {
      ended = true;
      continue;
    }
    const std::size_t first = line.find(' ');
    if (first == std::string::npos) return damaged;
    const std::string verb = line.substr(0, first);
    const std::string rest = line.substr(first + 1);
    if (verb == "RENAME") {
      const std::size_t second = rest.find(' ');
      if (second == std::string::npos) return damaged;
      // Splits at the first blank only; a further one stays in the target, which IsBareName then
      // refuses.
      Step step{true, rest.substr(0, second), rest.substr(second + 1)};
      if (!IsTemporaryOfConfiguration(step.from) || !IsBareName(step.to) ||
          !IsConfigurationName(step.to) || SameName(step.to, kJournalName)) {
        return damaged;
      }
      steps.push_back(std::move(step));
    } else if (verb == "DELETE") {
      Step step{false, rest, {}};
      // A new configuration takes every "*.VYR" file away.
      const bool vyrFile =
          step.from.size() > 4 && SameName(step.from.substr(step.from.size() - 4), ".VYR");
      // The suffix test wants more than four characters, so ".VYR" alone does not pass by it. The
      // journal may not name itself, as Take removes it only after all steps.
      if (!IsBareName(step.from) ||
          !(vyrFile || IsConfigurationName(step.from) || IsTemporaryOfConfiguration(step.from)) ||
          SameName(step.from, kJournalName)) {
        return damaged;
      }
      steps.push_back(std::move(step));
    } else {
      return damaged;
    }
  }
  // END must be present and be the very last line; an empty file fails here as well.
  if (!ended || start != text.size()) return damaged;
  if (platform::Result<void> taken = Take(steps); !taken) return taken.error();
  return true;
}

}  // namespace vyr::config
