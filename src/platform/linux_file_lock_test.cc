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
  const auto open = [&] { return platform.open_existing(board.file("user.lst")); };

  {
    const auto file = open();
    ASSERT_TRUE(file->try_shared_lock(0));
    // Other readers are not kept out, a writer is.
    EXPECT_TRUE(open()->try_shared_lock(0));
    const int writer = ::open(board.file("user.lst").c_str(), O_RDWR);
    EXPECT_NE(flock(writer, LOCK_EX | LOCK_NB), 0);
    close(writer);
  }
  // Closing the file let the lock go.
  const int writer = ::open(board.file("user.lst").c_str(), O_RDWR);
  EXPECT_EQ(flock(writer, LOCK_EX | LOCK_NB), 0);
  close(writer);

  ExclusiveLock held(board.file("user.lst"));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(open()->try_shared_lock(200));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));

  std::thread release_soon([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    held.release();
  });
  EXPECT_TRUE(open()->try_shared_lock(5000));
  release_soon.join();
}

TEST(PosixFileLockTest, TheLockIsOnTheFileThatIsRead) {
  // The name is swapped for another file after the open: the lock still keeps
  // the writer of the file being read out, not the newcomer's.
  BoardDirectory board;
  board.write("user.lst", std::string(2048, 'a'));
  PosixPlatform platform;
  const auto file = platform.open_existing(board.file("user.lst"));
  board.write("other", std::string(2048, 'b'));
  ASSERT_EQ(rename(board.file("other").c_str(), board.file("user.lst").c_str()), 0);
  ASSERT_TRUE(file->try_shared_lock(0));
  const int newcomer = ::open(board.file("user.lst").c_str(), O_RDWR);
  EXPECT_EQ(flock(newcomer, LOCK_EX | LOCK_NB), 0);
  close(newcomer);
  char first = 0;
  EXPECT_EQ(file->read(&first, 1), 1u);
  EXPECT_EQ(first, 'a');
}

TEST(PosixFileLockTest, AMissingFileIsReported) {
  // There is no file to lock: the open that comes first says so.
  BoardDirectory board;
  PosixPlatform platform;
  try {
    platform.open_existing(board.file("missing"))->try_shared_lock(0);
    FAIL() << "no failure";
  } catch (const FileError& error) {
    EXPECT_EQ(error.fault(), FileFault::kNotFound);
  }
}

}  // namespace
}  // namespace quorbel
