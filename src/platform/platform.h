// The one door to the operating system: files, standard streams, the
// terminal, the clock and signals. The logic receives a Platform and never
// calls the OS itself, so tests can hand it a FakePlatform that injects faults.
//
// Every operation that cannot be carried out throws a RunFailure with the
// failure number that the OS's reason maps to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quorbel {

struct LocalDate {
  int month;  // 1..12
  int day;    // 1..31
  int year;   // four digits
};

struct TerminalSize {
  int columns;
  int rows;
};

// A file open for reading at a position that each read advances.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `size` bytes; returns 0 only at the end of the file.
  virtual std::size_t read(char* buffer, std::size_t size) = 0;
  virtual std::uint64_t length() = 0;
};

// A screen file being replaced. Nothing is visible under the target's name
// until commit(); destroying it uncommitted leaves the old file as it was.
class ReplacementFile {
 public:
  virtual ~ReplacementFile() = default;
  virtual void write(std::string_view bytes) = 0;
  // Writes everything through to the disk and puts it in place of the target.
  virtual void commit() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Opens an existing file for reading only (the configuration file).
  virtual std::unique_ptr<InputFile> open_for_reading(const std::string& path) = 0;
  // Opens the user file with read-write, then write-only, then read-only
  // access, creating it empty when it does not exist.
  virtual std::unique_ptr<InputFile> open_user_file(const std::string& path) = 0;
  // Starts replacing `path`: the new content goes to a temporary file in the
  // same directory, created now so that refusals are reported before any byte.
  virtual std::unique_ptr<ReplacementFile> begin_replacement(const std::string& path) = 0;

  // Makes `path` the current directory for every later relative path.
  virtual void change_directory(const std::string& path) = 0;

  virtual LocalDate local_date() = 0;
  virtual std::uint64_t monotonic_milliseconds() = 0;

  virtual bool stdout_is_terminal() = 0;
  virtual bool stdin_is_terminal() = 0;
  // The terminal's size at start; meaningful only when stdout is a terminal.
  virtual TerminalSize terminal_size() = 0;
  // Writes bytes to standard output as they are (the console buffers them).
  virtual void write_stdout(std::string_view bytes) = 0;
  // Bytes that put the terminal back as it was (shown also by the interrupt handler).
  virtual void set_terminal_restore(std::string_view bytes) = 0;
  // Pauses briefly, discards typed-ahead keys and waits for one key, unechoed.
  virtual void wait_for_key() = 0;
};

}  // namespace quorbel
