// The Platform of Windows: files through the ...W functions, the console, the
// local clock, and a console control handler that tidies up an interrupted run.
#pragma once

#include "platform/standard_streams.h"

namespace quorbel {

class WindowsPlatform : public StandardStreamsPlatform {
 public:
  // Installs the console control handler and prepares the console, if any.
  WindowsPlatform();
  // Puts the console's modes and code page back.
  ~WindowsPlatform() override;
  WindowsPlatform(const WindowsPlatform&) = delete;
  WindowsPlatform& operator=(const WindowsPlatform&) = delete;

  std::unique_ptr<InputFile> open_existing(const std::string& path) override;
  std::unique_ptr<InputFile> open_or_create(const std::string& path) override;
  std::unique_ptr<ReplacementFile> begin_replacement(const std::string& path) override;
  // Each replacement is written through when it is renamed: nothing is left to do.
  void finish_replacements() override {}
  void change_directory(const std::string& path) override;
  std::vector<std::string> directory_names(const std::string& path) override;
  void read_database(const std::string& path, const std::vector<std::string>& plain_tables,
                     const DatabaseReading& reading) override {
    read_database_file(path, plain_tables, reading);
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
  std::unique_ptr<ReplacementFile> begin_replacement_file(const std::string& path);
  void enter_directory(const std::string& path);
};

// InputFile::try_shared_lock on the file handle `handle`.
bool try_shared_lock(void* handle, std::uint32_t wait_milliseconds);

}  // namespace quorbel
