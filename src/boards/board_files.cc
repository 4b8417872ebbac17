/*
 * Reads small settings files whole, resolves the paths they name, and picks fields out of binary
 * records at given offsets. Both public readers go through read_whole, which turns a platform
 * FileError into a RunFailure naming the file. The trust answer it stores in BoardFile is meant
 * for board_path_named, where an untrusted file's path must pass stays_within before board_path
 * joins it. The string field helpers return views into the caller's record, which must outlive
 * them.
 */
#include "boards/board_files.h"

#include <cctype>
#include <memory>

#include "common/file_failure.h"
#include "sources/little_endian.h"

namespace quorbel {
namespace {

// Absence is the one outcome returned as nullopt, and only with `required` false; other open
// faults, read faults and oversize throw.
std::optional<BoardFile> read_whole(InputFiles& files, const std::string& path, std::size_t largest,
                                    bool required) {
  std::unique_ptr<InputFile> file;
  try {
    file = files.open_existing(path);
  } catch (const FileError& error) {
    const bool missing =
        error.fault() == FileFault::kNotFound || error.fault() == FileFault::kPathNotFound;
    if (missing && !required) return std::nullopt;
    throw RunFailure(failure_for(error.fault(), FileStep::kOpenExisting),
                     FailureSite::kOpenBoardConfiguration,
                     path + (missing ? " is not there" : " cannot be opened"));
  }
  BoardFile board_file{path, {}, file->owner_trusted()};
  try {
    std::string& text = board_file.bytes;
    char block[4096];
    while (true) {
      const std::size_t got = file->read(block, sizeof block);
      if (got == 0) break;
      // Tested before appending, so the text does not grow past `largest`, and a file of exactly
      // that size passes. Nine bytes against a limit of 4 give 0 + 9 > 4 and stop the run.
      if (text.size() + got > largest) {
        fail_board_value(path, "",
                         "is larger than any such settings file (" + std::to_string(largest) +
                             " bytes at most)");
      }
      text.append(block, got);
    }
  } catch (const FileError& error) {
    throw RunFailure(failure_for(error.fault(), FileStep::kRead),
                     FailureSite::kOpenBoardConfiguration, path + " cannot be read");
  }
  return board_file;
}

// Whether `relative`, taken `depth` directories below the root, stays at or below it.
bool stays_within(std::string_view relative, int depth) {
  // A colon in second place is refused even with no slash after it, so `C:data` fails here
  // although board_path would join it under the base.
  if (relative.starts_with('/') || relative.starts_with('\\') ||
      (relative.size() > 1 && relative[1] == ':')) {
    return false;
  }
  // Counts levels from the text alone. From depth 0, `data/../../x` goes to 1, back to 0, then to
  // -1 and is refused at once, so later names cannot make up for the climb.
  while (!relative.empty()) {
    const std::size_t end = relative.find_first_of("/\\");
    const std::string_view part = relative.substr(0, end);
    relative.remove_prefix(end == std::string_view::npos ? relative.size() : end + 1);
    if (part == "..") {
      if (--depth < 0) return false;
    } else if (!part.empty() && part != ".") {
      ++depth;
    }
  }
  return true;
}

}  // namespace

std::optional<BoardFile> read_board_file(InputFiles& files, const std::string& path,
                                         std::size_t largest) {
  return read_whole(files, path, largest, false);
}

BoardFile read_required_board_file(InputFiles& files, const std::string& path,
                                   std::size_t largest) {
  // With `required` true, read_whole returns a file or throws, so the optional holds a value.
  return *read_whole(files, path, largest, true);
}

std::string board_path_named(const std::string& file, bool trusted, std::string_view key,
                             PathBase base, std::string_view value) {
  if (!trusted && !stays_within(value, base.depth)) {
    throw RunFailure(Failure::kPermissionDenied, FailureSite::kBoardConfigurationValue,
                     file + ": " + std::string(key) + " names '" + std::string(value) +
                         "' outside the installation, and the file's owner is neither root, the "
                         "running user nor the owner of its directory");
  }
  return board_path(base.base, value);
}

std::string board_path(std::string_view base, std::string_view relative) {
  std::string path(relative);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  // From the root ("/", so also "\\server\share" and "\\?\"), or from a drive's root ("C:\").
  const bool absolute =
      path.starts_with('/') || (path.size() >= 3 && path[1] == ':' && path[2] == '/' &&
                                std::isalpha(static_cast<unsigned char>(path[0])) != 0);
  if (absolute || base.empty()) return path;
  if (path.starts_with("./")) path.erase(0, 2);
  return with_final_slash(std::string(base)) + path;
}

std::string with_final_slash(std::string directory) {
  // Empty stays empty: a slash added here would turn no directory into the root.
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return directory;
}

void fail_board_value(const std::string& file, std::string_view key, const std::string& problem) {
  std::string detail = file;
  if (!key.empty()) detail += ": " + std::string(key);
  detail += " " + problem;
  throw RunFailure(Failure::kTypeMismatch, FailureSite::kBoardConfigurationValue, detail);
}

std::string_view c_string_field(std::string_view record, std::size_t offset, std::size_t length) {
  const std::string_view field = record.substr(offset, length);
  // Without a NUL, find gives npos and the whole field is kept.
  return field.substr(0, field.find('\0'));
}

std::string_view pascal_string_field(std::string_view record, std::size_t offset,
                                     std::size_t capacity) {
  const std::size_t length = byte_at(record, offset);
  // A length byte above the capacity is cut down to it: 200 in a String[30] reads 30 bytes.
  return record.substr(offset + 1, length < capacity ? length : capacity);
}

std::uint16_t uint16_field(std::string_view record, std::size_t offset) {
  // Low byte first: 0x34 then 0x12 gives 0x1234.
  return static_cast<std::uint16_t>(byte_at(record, offset) | byte_at(record, offset + 1) << 8);
}

std::int16_t int16_field(std::string_view record, std::size_t offset) {
  return static_cast<std::int16_t>(uint16_field(record, offset));
}

std::uint32_t uint32_field(std::string_view record, std::size_t offset) {
  return static_cast<std::uint32_t>(int32_at(record, offset));
}

std::string shown_safely(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    // Where char is signed, bytes from 128 up would compare as negative and turn into `?`; as
    // unsigned they pass through unchanged.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return shown;
}

}  // namespace quorbel
