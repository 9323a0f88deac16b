#include "platform/system.hpp"

#include <fcntl.h>
#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX signals
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/fatal_signals.hpp"
#include "platform/path.hpp"

namespace vyr::platform {
namespace {

// strerror_r comes in two flavours; each overload takes one of them.
[[maybe_unused]] std::string FromStrerror(const char* text, const char*) {
  return text;
}
[[maybe_unused]] std::string FromStrerror(int result, const char* buffer) {
  return result == 0 ? std::string(buffer) : std::string();
}

std::function<DateTime()>& TestClock() {
  static std::function<DateTime()> clock;
  return clock;
}

bool IsRegularFile(const std::string& host) {
  struct stat info {};
  return stat(host.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// CMD.EXE in a directory of PATH, its name matched without regard to case.
std::optional<std::string> FindCommandProcessorOnPath() {
  const std::optional<std::string> path = GetEnvironment("PATH");
  if (!path) return std::nullopt;
  std::string_view list = *path;
  while (true) {
    const std::size_t colon = list.find(':');
    std::string directory(list.substr(0, colon));
    if (directory.empty()) directory = ".";  // an empty entry is the current directory
    std::optional<std::string> host = ResolvePath(directory + "/CMD.EXE");
    if (host && IsRegularFile(*host) && access(host->c_str(), X_OK) == 0) return host;
    if (colon == std::string_view::npos) return std::nullopt;
    list.remove_prefix(colon + 1);
  }
}

// The program and arguments that run a command line, in the order of choice
// described in the header. The command line is handed over as one argument
// and never passes through a shell of ours, except in the last fallback.
std::vector<std::string> CommandLineFor(const std::string& command) {
  if (const std::optional<std::string> comspec = GetEnvironment("COMSPEC");
      comspec && !comspec->empty()) {
    // A name without directory is looked up along PATH by the exec.
    const std::optional<std::string> host = ResolvePath(*comspec);
    return {host ? *host : *comspec, "/c", command};
  }
  if (const std::optional<std::string> processor = FindCommandProcessorOnPath()) {
    return {*processor, "/c", command};
  }
  // A script named by itself (such as INSTALL2.CMD) is run by the shell from
  // the current directory, found there without regard to case. A drive
  // letter before the name may make the resolved path absolute; only a
  // relative one needs "./" to keep the shell from searching PATH.
  if (!command.empty() && command.find_first_of("/\\ \t") == std::string::npos) {
    const std::optional<std::string> host = ResolvePath(command);
    if (host && IsRegularFile(*host)) {
      return {"/bin/sh", host->front() == '/' ? *host : "./" + *host};
    }
  }
  return {"/bin/sh", "-c", command};
}

// Starts a program with the terminal left to it and waits for it, holding
// off interrupt and quit meanwhile as the C library's system() does.
// A pipe closed on exec tells a program that could not be started (the
// child writes its errno) from one that ran.
int RunAndWait(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return -1;
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInterrupt {};
  struct sigaction oldQuit {};
  sigaction(SIGINT, &ignore, &oldInterrupt);
  sigaction(SIGQUIT, &ignore, &oldQuit);
  sigset_t childSignal;
  sigset_t oldMask;
  sigemptyset(&childSignal);
  sigaddset(&childSignal, SIGCHLD);
  sigprocmask(SIG_BLOCK, &childSignal, &oldMask);

  std::fflush(nullptr);  // so that our earlier output comes before the child's
  const pid_t child = fork();
  if (child == 0) {
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    sigprocmask(SIG_SETMASK, &oldMask, nullptr);
    ResetSignalsForChild();
    close(report[0]);
    execvp(argv[0], argv.data());
    const int error = errno;
    if (write(report[1], &error, sizeof error) < 0) {
      // Nothing more can be told.
    }
    _exit(127);
  }
  close(report[1]);

  int result = -1;
  if (child > 0) {
    int error = 0;
    ssize_t got;
    do {
      got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    int status = 0;
    pid_t waited;
    do {
      waited = waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // A program ended by a signal reports 128 plus the signal, as shells do.
    if (got != static_cast<ssize_t>(sizeof error) && waited == child) {
      if (WIFEXITED(status)) result = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result = 128 + WTERMSIG(status);
    }
  }
  close(report[0]);
  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  sigprocmask(SIG_SETMASK, &oldMask, nullptr);
  return result;
}

}  // namespace

std::optional<std::string> GetEnvironment(std::string_view name) {
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string ErrorText(int error) {
  char buffer[256] = {};
  std::string text = FromStrerror(strerror_r(error, buffer, sizeof buffer), buffer);
  if (text.empty()) text = "Unknown error " + std::to_string(error);
  return text;
}

DateTime Now() {
  if (TestClock()) return TestClock()();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  DateTime result;
  result.year = local.tm_year + 1900;
  result.month = local.tm_mon + 1;
  result.day = local.tm_mday;
  result.hour = local.tm_hour;
  result.minute = local.tm_min;
  result.second = local.tm_sec;
  result.dayOfWeek = local.tm_wday;
  return result;
}

void SetClockForTesting(std::function<DateTime()> clock) {
  TestClock() = std::move(clock);
}

int RunCommandProcessor(std::string_view command) {
  return RunAndWait(CommandLineFor(std::string(command)));
}

}  // namespace vyr::platform
