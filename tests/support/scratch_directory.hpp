#pragma once
// Fixtures shared by the tests that work on real files: a fresh directory
// that is current while a test runs, environment variables set for one
// test, and plain byte access to files that does not use the code under test.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace vyr::testing {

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

// A fresh directory made with mkdtemp under /tmp and made current; the
// previous current directory comes back and the tree is removed (write
// permission restored first) when it is destroyed.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(root_);
  }
  ~ScratchDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (!it->is_symlink(ignored)) {
        std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
      }
    }
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Root() const { return root_; }
  std::filesystem::path Path() const { return root_; }
  // Host path of a name inside the directory.
  std::string At(const std::string& name) const { return root_ + "/" + name; }
  // The directory in the product's form through drive C: (the host's root
  // while no drive mapping is set): "C:\tmp\vyr-kit-Ab12Cd", no trailing '\'.
  std::string ProductPath() const {
    std::string path = "C:" + root_;
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }

 private:
  std::string root_;
  std::filesystem::path previous_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vyr::testing
