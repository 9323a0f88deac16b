/*
 * Runs one program in the foreground and waits for it. The banner is written first, then SIGINT
 * and SIGQUIT are ignored here while the child starts with its own signal setup, and the saved
 * actions return once it has ended.
 */
#include "terminal_programs.hpp"

#include <signal.h>  // NOLINT(modernize-deprecated-headers): POSIX signals
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>  // environ

#include <cerrno>
#include <cstdio>

namespace vyr::vyrcfg {

bool TerminalPrograms::RunProgram(const std::vector<std::string>& arguments,
                                  std::string_view banner) {
  if (arguments.empty() || arguments[0].empty()) return false;
  if (!banner.empty()) {
    std::fwrite(banner.data(), 1, banner.size(), stdout);
    std::fputc('\n', stdout);
  }
  // Text still buffered here could appear after the child's own output.
  std::fflush(stdout);

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  // The null ends the list: two arguments make three entries. The pointers borrow from the
  // caller's strings.
  argv.push_back(nullptr);

  // The child starts with the default action of the signals this program
  // handles or ignores (an ignored signal would stay ignored across exec).
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGINT, SIGQUIT, SIGXFSZ, SIGPIPE, SIGTSTP})
    sigaddset(&defaults, signal);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // A signal mask survives exec, so the child is given an empty one.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  struct sigaction oldInterrupt {};
  struct sigaction oldQuit {};
  // Ignored before the spawn, so a Ctrl-C meant for the child cannot end the editor.
  sigaction(SIGINT, &ignore, &oldInterrupt);
  sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (spawned == 0) {
    int status = 0;
    // A handled signal may interrupt the wait; the child is still running then.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
  }
  // Reached after a failed spawn too.
  sigaction(SIGINT, &oldInterrupt, nullptr);
  sigaction(SIGQUIT, &oldQuit, nullptr);
  return spawned == 0;
}

}  // namespace vyr::vyrcfg
