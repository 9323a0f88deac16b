// vyrpack: builds an installer file from the installer program and the
// files it is to install.

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "installer/payload_packer.hpp"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: vyrpack [--program IMAGE] OUTPUT FILE...\n"
               "Writes OUTPUT: the program image (default: vyrinst-program or VYRINST\n"
               "beside vyrpack),\n"
               "then the FILEs (at most 30, 8.3 names, stored in upper case and name order),\n"
               "then their 630-byte directory.\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string> program;
  std::vector<std::string> operands;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (options && argument == "--") {
      options = false;
    } else if (options && argument == "--program") {
      if (++i == argc) return Usage();
      program = argv[i];
    } else if (options && argument.starts_with("--program=")) {
      program = argument.substr(std::strlen("--program="));
    } else if (options && (argument == "--help" || argument == "-h")) {
      Usage();
      return 0;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      std::fprintf(stderr, "vyrpack: unknown option %s\n", argument.c_str());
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
  if (const auto packed = vyr::installer::PackInstaller(output, *program, files); !packed) {
    std::fprintf(stderr, "vyrpack: %s\n", packed.error().text.c_str());
    return 1;
  }
  return 0;
}
