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

namespace vyr::platform::testing {

// Sets (or with nothing, removes) an environment variable until destroyed.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    Apply(value);
  }
  ~EnvironmentSetting() { Apply(old_); }
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;
  void Set(std::optional<std::string> value) { Apply(value); }

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  std::string name_;
  std::optional<std::string> old_;
};

// A fresh directory made with mkdtemp, made current for the test; the
// previous directory, drive C: and the drive setting come back afterwards.
class TempDirectoryTest : public ::testing::Test {
 protected:
  TempDirectoryTest() {
    char pattern[] = "/tmp/vyr-platform-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr) std::abort();
    root_ = made;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  ~TempDirectoryTest() override {
    SetCurrentDrive(3);
    drives_.Set(std::nullopt);
    SetCurrentDrive(3);
    std::filesystem::current_path(previous_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  // Host path of a name inside the directory.
  std::string At(const std::string& name) const { return root_ + "/" + name; }

  static void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string root_;
  std::filesystem::path previous_;
  EnvironmentSetting drives_{"VYR_DRIVES", std::nullopt};
};

}  // namespace vyr::platform::testing
