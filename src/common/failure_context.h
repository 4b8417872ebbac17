// What a failure's explanation needs beyond its number and site: the file, the
// system's own words and the particular cause, gathered where the fault is met.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace quorbel {

// Why a file operation could not be carried out, in terms every platform shares.
enum class FileFault : std::uint8_t {
  kNotFound,           // the file itself is not there
  kPathNotFound,       // a directory on the way is missing or is not a directory
  kLinkLoop,           // too many links, or a link loop
  kBadName,            // a name too long, or not representable on this system
  kAccessDenied,       // no right to the file or directory
  kNotRegularFile,     // a directory, device, FIFO or socket where a file was wanted
  kInUse,              // busy, locked, shared without delete access, read-only medium
  kUnsafePath,         // a link or directory another account controls (refused on purpose)
  kNoHandle,           // no free file handle
  kNoSpace,            // the disk or the quota is full (on create: no free directory entry/inode)
  kIoError,            // the device reported an I/O error
  kDeviceUnavailable,  // no such device or driver
  kNotReady,           // no medium in the drive
  kMediaError,         // wrong or damaged medium (CRC, sector not found)
  kOther,              // anything else
  kDeviceFault,        // the device reported a read or write fault
  kSeveralLinks,       // a file with more than one link, which could be another's file
  kStrangersFile,      // a file beside another owned by neither that file's owner nor root
};

// A step of a path walk refused because one account's link or directory would
// have led into another's (FileFault::kUnsafePath).
struct RefusedStep {
  std::string from;        // the directory or link walked from, as far as it was walked
  std::string from_owner;  // account name, or number when it has no name
  std::string to;          // where it leads
  std::string to_owner;
  std::string running_as;  // the account this process runs as
  // A stranger's link in a shared (sticky, world-writable) directory, not a change of owner.
  bool link_in_shared_directory = false;
};

// The particular cause of a failure, where the place that meets it knows more
// than its number and site say. Each has its wording in the failure explanation.
enum class FailureCause : std::uint8_t {
  kNone,                      // the number and the site say it all
  kFileRefused,               // a file operation refused: `fault`, `system_text`, `refused_step`
  kConfigurationEnded,        // the data ended after line `line`
  kLineFeedLineEnds,          // the same, in a file whose lines end in LF alone
  kConfigurationLineTooLong,  // line `line` grows past `limit` bytes
  kBoardNameTooLong,          // the board name (line 1) is `amount` bytes; `limit` fit the title
  kScreenLineTooLong,         // a bulletin line with line `line` of the file passes `limit` bytes
  kDescribed,                 // worded where it is met, in `detail`
  kUntrustedPath,             // line `line`, `value`, leads outside the directory of a file
                              // that another account owns
  // User bases of BBS packages that are not of the layout read:
  kRemoteAccessOtherSize,  // `amount` bytes, no whole number of 1016-byte records
  kRenegadeOlderRecords,   // `amount` bytes, 512-byte records and not 562-byte ones
  kMaximusStructLength,    // the record at byte `limit` gives its struct_len as `amount`
  kIniquityNotJson,        // the user file `path` is no JSON object (`limit`: more bytes than that)
};

struct FailureContext {
  FailureCause cause = FailureCause::kNone;
  std::string path;         // the file as the program named it; "" when none
  std::string system_text;  // the system's (or library's) own words, "" when it gave none
  FileFault fault = FileFault::kOther;
  bool while_creating = false;
  std::optional<RefusedStep> refused_step;
  int line = 0;  // a line of QUORBEL.CFG, counted from 1
  std::uint64_t amount = 0;
  std::uint64_t limit = 0;
  std::string value;
  std::string detail;
};

// The context of a `cause` with its figures.
inline FailureContext cause_context(FailureCause cause, std::uint64_t amount,
                                    std::uint64_t limit = 0) {
  FailureContext context;
  context.cause = cause;
  context.amount = amount;
  context.limit = limit;
  return context;
}

// The context of a `cause` found on line `line` of the text file `path`.
inline FailureContext line_context(FailureCause cause, std::string path, int line,
                                   std::uint64_t limit = 0, std::uint64_t amount = 0) {
  FailureContext context;
  context.cause = cause;
  context.path = std::move(path);
  context.line = line;
  context.limit = limit;
  context.amount = amount;
  return context;
}

}  // namespace quorbel
