// Every failure this platform can produce, provoked for real through the binary:
// refused and missing files, an ordinary user's rights, device nodes without a
// driver, small and read-only disks in a private mount namespace, and disk
// faults put into single system calls. Each row checks the report line, the exit
// status, and that nothing was lost: the old screens byte for byte (the ANSI one
// is new only when the plain screen failed), QUORBEL.CFG and USERS.DAT as they
// were, and no temporary file anywhere in the board.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "support/board_directory.h"
#include "support/syscall_faults.h"

namespace quorbel::testing {
namespace {

const std::string kOldAnsi = "old ansi\r\n";
const std::string kOldPlain = "old plain\r\n";

// What the run got to before it stopped.
enum class Stop { kConfiguration, kUserFile, kAnsiScreen, kPlainScreen };

enum class Means {
  kFiles,         // files, directories and links as root set them up
  kOrdinaryUser,  // the binary runs as nobody
  kDeviceNode,    // a device node whose driver does not exist
  kSmallDisk,     // a tmpfs on "disk" in a private mount namespace
  kSyscallFault,  // one system call fails (strace)
};

struct FaultRow {
  std::string name{};
  Stop stop{};
  Means means = Means::kFiles;
  std::string users_dir{};
  std::string screen_base = "AGES";
  bool user_file = true;  // USERS.DAT written in users_dir
  bool old_ansi = true;   // an old ANSI screen exists (an old plain one always does)
  std::string setup{};    // shell commands run by root in the board directory
  std::string shell_prefix{};
  std::string disk_options{};  // kSmallDisk: tmpfs options
  std::string mounted{};       // kSmallDisk: run after the old files are on the disk
  std::string unmounted{};     // kSmallDisk: run after the binary, before the disk is read back
  SyscallFault fault{};        // kSyscallFault
  std::string top_line{};
  int status = 0;
  std::string text{};
  // The first line on standard error after "quorbel: "; {board} stands for the board's path.
  std::string explanation{};
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.name; }

// Files meant for the small disk are prepared in "stage" and read back from "after".
std::string staged(const std::string& path) {
  return path.starts_with("disk/") ? "stage/" + path.substr(5) : path;
}
std::string read_back(const std::string& path) {
  return path.starts_with("disk/") ? "after/" + path.substr(5) : path;
}

// A file's content, or what stands in its place.
std::string describe(const BoardDirectory& board, const std::string& name) {
  struct stat status {};
  if (lstat(board.file(name).c_str(), &status) != 0) return "(missing)";
  if (S_ISDIR(status.st_mode)) return "(directory)";
  if (S_ISCHR(status.st_mode)) return "(device)";
  return board.read(name);
}

std::string last_progress_line(const FaultRow& row) {
  switch (row.stop) {
    case Stop::kConfiguration:
    case Stop::kUserFile:
      return "Pulling data from configuration file ...";
    case Stop::kAnsiScreen:
      return "Creating Ansi Screen: " + row.screen_base + ".ANS";
    case Stop::kPlainScreen:
      return "Creating Mono Screen: " + row.screen_base + ".BBS";
  }
  return "";
}

std::string board_users() {
  std::string users;
  for (int age = 8; age < 70; age += 4) users += user_record(birth_date_for_age(age));
  return users;
}

// The ANSI screen that a good run with the same settings writes.
std::string fresh_ansi_screen(const FaultRow& row) {
  BoardDirectory reference;
  reference.write_configuration("Board", "", "AGES", row.top_line);
  reference.write("USERS.DAT", board_users());
  EXPECT_EQ(reference.run().exit_status, 0);
  return reference.read("AGES.ANS");
}

bool needs_root(Means means) {
  return means == Means::kOrdinaryUser || means == Means::kDeviceNode || means == Means::kSmallDisk;
}

std::string small_disk_wrapper(const FaultRow& row) {
  std::string script =
      "mount -t tmpfs -o " + row.disk_options + " tmpfs disk && cp -a stage/. disk/";
  if (!row.mounted.empty()) script += " && " + row.mounted;
  // "$0" "$@": the binary, or a runner (QUORBEL_TEST_RUNNER) with its arguments and the binary.
  script += " && touch mounted && \"$0\" \"$@\"; status=$?; ";
  if (!row.unmounted.empty()) script += row.unmounted + "; ";
  script += "cp -a disk/. after/; exit $status";
  return "unshare -m sh -c '" + script + "'";
}

class FailureTableTest : public ::testing::TestWithParam<FaultRow> {
 protected:
  // Writes the row's files; false when this machine cannot make the row's fault.
  bool prepare(const FaultRow& row) {
    board.write_configuration("Board", row.users_dir, row.screen_base, row.top_line);
    if (row.means == Means::kSmallDisk) {
      for (const char* directory : {"stage", "after", "disk"}) {
        EXPECT_EQ(mkdir(board.file(directory).c_str(), 0755), 0);
      }
    }
    if (row.user_file) write_staged(users_file(row), board_users());
    if (row.old_ansi) write_staged(row.screen_base + ".ANS", kOldAnsi);
    write_staged(row.screen_base + ".BBS", kOldPlain);
    if (row.means == Means::kOrdinaryUser) {
      // Whatever the umask, nobody may read what the row does not refuse.
      EXPECT_EQ(std::system(("chmod -R a+rX '" + board.path() + "'").c_str()), 0);
    }

    if (!row.setup.empty()) {
      const int setup = std::system(("cd '" + board.path() + "' && " + row.setup).c_str());
      if (row.means == Means::kDeviceNode && setup != 0) return false;
      EXPECT_EQ(setup, 0) << row.setup;
    }
    struct statvfs volume {};
    return row.means != Means::kDeviceNode || statvfs(board.path().c_str(), &volume) != 0 ||
           (volume.f_flag & ST_NODEV) == 0;
  }

