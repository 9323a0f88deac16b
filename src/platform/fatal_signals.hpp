#pragma once
// What happens when a signal ends the program. Every signal whose default
// action ends the process (a user's Ctrl-C or kill, a hang-up, a broken
// pipe, a timer, a crash) first runs the program's cleanup: a restore
// function (the terminal gives back its modes) and the removal of the
// files registered below (a half-written file), then the program dies of
// that same signal, so that its parent sees why. SIGXFSZ is ignored
// instead: a write past the file-size limit then fails like a write to a
// full disk, and the program's own handling of that failure applies.

#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX signals

#include <string>
#include <string_view>

namespace vyr::platform {

// Installs the handlers; later calls do nothing. Programs call it first.
void InstallFatalSignalHandlers();

// A function run first by the handler; it must be async-signal-safe.
// Nothing (nullptr) clears it.
void SetSignalRestore(void (*restore)());

// What the handler tells on standard error after its cleanup, so that the
// user learns on the normal screen why the program ended and what it took
// away: `lead` followed by "interrupted (Ctrl-C)" for SIGINT, else by
// "ended by signal 15 (SIGTERM)" and the like; then, for each registered
// file, `removed` followed by its name when it was removed, or `kept`
// followed by its name when it could not be. Until this is called, or
// with an empty lead, nothing is told. The texts are copied (each cut to
// a few hundred bytes).
void SetSignalReport(std::string_view lead, std::string_view removed, std::string_view kept);

// A host file removed when a signal ends the program while this object
// lives; the report names it as `toldName` (by default the host path). A
// few may be registered at once; beyond that, registering does nothing.
class RemoveOnFatalSignal {
 public:
  explicit RemoveOnFatalSignal(const std::string& hostPath, const std::string& toldName = {});
  ~RemoveOnFatalSignal();
  RemoveOnFatalSignal(const RemoveOnFatalSignal&) = delete;
  RemoveOnFatalSignal& operator=(const RemoveOnFatalSignal&) = delete;

 private:
  int slot_ = -1;
};

// Holds back every signal while it lives (they arrive when it ends), so
// that a file can be created and registered for removal with no moment in
// between in which a signal would leave it behind.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

// In a child process between fork and exec: SIGXFSZ back to what it was
// before this program ignored it (an ignored signal stays ignored across
// exec; caught ones return to their default by themselves).
// Async-signal-safe.
void ResetSignalsForChild();

}  // namespace vyr::platform
