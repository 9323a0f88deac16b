// Sharing modes between two opens of one file, within this process and
// between processes (a forked child makes the second open and reports the
// outcome through its exit code).

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <vector>

#include "platform/file.hpp"
#include "platform/temp_directory.hpp"

namespace vyr::platform {
namespace {

// Checks which pairs of opens on one file can coexist, using a table of first open, second open
// and expected outcome. The table is run twice, with the second open made in this process and then
// in a forked child. OutcomeOf turns either result into the same small number, so both runs
// compare alike. The first File has to stay in scope while the second open is tried, because its
// hold is what is being tested. The remaining tests cover a refused create, the release on close,
// and a race between processes.
struct Access {
  const char* mode;
  Share share;
};

struct SharingCase {
  Access first;
  Access second;
  bool opens;
};

constexpr Share kNone = Share::DenyNone;
constexpr Share kWrite = Share::DenyWrite;
constexpr Share kAll = Share::DenyReadWrite;

// The second open succeeds only if neither side denies an access the other one has, so the order
// of a pair matters only through what each asks. With "r+b"/kWrite first, "rb"/kNone opens, but
// "rb"/kWrite is refused because it would deny the writer already there.
const SharingCase kSharingCases[] = {
    {{"rb", kNone}, {"rb", kNone}, true},     {{"rb", kNone}, {"r+b", kNone}, true},
    {{"r+b", kNone}, {"r+b", kNone}, true},   {{"rb", kNone}, {"rb", kWrite}, true},
    {{"r+b", kNone}, {"rb", kWrite}, false},  // the second denies a writer already there
    {{"rb", kWrite}, {"rb", kNone}, true},    {{"rb", kWrite}, {"r+b", kNone}, false},
    {{"rb", kWrite}, {"rb", kWrite}, true},   {{"r+b", kWrite}, {"rb", kNone}, true},
    {{"r+b", kWrite}, {"rb", kWrite}, false}, {{"r+b", kWrite}, {"r+b", kNone}, false},
    {{"rb", kNone}, {"rb", kAll}, false},     {{"rb", kAll}, {"rb", kNone}, false},
    {{"w+b", kAll}, {"rb", kNone}, false},    {{"rb", kNone}, {"w+b", kNone}, true},
    {{"rb", kWrite}, {"w+b", kNone}, false},  {{"w+b", kNone}, {"w+b", kNone}, true},
    {{"rt", kWrite}, {"w+t", kNone}, false},
};

// 0 opened, 1 refused with EACCES, 2 failed otherwise.
int OutcomeOf(const Result<File>& file) {
  if (file) return 0;
  // Other errors get their own number so that a missing file, for example, cannot pass for a
  // sharing refusal.
  return file.error().code == EACCES ? 1 : 2;
}

int OpenInChild(const Access& access) {
  const pid_t child = fork();
  if (child == 0) {
    const Result<File> file = File::Open("SHARED.DAT", access.mode, access.share);
    // _exit skips the exit handlers and stream flushing the child inherited from the test runner.
    _exit(OutcomeOf(file));
  }
  int status = 0;
  // The order matters: status is read only once waitpid has returned this child. The -1 matches no
  // outcome, so a failed fork or a crashed child fails the comparison.
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

std::string Describe(const SharingCase& c) {
  const auto name = [](Share s) { return s == kNone ? "none" : s == kWrite ? "write" : "all"; };
  return std::string(c.first.mode) + "/" + name(c.first.share) + " then " + c.second.mode + "/" +
         name(c.second.share);
}

using SharingTest = testing::TempDirectoryTest;

TEST_F(SharingTest, SecondOpenWithinTheProcess) {
  for (const SharingCase& c : kSharingCases) {
    WriteBytes(At("SHARED.DAT"), "ORIGINAL");
    Result<File> first = File::Open("SHARED.DAT", c.first.mode, c.first.share);
    ASSERT_TRUE(first) << Describe(c);
    // The lower-case spelling must reach the same file, so sharing follows the file and not the
    // name used.
    const Result<File> second = File::Open("shared.dat", c.second.mode, c.second.share);
    EXPECT_EQ(OutcomeOf(second), c.opens ? 0 : 1) << Describe(c);
  }
}

TEST_F(SharingTest, SecondOpenInAnotherProcess) {
  for (const SharingCase& c : kSharingCases) {
    WriteBytes(At("SHARED.DAT"), "ORIGINAL");
    Result<File> first = File::Open("SHARED.DAT", c.first.mode, c.first.share);
    ASSERT_TRUE(first) << Describe(c);
    EXPECT_EQ(OpenInChild(c.second), c.opens ? 0 : 1) << Describe(c);
  }
}

// A "w+" open empties an existing file, so the refusal has to come before the truncation; the
// final read of the contents proves it.
TEST_F(SharingTest, RefusedCreateLeavesTheFileAlone) {
  WriteBytes(At("SHARED.DAT"), "ORIGINAL");
  Result<File> reader = File::Open("SHARED.DAT", "rb", Share::DenyWrite);
  ASSERT_TRUE(reader);
  EXPECT_EQ(OutcomeOf(File::Open("SHARED.DAT", "w+b", Share::DenyNone)), 1);
  EXPECT_EQ(OpenInChild({"w+t", Share::DenyNone}), 1);
  EXPECT_EQ(ReadBytes(At("SHARED.DAT")), "ORIGINAL");
}

TEST_F(SharingTest, SharingLastsUntilTheClose) {
  WriteBytes(At("SHARED.DAT"), "ORIGINAL");
  Result<File> holder = File::Open("SHARED.DAT", "r+b", Share::DenyReadWrite);
  ASSERT_TRUE(holder);
  File moved = std::move(*holder);  // the sharing moves with the open
  EXPECT_FALSE(File::Open("SHARED.DAT", "rb", Share::DenyNone));
  EXPECT_EQ(OpenInChild({"rb", Share::DenyNone}), 1);
  // Closed explicitly while moved is still in scope, so the opens below depend on Close and not on
  // the destructor.
  EXPECT_TRUE(moved.Close());
  // The temporary is gone at the end of this statement, otherwise the child's deny-all open would
  // be refused.
  EXPECT_TRUE(File::Open("SHARED.DAT", "rb", Share::DenyNone));
  EXPECT_EQ(OpenInChild({"r+b", Share::DenyReadWrite}), 0);
}

// Several processes race to open one file denying everybody else, again and
// again. Each open that succeeds counts itself in shared memory while it
// holds the file: the count must never exceed one. Sharing is race-safe
// only because every open takes its own locks before it looks for others'.
TEST_F(SharingTest, RacingProcessesNeverHoldADenyAllOpenTogether) {
  WriteBytes(At("SHARED.DAT"), "ORIGINAL");
  struct Shared {
    std::atomic<int> holders;
    std::atomic<int> mostHolders;
    std::atomic<int> opened;
    std::atomic<int> go;
  };
  // Mapped shared and before the forks; with a private mapping each child would count only its own
  // opens.
  void* memory =
      mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(memory, MAP_FAILED);
  auto* shared = new (memory) Shared{};
  constexpr int kProcesses = 8;
  constexpr int kRounds = 3000;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Holds the early children back until all are forked, so that their rounds overlap.
      while (shared->go.load() == 0) {
      }
      for (int round = 0; round < kRounds; ++round) {
        auto file =
            File::Open("SHARED.DAT", (round + p) % 2 == 0 ? "rb" : "r+b", Share::DenyReadWrite);
        if (!file) continue;
        const int now = shared->holders.fetch_add(1) + 1;
        int most = shared->mostHolders.load();
        // A failed exchange reloads most, so the loop ends once this count is stored or another
        // process has recorded one at least as high.
        while (now > most && !shared->mostHolders.compare_exchange_weak(most, now)) {
        }
        shared->opened.fetch_add(1);
        // Counted out before file is destroyed at the end of the round; the other way round, a new
        // holder could be counted beside this one and give a false 2.
        shared->holders.fetch_sub(1);
      }
      _exit(0);
    }
    children.push_back(child);
  }
  shared->go.store(1);
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  EXPECT_EQ(shared->mostHolders.load(), 1);
  EXPECT_GT(shared->opened.load(), 0);
  munmap(memory, sizeof(Shared));
}

}  // namespace
}  // namespace vyr::platform
