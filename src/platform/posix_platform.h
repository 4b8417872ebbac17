// The Platform of a POSIX system: real files, the controlling terminal, the
// local clock, and handlers that tidy up when the run is interrupted.
#pragma once

#include "platform/platform.h"

namespace quorbel {

class PosixPlatform : public Platform {
 public:
  // Installs the interrupt handlers for SIGINT, SIGTERM and SIGHUP.
  PosixPlatform();

  std::unique_ptr<InputFile> open_for_reading(const std::string& path) override;
  std::unique_ptr<InputFile> open_user_file(const std::string& path) override;
  std::unique_ptr<ReplacementFile> begin_replacement(const std::string& path) override;
  void change_directory(const std::string& path) override;
  LocalDate local_date() override;
  std::uint64_t monotonic_milliseconds() override;
  bool stdout_is_terminal() override { return stdout_terminal_; }
  bool stdin_is_terminal() override { return stdin_terminal_; }
  TerminalSize terminal_size() override;
  void write_stdout(std::string_view bytes) override;
  void set_terminal_restore(std::string_view bytes) override;
  void wait_for_key() override;

 private:
  bool stdout_terminal_;
  bool stdin_terminal_;
};

}  // namespace quorbel
