#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/linux_platform.h"
#include "support/board_directory.h"

namespace quorbel {
namespace {

using testing::BoardDirectory;

// An exclusive flock as WWIV takes it, on a descriptor of its own.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(const std::string& path) : fd_(open(path.c_str(), O_RDWR)) {
    EXPECT_EQ(flock(fd_, LOCK_EX), 0);
  }
  ~ExclusiveLock() { release(); }
  void release() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST(PosixFileLockTest, SharedLockWaitsForAWriterOnlySoLong) {
  BoardDirectory board;
  board.write("user.lst", std::string(2048, '\0'));
  PosixPlatform platform;

  {
    const auto lock = platform.try_shared_lock(board.file("user.lst"), 0);
    ASSERT_NE(lock, nullptr);
    // Other readers are not kept out, a writer is.
    EXPECT_NE(platform.try_shared_lock(board.file("user.lst"), 0), nullptr);
    const int writer = open(board.file("user.lst").c_str(), O_RDWR);
    EXPECT_NE(flock(writer, LOCK_EX | LOCK_NB), 0);
    close(writer);
  }

  ExclusiveLock held(board.file("user.lst"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(platform.try_shared_lock(board.file("user.lst"), 200), nullptr);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));

  std::thread release_soon([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held.release();
  });
  EXPECT_NE(platform.try_shared_lock(board.file("user.lst"), 5000), nullptr);
  release_soon.join();
}

TEST(PosixFileLockTest, AMissingFileIsReported) {
  BoardDirectory board;
  PosixPlatform platform;
  try {
    platform.try_shared_lock(board.file("missing"), 0);
    FAIL() << "no failure";
  } catch (const FileError& error) {
    EXPECT_EQ(error.fault(), FileFault::kNotFound);
  }
}

}  // namespace
}  // namespace quorbel
