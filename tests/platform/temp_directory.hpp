#pragma once
// Small fixtures of the platform tests: a temporary directory that is the
// current directory while a test runs, environment variables set for one
// test, and plain byte access to files that does not use the code under test.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/path.hpp"
#include "support/scratch_directory.hpp"

namespace vyr::platform::testing {

using vyr::testing::EnvironmentSetting;

// A fresh directory made with mkdtemp, made current for the test; the
// previous directory, drive C: and the drive setting come back afterwards.
class TempDirectoryTest : public ::testing::Test {
 protected:
  ~TempDirectoryTest() override {
    SetCurrentDrive(3);
    drives_.Set(std::nullopt);
    SetCurrentDrive(3);
  }

  // Host path of a name inside the directory.
  std::string At(const std::string& name) const { return scratch_.At(name); }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    vyr::testing::WriteBytes(path, bytes);
  }
  static std::string ReadBytes(const std::string& path) { return vyr::testing::ReadBytes(path); }

  vyr::testing::ScratchDirectory scratch_{"vyr-platform-"};
  const std::string root_ = scratch_.Root();
  EnvironmentSetting drives_{"VYR_DRIVES", std::nullopt};
};

}  // namespace vyr::platform::testing
