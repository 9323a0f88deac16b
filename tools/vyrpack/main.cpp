// vyrpack: builds an installer file from the installer program and the
// files it is to install.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "installer/payload_packer.hpp"
#include "platform/fatal_signals.hpp"
#include "platform/message_text.hpp"

namespace {

constexpr const char* kUsage =
    "usage: vyrpack [--program IMAGE] OUTPUT FILE...\n"
    "       vyrpack --help | --version\n"
    "Writes OUTPUT: the program image (default: vyrinst-program or VYRINST\n"
    "beside vyrpack), zero bytes up to a multiple of 4096,\n"
    "then the FILEs (at most 30, 8.3 names, stored in upper case and name order),\n"
    "then their 630-byte directory.\n";

// The usage after a usage error goes with the message, on standard error.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

int MissingProgramValue() {
  std::fprintf(stderr, "vyrpack: --program needs a value: the installer program image\n");
  return Usage();
}

// The installer runs INSTALL2.CMD from the installed files for its last
// step; without it that step has nothing to run. Worth a warning, not a refusal.
void WarnWithoutFolderScript(const std::vector<std::string>& files) {
  for (const std::string& file : files) {
    if (vyr::installer::StoredName(file) == "INSTALL2.CMD") return;
  }
  std::fprintf(stderr,
               "vyrpack: warning: INSTALL2.CMD is not among the files; the installer's "
               "desktop-folder step will find no script to run\n");
}

}  // namespace

int main(int argc, char** argv) {
  // A signal or a file-size limit never leaves the half-built output behind.
  vyr::platform::InstallFatalSignalHandlers();
  std::optional<std::string> program;
  std::vector<std::string> operands;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--program") {
      if (++i == argc) return MissingProgramValue();
      program = argv[i];
    } else if (options && argument.starts_with("--program=")) {
      program = argument.substr(std::strlen("--program="));
      if (program->empty()) return MissingProgramValue();
    } else if (options && (argument == "--help" || argument == "-h")) {
      std::fputs(kUsage, stdout);  // asked for: the answer, not a message
      return 0;
    } else if (options && argument == "--version") {
      std::puts("VYR 3.15");
      return 0;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      std::fprintf(stderr, "vyrpack: unknown option %s\n",
                   vyr::platform::ShownText(argument).c_str());
      return Usage();
    } else {
      operands.push_back(argument);
    }
  }
  if (operands.size() < 2) return Usage();
  if (!program) program = vyr::installer::DefaultProgramImage();
  if (!program) {
    std::fprintf(stderr,
                 "vyrpack: no vyrinst-program or VYRINST beside vyrpack; give --program IMAGE\n");
    return 1;
  }
  const std::string output = operands.front();
  const std::vector<std::string> files(operands.begin() + 1, operands.end());
  const auto packed = vyr::installer::PackInstaller(output, *program, files);
  if (!packed) {
    // One line for each reason; the reasons name the files as given.
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const std::string text =
        vyr::platform::WithLongArgumentsShortened(packed.error().text, arguments);
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t end = std::min(text.find('\n', start), text.size());
      std::fprintf(stderr, "vyrpack: %s\n", text.substr(start, end - start).c_str());
      start = end + 1;
    }
    return 1;
  }
  // Only an installer that was made can lack its script.
  WarnWithoutFolderScript(files);
  return 0;
}
