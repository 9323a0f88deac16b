#pragma once
// Runs a program as a real child process and waits for it: its output
// collected, its directory, environment and file size limit chosen.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vyr::testing {

struct ChildOptions {
  // Where the child runs; the current directory when empty.
  std::filesystem::path directory{};
  // Exactly these "NAME=value" entries; the test's own environment when nothing.
  std::optional<std::vector<std::string>> environment{};
  // Standard error apart from standard output (into ChildResult::errors)
  // instead of interleaved with it.
  bool separateErrors = false;
  // Files the child writes cannot grow beyond this many bytes, as on a full
  // disk; the child meets the limit as it would in use, with every signal
  // at its default (SIGXFSZ too).
  std::optional<rlim_t> fileSizeLimit{};
  // A child still running after this many seconds is ended by SIGALRM (so
  // the run gives -1 instead of hanging the test).
  unsigned timeoutSeconds = 30;
};

struct ChildResult {
  int exitCode = -1;   // -1 when the child did not run to an exit
  std::string output;  // standard output (and standard error unless kept apart)
  std::string errors;  // standard error when kept apart
};

// Standard input is /dev/null.
inline ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments,
                            const ChildOptions& options = {}) {
  ChildResult result;
  // Everything the child needs is prepared before fork.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  if (options.environment) {
    for (const std::string& entry : *options.environment) {
      envp.push_back(const_cast<char*>(entry.c_str()));
    }
    envp.push_back(nullptr);
  }
  const std::string where = options.directory.string();

  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  if (pipe(out) != 0) return result;
  if (options.separateErrors && pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return result;
  }
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(options.separateErrors ? err[1] : out[1], STDERR_FILENO);
    for (const int fd : {out[0], out[1], err[0], err[1]}) {
      if (fd >= 0) close(fd);
    }
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    if (!where.empty() && chdir(where.c_str()) != 0) _exit(126);
    signal(SIGXFSZ, SIG_DFL);
    alarm(options.timeoutSeconds);
    if (options.fileSizeLimit) {
      const struct rlimit limit { *options.fileSizeLimit, *options.fileSizeLimit };
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (options.environment) {
      execve(program.c_str(), argv.data(), envp.data());
    } else {
      execv(program.c_str(), argv.data());
    }
    _exit(127);
  }
  close(out[1]);
  if (err[1] >= 0) close(err[1]);
  if (child < 0) {
    close(out[0]);
    if (err[0] >= 0) close(err[0]);
    return result;
  }
  // Both pipes are read as data comes, so a child that fills one never blocks.
  struct pollfd streams[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&result.output, &result.errors};
  int remaining = err[0] >= 0 ? 2 : 1;
  while (remaining > 0) {
    if (poll(streams, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t got = read(streams[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        close(streams[i].fd);
        streams[i].fd = -1;
        --remaining;
      }
    }
  }
  for (const struct pollfd& stream : streams) {
    if (stream.fd >= 0) close(stream.fd);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return result;
  }
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace vyr::testing
