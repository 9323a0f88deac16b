#include "platform/fatal_signals.hpp"

#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX signals
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstring>
#include <string_view>

namespace vyr::platform {
namespace {

// The fixed signals whose default action ends the process; the real-time
// signals are added when the handlers are installed.
constexpr std::array kEndingSignals = {SIGHUP,    SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT,
                                       SIGBUS,    SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE,
                                       SIGALRM,   SIGTERM, SIGXCPU, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGSTKFLT
                                       SIGSTKFLT,
#endif
#ifdef SIGPWR
                                       SIGPWR,
#endif
                                       SIGIO};

constexpr std::size_t kPathSlots = 4;
constexpr std::size_t kPathRoom = 4096;

// Everything the handler reads is prepared beforehand: it may only use
// async-signal-safe calls.
struct RemovalSlot {
  volatile std::sig_atomic_t used = 0;
  char path[kPathRoom] = {};
  char told[kPathRoom] = {};
};
RemovalSlot gRemovals[kPathSlots];
void (*volatile gRestore)() = nullptr;

// The report's texts, NUL-terminated; an empty lead tells nothing.
constexpr std::size_t kReportRoom = 256;
struct ReportTexts {
  char lead[kReportRoom] = {};
  char removed[kReportRoom] = {};
  char kept[kReportRoom] = {};
};
ReportTexts gReport;
// Short names of the signals ("TERM"), looked up before any signal comes.
const char* gSignalNames[NSIG] = {};

void CopyText(char (&room)[kReportRoom], std::string_view text) {
  const std::size_t count = std::min(text.size(), kReportRoom - 1);
  std::memcpy(room, text.data(), count);
  room[count] = '\0';
}

// Async-signal-safe output of the report on standard error.
void Tell(const char* text) {
  const std::size_t length = std::strlen(text);
  if (length > 0 && write(STDERR_FILENO, text, length) < 0) {
    // Nobody left to tell.
  }
}

void TellNumber(int number) {
  char digits[16];
  std::size_t at = sizeof digits;
  digits[--at] = '\0';
  do {
    digits[--at] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number > 0 && at > 0);
  Tell(digits + at);
}

void TellEnding(int signalNumber) {
  if (gReport.lead[0] == '\0') return;
  Tell(gReport.lead);
  if (signalNumber == SIGINT) {
    Tell("interrupted (Ctrl-C)\n");
    return;
  }
  Tell("ended by signal ");
  TellNumber(signalNumber);
  if (signalNumber > 0 && signalNumber < NSIG && gSignalNames[signalNumber] != nullptr) {
    Tell(" (SIG");
    Tell(gSignalNames[signalNumber]);
    Tell(")");
  }
  Tell("\n");
}
bool gInstalled = false;
// What SIGXFSZ did before it was ignored here, for the programs we start.
struct sigaction gFileSizeBefore {};
// The handler runs on a stack of its own, so that it can run even after
// the program's stack overflowed.
alignas(16) char gHandlerStack[64 * 1024];

bool EndsTheProcess(int signalNumber) {
  for (const int s : kEndingSignals) {
    if (s == signalNumber) return true;
  }
  return signalNumber >= SIGRTMIN && signalNumber <= SIGRTMAX;
}

extern "C" void EndOnSignal(int signalNumber) {
  if (void (*restore)() = gRestore) restore();
  TellEnding(signalNumber);
  for (RemovalSlot& slot : gRemovals) {
    if (slot.used == 0) continue;
    const bool removed = unlink(slot.path) == 0;
    if (gReport.lead[0] == '\0') continue;
    Tell(removed ? gReport.removed : gReport.kept);
    Tell(slot.told);
    Tell("\n");
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signalNumber, &fallback, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signalNumber);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signalNumber);
  _exit(128 + signalNumber);
}

}  // namespace

void InstallFatalSignalHandlers() {
  if (gInstalled) return;
  gInstalled = true;
  stack_t stack{};
  stack.ss_sp = gHandlerStack;
  stack.ss_size = sizeof gHandlerStack;
  sigaltstack(&stack, nullptr);

  struct sigaction action {};
  action.sa_handler = EndOnSignal;
  action.sa_flags = SA_ONSTACK;
  // Nothing else interrupts the cleanup once it has begun.
  sigfillset(&action.sa_mask);
  for (int signalNumber = 1; signalNumber < NSIG; ++signalNumber) {
    if (EndsTheProcess(signalNumber)) sigaction(signalNumber, &action, nullptr);
    gSignalNames[signalNumber] = sigabbrev_np(signalNumber);
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &gFileSizeBefore);
}

void SetSignalRestore(void (*restore)()) {
  gRestore = restore;
}

void SetSignalReport(std::string_view lead, std::string_view removed, std::string_view kept) {
  // Not read half-written by a signal that comes meanwhile.
  const HeldSignals held;
  CopyText(gReport.lead, lead);
  CopyText(gReport.removed, removed);
  CopyText(gReport.kept, kept);
}

RemoveOnFatalSignal::RemoveOnFatalSignal(const std::string& hostPath, const std::string& toldName) {
  if (hostPath.empty() || hostPath.size() >= kPathRoom) return;
  const std::string& told = toldName.empty() ? hostPath : toldName;
  for (std::size_t i = 0; i < kPathSlots; ++i) {
    RemovalSlot& slot = gRemovals[i];
    if (slot.used != 0) continue;
    std::memcpy(slot.path, hostPath.c_str(), hostPath.size() + 1);
    const std::size_t toldLength = std::min(told.size(), kPathRoom - 1);
    std::memcpy(slot.told, told.data(), toldLength);
    slot.told[toldLength] = '\0';
    slot.used = 1;
    slot_ = static_cast<int>(i);
    return;
  }
}

RemoveOnFatalSignal::~RemoveOnFatalSignal() {
  if (slot_ >= 0) gRemovals[slot_].used = 0;
}

HeldSignals::HeldSignals() {
  sigset_t all;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous_);
}

HeldSignals::~HeldSignals() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void ResetSignalsForChild() {
  // Caught signals go back to their default at exec by themselves.
  if (gInstalled) sigaction(SIGXFSZ, &gFileSizeBefore, nullptr);
}

}  // namespace vyr::platform
