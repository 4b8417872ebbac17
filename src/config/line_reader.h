// Reads the lines of a text file the way the board's text files are written:
// CR or CR LF ends a line, Ctrl-Z ends the data, NUL bytes are dropped. The data
// also ends at the length the file had when the reader started, so no input, even
// one that keeps growing, makes it run without end; runs of NUL bytes are passed
// over in bulk and the holes of a sparse file unread, so the time follows the data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace quorbel {

class InputFile;

class LineReader {
 public:
  // `name`: the file as the program opened it, for a failure to name.
  LineReader(InputFile& file, std::string name);

  // The next line without its line end; "Input past end of file" when the
  // data ends before the line's first byte, "Illegal function call" when a
  // line would grow beyond the largest text of 32,767 bytes.
  std::string read_line();

 private:
  // The next byte, or -1 at the end of the data (physical end or Ctrl-Z).
  int next_byte();
  void unread_byte() { --position_; }
  // Reads the next block, first passing over a hole when `over_hole`; false at the end.
  bool refill(bool over_hole);
  // Passes over the NUL bytes from the current position on.
  void skip_nuls();

  InputFile& file_;
  std::string name_;
  int lines_read_ = 0;
  // A LF inside a value: the file may be one whose lines end in LF alone.
  bool saw_line_feed_ = false;
  std::uint64_t unread_bytes_;
  std::uint64_t offset_ = 0;  // of the next byte read from the file
  std::array<char, 4096> block_{};
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool at_end_ = false;
};

}  // namespace quorbel
