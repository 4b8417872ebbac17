// The Platform of a POSIX system: real files, the controlling terminal, the
// local clock, and handlers that tidy up when the run is interrupted.
#pragma once

#ifndef __linux__
#error "linux_platform.h is the Linux platform; another system needs its own"
#endif

#include "platform/linux_replacement.h"
#include "platform/standard_streams.h"

namespace quorbel {

class PosixPlatform : public StandardStreamsPlatform {
 public:
  // Installs the interrupt handlers.
  PosixPlatform();

  std::unique_ptr<InputFile> open_existing(const std::string& path) override;
  std::unique_ptr<InputFile> open_or_create(const std::string& path) override;
  std::unique_ptr<ReplacementFile> begin_replacement(const std::string& path) override {
    return naming_path(path, [&] { return begin_linux_replacement(path, directory_syncs_); });
  }
  void finish_replacements() override { directory_syncs_.sync_all(); }
  void change_directory(const std::string& path) override;
  std::vector<std::string> directory_names(const std::string& path) override;
  void read_database(const std::string& path, const std::vector<std::string>& plain_tables,
                     const DatabaseReading& reading) override {
    naming_path(path, [&] { read_database_file(path, plain_tables, reading); });
  }
  CalendarDate local_date() override;
  CalendarDate local_date_at(std::int64_t seconds_since_epoch) override;
  std::uint64_t monotonic_milliseconds() override;
  TerminalSize terminal_size() override;
  void write_stdout(std::string_view bytes) override;
  void write_stderr(std::string_view lines) override;
  std::string full_path(const std::string& path) override;
  void set_terminal_restore(std::string_view bytes) override;
  void wait_for_key() override;

 private:
  std::unique_ptr<InputFile> open_existing_file(const std::string& path);
  std::unique_ptr<InputFile> open_or_create_file(const std::string& path);
  void enter_directory(const std::string& path);

  DirectorySyncs directory_syncs_;
};

// `held` opened for reading, never blocking in open nor taking a controlling terminal,
// with `flags` added; the descriptor, or -1 with errno set. The path is resolved like a
// screen's, so a stranger's link or directory cannot lead the run to read, lock or make
// a file elsewhere.
int open_input(const HeldName& held, int flags = 0);
// The same for `name` in the held directory `directory`.
int open_input_at(int directory, const std::string& name, int flags = 0);
// Throws unless `descriptor` is a regular file: only such a file is read.
void require_regular_file(int descriptor);
// InputFile::try_shared_lock on `descriptor`.
bool try_shared_lock(int descriptor, std::uint32_t wait_milliseconds);

}  // namespace quorbel
