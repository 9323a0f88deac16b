#pragma once
// A file size limit for the test process itself, as a full disk that even
// root meets: writes beyond it fail with EFBIG (SIGXFSZ is ignored while
// the limit holds). Both are restored when it goes out of scope.

#include <sys/resource.h>

#include <csignal>

namespace vyr::testing {

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before_);
    signalBefore_ = std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit { bytes, before_.rlim_max };
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    std::signal(SIGXFSZ, signalBefore_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  struct rlimit before_ {};
  void (*signalBefore_)(int) = SIG_DFL;
};

}  // namespace vyr::testing
