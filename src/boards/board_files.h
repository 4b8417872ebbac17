// How the readers of BBS packages' settings get at their files and fields:
// whole small files through the platform (so through its safe walk), paths
// joined as the package joins them, and the fixed fields of binary records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/run_failure.h"
#include "platform/files.h"

namespace quorbel {

struct BoardFile {
  std::string path;
  std::string bytes;
  // Owned by root, the running user or the owner of its directory: only such
  // a file may send the run outside the installation.
  bool trusted = true;
};

// The whole of the settings file at `path`, or nothing when it is not there.
// Any other refusal, a read fault or a file larger than `largest` bytes stops
// the run, the file named in the failure's detail.
std::optional<BoardFile> read_board_file(InputFiles& files, const std::string& path,
                                         std::size_t largest);
// The same for a file the package cannot run without; its absence stops the run too.
BoardFile read_required_board_file(InputFiles& files, const std::string& path, std::size_t largest);

// Where a path that a settings file names is resolved: against `base`, which
// lies `depth` directories below the installation's root.
struct PathBase {
  std::string_view base;
  int depth;
};

// The path `value` that `file` names under `key`, resolved against `base`. A
// file a stranger owns (not `trusted`) may name only paths that stay inside
// the installation (relative, never above its root through ".."): "Permission
// denied" otherwise.
std::string board_path_named(const std::string& file, bool trusted, std::string_view key,
                             PathBase base, std::string_view value);

// `relative` as the package resolves it against `base`: an absolute path (from
// the root or, on Windows, from a drive's root) as it is, otherwise under
// `base`. A Windows-style path keeps working: "\" reads as "/".
std::string board_path(std::string_view base, std::string_view relative);
// `directory` with its final "/", so that names can be put after it.
std::string with_final_slash(std::string directory);

// A value the package's settings hold that Quorbel cannot use: "Type mismatch",
// naming the file and the key.
[[noreturn]] void fail_board_value(const std::string& file, std::string_view key,
                                   const std::string& problem);

// A NUL-padded char[length] field at `offset`: the bytes before the first NUL.
std::string_view c_string_field(std::string_view record, std::size_t offset, std::size_t length);
// A Pascal String[capacity] at `offset`: a length byte, then up to `capacity` bytes.
std::string_view pascal_string_field(std::string_view record, std::size_t offset,
                                     std::size_t capacity);
std::uint16_t uint16_field(std::string_view record, std::size_t offset);
std::int16_t int16_field(std::string_view record, std::size_t offset);
std::uint32_t uint32_field(std::string_view record, std::size_t offset);

// `text` with every byte below 32 and byte 127 shown as "?", for lines a
// terminal may read.
std::string shown_safely(std::string_view text);

}  // namespace quorbel
