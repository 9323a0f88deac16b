#include "platform/fatal_signals.hpp"

#include <signal.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstring>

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
};
RemovalSlot gRemovals[kPathSlots];
void (*volatile gRestore)() = nullptr;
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
  for (RemovalSlot& slot : gRemovals) {
    if (slot.used != 0) unlink(slot.path);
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
  }
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &gFileSizeBefore);
}

void SetSignalRestore(void (*restore)()) {
  gRestore = restore;
}

RemoveOnFatalSignal::RemoveOnFatalSignal(const std::string& hostPath) {
  if (hostPath.empty() || hostPath.size() >= kPathRoom) return;
  for (std::size_t i = 0; i < kPathSlots; ++i) {
    RemovalSlot& slot = gRemovals[i];
    if (slot.used != 0) continue;
    std::memcpy(slot.path, hostPath.c_str(), hostPath.size() + 1);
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