  std::string wrapper(const FaultRow& row) const {
    switch (row.means) {
      case Means::kOrdinaryUser:
        return kAsNobody;
      case Means::kSmallDisk:
        return small_disk_wrapper(row);
      case Means::kSyscallFault:
        return strace_wrapper(board, row.fault);
      case Means::kFiles:
      case Means::kDeviceNode:
        break;
    }
    return "";
  }

  static std::string users_file(const FaultRow& row) { return row.users_dir + "USERS.DAT"; }

  void write_staged(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories(
        std::filesystem::path(board.file(staged(name))).parent_path());
    board.write(staged(name), bytes);
  }

  BoardDirectory board;
};

TEST_P(FailureTableTest, ReportsTheFailureAndLosesNothing) {
  const FaultRow& row = GetParam();
  if (needs_root(row.means) && geteuid() != 0) GTEST_SKIP() << "needs root";
  if (row.means == Means::kOrdinaryUser &&
      std::system((std::string(kAsNobody) + " test -x '" + quorbel_binary() + "'").c_str()) != 0) {
    GTEST_SKIP() << "nobody cannot run the binary here";
  }
  if (row.means == Means::kSyscallFault && !strace_usable()) {
    GTEST_SKIP() << "strace cannot trace here";
  }
  if (!prepare(row)) GTEST_SKIP() << "device nodes cannot be made or opened here";
  const std::string ansi_file = row.screen_base + ".ANS";
  const std::string plain_file = row.screen_base + ".BBS";
  const std::string configuration = board.read("QUORBEL.CFG");
  const std::string users_before = describe(board, staged(users_file(row)));
  const std::string ansi_before = describe(board, staged(ansi_file));
  const std::string plain_before = describe(board, staged(plain_file));
  const std::string ansi_expected =
      row.stop == Stop::kPlainScreen ? fresh_ansi_screen(row) : ansi_before;

  const RunResult result = board.run_with({}, row.shell_prefix, wrapper(row));
  if (row.means == Means::kSmallDisk && !board.exists("mounted")) {
    GTEST_SKIP() << "could not mount a tmpfs in a private mount namespace";
  }

  EXPECT_EQ(result.exit_status, row.status);
  static const std::regex report(
      "\r\n\r\n([^\r\n]*) in module QUORBL11 at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(result.output, match, report)) << result.output;
  EXPECT_EQ(match[1].str(), row.text);
  EXPECT_TRUE(result.output.starts_with(kRedirectedBanner)) << result.output;
  EXPECT_TRUE(result.output.substr(0, match.position(0)).ends_with(last_progress_line(row)))
      << "stopped where the fault is met: " << result.output;

  EXPECT_EQ(describe(board, read_back(ansi_file)), ansi_expected);
  EXPECT_EQ(describe(board, read_back(plain_file)), plain_before);
  EXPECT_EQ(describe(board, read_back(users_file(row))), users_before);
  EXPECT_EQ(board.read("QUORBEL.CFG"), configuration);
  EXPECT_EQ(board.temporary_files(), std::vector<std::string>{});

  // The explanation on standard error: one or two lines, the first naming the file and cause.
  std::string expected = "quorbel: " + row.explanation;
  const std::size_t at = expected.find("{board}/");
  if (at != std::string::npos) {
    const std::size_t name_end = expected.find(": ", at);
    expected.replace(at, name_end - at,
                     shown_in_board(board, expected.substr(at + 8, name_end - at - 8)));
  }
  const std::string first_line = result.errors.substr(0, result.errors.find('\n'));
  if (windows_build()) {
    // Windows has its own words for the cause.
    EXPECT_TRUE(first_line.starts_with(expected.substr(0, expected.rfind(": ") + 2))) << first_line;
  } else {
    EXPECT_EQ(first_line, expected);
  }
  EXPECT_TRUE(std::regex_match(result.errors, std::regex("(quorbel: [^\r\n]*\r?\n){1,2}")))
      << result.errors;
}

const std::string kTooLongDirectory = std::string(300, 'u') + "/";

const FaultRow kFaultRows[] = {
    // QUORBEL.CFG
    {.name = "ConfigurationUnreadableForAnOrdinaryUser",
     .stop = Stop::kConfiguration,
     .means = Means::kOrdinaryUser,
     .setup = "chmod 000 QUORBEL.CFG",
     .status = 75,
     .text = "Path/File access error",
     .explanation = "could not open the configuration file {board}/QUORBEL.CFG: Permission denied"},
    // Major 240 is set aside for local use: no driver answers it.
    {.name = "ConfigurationIsADeviceWithoutDriver",
     .stop = Stop::kConfiguration,
     .means = Means::kDeviceNode,
     .setup = "rm QUORBEL.CFG && mknod QUORBEL.CFG c 240 0",
     .status = 68,
     .text = "Device unavailable",
     .explanation =
         "could not open the configuration file {board}/QUORBEL.CFG: No such device or address"},
    {.name = "CurrentDirectoryRemoved",
     .stop = Stop::kConfiguration,
     .shell_prefix = "mkdir gone && cd gone && rmdir ../gone &&",
     .status = 76,
     .text = "Path not found",
     .explanation = "could not open the configuration file QUORBEL.CFG: No such file or directory"},
    // The binary holds one file at a time and the loader needs a handle too, so no `ulimit -n`
    // lets one file open and the next one fail: the handles run out in the open call itself.
    {.name = "NoFileHandleForTheConfiguration",
     .stop = Stop::kConfiguration,
     .means = Means::kSyscallFault,
     .fault = {.syscall = "openat", .path = "QUORBEL.CFG", .and_later = true, .error = "EMFILE"},
     .status = 53,
     .text = "File not found",
     .explanation =
         "could not open the configuration file {board}/QUORBEL.CFG: Too many open files"},
    {.name = "DiskFaultReadingTheConfiguration",
     .stop = Stop::kConfiguration,
     .means = Means::kSyscallFault,
     .fault = {.syscall = "read", .path = "QUORBEL.CFG", .error = "EIO"},
     .status = 57,
     .text = "Device I/O error",
     .explanation =
         "could not read the configuration file {board}/QUORBEL.CFG: Input/output error"},

    // USERS.DAT
    {.name = "UsersDirectoryMissing",
     .stop = Stop::kUserFile,
     .users_dir = "nowhere/",
     .user_file = false,
     .status = 76,
     .text = "Path not found",
     .explanation =
         "could not open the user file {board}/nowhere/USERS.DAT: No such file or directory"},
    {.name = "UsersDirectoryIsAFile",
     .stop = Stop::kUserFile,
     .users_dir = "QUORBEL.CFG/",
     .user_file = false,
     .status = 76,
     .text = "Path not found",
     .explanation = "could not open the user file {board}/QUORBEL.CFG/USERS.DAT: a directory on "
                    "its way is missing or is not a directory"},
    {.name = "UsersDirectoryIsALinkLoop",
     .stop = Stop::kUserFile,
     .users_dir = "loop/",
     .user_file = false,
     .setup = "ln -s loop loop",
     .status = 76,
     .text = "Path not found",
     .explanation = "could not open the user file {board}/loop/USERS.DAT: its path has too many "
                    "links, or a link loop"},
    {.name = "UsersDirectoryNameTooLong",
     .stop = Stop::kUserFile,
     .users_dir = kTooLongDirectory,
     .user_file = false,
     .status = 64,
     .text = "Bad file name",
     .explanation = "could not open the user file {board}/" + kTooLongDirectory +
                    "USERS.DAT: File name too long"},
    {.name = "UserFileIsADirectory",
     .stop = Stop::kUserFile,
     .setup = "rm USERS.DAT && mkdir USERS.DAT",
     .status = 75,
     .text = "Path/File access error",
     .explanation = "could not open the user file {board}/USERS.DAT: it is a directory, device, "
                    "pipe or socket, not a regular file"},
    {.name = "UserFileUnreadableForAnOrdinaryUser",
     .stop = Stop::kUserFile,
     .means = Means::kOrdinaryUser,
     .setup = "chmod 000 USERS.DAT",
     .status = 75,
     .text = "Path/File access error",
     .explanation = "could not open the user file {board}/USERS.DAT: Permission denied"},
    {.name = "UserFileCannotBeCreatedInAProtectedDirectory",
     .stop = Stop::kUserFile,
     .means = Means::kOrdinaryUser,
     .users_dir = "data/",
     .user_file = false,
     .setup = "mkdir data",
     .status = 75,
     .text = "Path/File access error",
     .explanation = "could not open the user file {board}/data/USERS.DAT: it was missing and could "
                    "not be made: Permission denied"},
    {.name = "UserFileCannotBeCreatedOnAReadOnlyDisk",
     .stop = Stop::kUserFile,
     .means = Means::kSmallDisk,
     .users_dir = "disk/",
     .user_file = false,
     .disk_options = "size=64k",
     .mounted = "mount -o remount,ro disk",
     .status = 70,
     .text = "Permission denied",
     .explanation = "could not open the user file {board}/disk/USERS.DAT: it was missing and could "
                    "not be made: Read-only file system"},
    {.name = "NoDirectoryEntryForANewUserFile",
     .stop = Stop::kUserFile,
     .means = Means::kSmallDisk,
     .users_dir = "disk/",
     .user_file = false,
     .disk_options = "size=64k,nr_inodes=1",
     .status = 67,
     .text = "Too many files",
     .explanation = "could not open the user file {board}/disk/USERS.DAT: it was missing and could "
                    "not be made: No space left on device"},
    {.name = "UserFileIsADeviceWithoutDriver",
     .stop = Stop::kUserFile,
     .means = Means::kDeviceNode,
     .setup = "rm USERS.DAT && mknod USERS.DAT c 240 0",
     .status = 68,
     .text = "Device unavailable",
     .explanation = "could not open the user file {board}/USERS.DAT: No such device or address"},
    {.name = "NoFileHandleForANewUserFile",
     .stop = Stop::kUserFile,
     .means = Means::kSyscallFault,
     .user_file = false,
     .fault = {.syscall = "openat", .path = "USERS.DAT", .and_later = true, .error = "EMFILE"},
     .status = 67,
     .text = "Too many files",
     .explanation = "could not open the user file {board}/USERS.DAT: it was missing and could not "
                    "be made: Too many open files"},
    {.name = "NoFileHandleForAnExistingUserFile",
     .stop = Stop::kUserFile,
     .means = Means::kSyscallFault,
     .fault = {.syscall = "openat", .path = "USERS.DAT", .and_later = true, .error = "EMFILE"},
     .status = 75,
     .text = "Path/File access error",
     .explanation = "could not open the user file {board}/USERS.DAT: Too many open files"},
    {.name = "DiskFaultReadingTheUserFile",
     .stop = Stop::kUserFile,
     .means = Means::kSyscallFault,
     .fault = {.syscall = "read", .path = "USERS.DAT", .error = "EIO"},
     .status = 57,
     .text = "Device I/O error",
     .explanation = "could not read the user file {board}/USERS.DAT: Input/output error"},

    // The ANSI screen
    {.name = "ScreenDirectoryNotWritableForAnOrdinaryUser",
     .stop = Stop::kAnsiScreen,
     .means = Means::kOrdinaryUser,
     .screen_base = "scr/AGES",
     .setup = "chmod 666 scr/AGES.ANS scr/AGES.BBS",
     .status = 75,
     .text = "Path/File access error",
     .explanation = "could not create the bulletin {board}/scr/AGES.ANS: Permission denied"},
    {.name = "AnsiScreenOnAReadOnlyDisk",
     .stop = Stop::kAnsiScreen,
     .means = Means::kSmallDisk,
     .screen_base = "disk/AGES",
     .disk_options = "size=64k",
     .mounted = "mount -o remount,ro disk",
     .status = 70,
     .text = "Permission denied",
     .explanation = "could not create the bulletin {board}/disk/AGES.ANS: Read-only file system"},
    {.name = "NoDirectoryEntryForTheAnsiScreen",
     .stop = Stop::kAnsiScreen,
     .means = Means::kSmallDisk,
     .screen_base = "disk/AGES",
     .disk_options = "size=64k,nr_inodes=3",
     .status = 67,
     .text = "Too many files",
     .explanation = "could not create the bulletin {board}/disk/AGES.ANS: No space left on device"},
    {.name = "NoFileHandleForTheAnsiScreen",
     .stop = Stop::kAnsiScreen,
     .means = Means::kSyscallFault,
     .fault = {.syscall = "openat", .temporary = 1, .and_later = true, .error = "EMFILE"},
     .status = 67,
     .text = "Too many files",
     .explanation = "could not create the bulletin {board}/AGES.ANS: Too many open files"},
    {.name = "DiskFaultWritingTheAnsiScreen",
     .stop = Stop::kAnsiScreen,
     .means = Means::kSyscallFault,
     .fault = {.syscall = "write", .temporary = 1, .error = "EIO"},
     .status = 57,
     .text = "Device I/O error",
     .explanation = "could not write the bulletin {board}/AGES.ANS: Input/output error"},
    // Past the file size limit the write fails instead of the run being killed half-way.
    {.name = "FileSizeLimitReachedWritingTheAnsiScreen",
     .stop = Stop::kAnsiScreen,
     .shell_prefix = "ulimit -f 2;",  // 1 KiB: the progress lines fit, a screen does not
     .status = 61,
     .text = "Disk full",
     .explanation = "could not write the bulletin {board}/AGES.ANS: File too large"},
    // File systems that allocate late (NFS, delayed allocation) find the disk full at the flush.
    {.name = "DiskFullFoundWhenTheAnsiScreenIsFlushed",
     .stop = Stop::kAnsiScreen,
     .means = Means::kSyscallFault,
     .fault = {.syscall = "fsync", .temporary = 1, .error = "ENOSPC"},
     .status = 61,
     .text = "Disk full",
     .explanation = "could not write the bulletin {board}/AGES.ANS: No space left on device"},

    // The plain screen, after the ANSI screen was replaced
    {.name = "DirectoryNamedLikeThePlainScreen",
     .stop = Stop::kPlainScreen,
     .setup = "rm AGES.BBS && mkdir AGES.BBS",
     .status = 75,
     .text = "Path/File access error",
     .explanation = "could not create the bulletin {board}/AGES.BBS: it is a directory, device, "
                    "pipe or socket, not a regular file"},
    {.name = "PlainScreenReadOnlyForAnOrdinaryUser",
     .stop = Stop::kPlainScreen,
     .means = Means::kOrdinaryUser,
     .setup = "chmod 777 . && chmod 666 AGES.ANS && chmod 444 AGES.BBS",
     .status = 75,
     .text = "Path/File access error",
     .explanation = "could not create the bulletin {board}/AGES.BBS: Permission denied"},
    // Four pages: the old screens take one each, the new ANSI screen two; the plain screen
    // (over 4 KiB with its long top line) no longer fits once the old ANSI page is free.
    {.name = "DiskFillsWhileThePlainScreenIsWritten",
     .stop = Stop::kPlainScreen,
     .means = Means::kSmallDisk,
     .screen_base = "disk/AGES",
     .disk_options = "size=16k",
     .top_line = std::string(4500, 'T'),
     .status = 61,
     .text = "Disk full",
     .explanation = "could not write the bulletin {board}/disk/AGES.BBS: No space left on device"},
    {.name = "NoDirectoryEntryForThePlainScreen",
     .stop = Stop::kPlainScreen,
     .means = Means::kSmallDisk,
     .screen_base = "disk/AGES",
     .old_ansi = false,
     .disk_options = "size=64k,nr_inodes=3",
     .status = 67,
     .text = "Too many files",
     .explanation = "could not create the bulletin {board}/disk/AGES.BBS: No space left on device"},
    {.name = "PlainScreenIsAMountPoint",
     .stop = Stop::kPlainScreen,
     .means = Means::kSmallDisk,
     .screen_base = "disk/AGES",
     .disk_options = "size=64k",
     .mounted = "mount --bind QUORBEL.CFG disk/AGES.BBS",
     .unmounted = "umount disk/AGES.BBS",
     .status = 70,
     .text = "Permission denied",
     .explanation = "could not write the bulletin {board}/disk/AGES.BBS: Device or resource busy"},
    {.name = "QuotaExceededWhileWritingThePlainScreen",
     .stop = Stop::kPlainScreen,
     .means = Means::kSyscallFault,
     .fault = {.syscall = "write", .temporary = 2, .error = "EDQUOT"},
     .status = 61,
     .text = "Disk full",
     .explanation = "could not write the bulletin {board}/AGES.BBS: Disk quota exceeded"},
};

INSTANTIATE_TEST_SUITE_P(Faults, FailureTableTest, ::testing::ValuesIn(kFaultRows),
                         [](const ::testing::TestParamInfo<FaultRow>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace quorbel::testing
