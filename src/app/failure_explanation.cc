#include "app/failure_explanation.h"

#include <optional>

#include "common/shown_text.h"
#include "config/configuration.h"
#include "platform/diagnostics.h"
#include "sources/maximus_user_base.h"
#include "sources/remoteaccess_user_base.h"
#include "sources/renegade_user_base.h"

namespace quorbel {
namespace {

constexpr std::string_view kPrefix = "quorbel: ";
constexpr std::string_view kUnknownStep = "stopped";

// Which file a step works on, when the failure itself names none.
enum class FileRole { kNone, kDirectory, kConfiguration, kUserSource, kScreen };

struct SiteRow {
  std::string_view step;
  FileRole role;
};

// One row a site. No default: the build (-Wswitch) stops at a site added without its row.
SiteRow site_row(FailureSite site) {
  switch (site) {
    case FailureSite::kConsole:
      return {"could not show a progress line on the console", FileRole::kNone};
    case FailureSite::kEnterDirectory:
      return {"could not enter the directory", FileRole::kDirectory};
    case FailureSite::kOpenConfiguration:
      return {"could not open the configuration file", FileRole::kConfiguration};
    case FailureSite::kReadConfiguration:
      return {"could not read the configuration file", FileRole::kConfiguration};
    case FailureSite::kConfigurationLine:
      return {"could not read a line of the configuration file", FileRole::kConfiguration};
    case FailureSite::kOpenBoardConfiguration:
      return {"could not open the BBS package's settings file", FileRole::kNone};
    case FailureSite::kBoardConfigurationValue:
      return {"could not take a setting from the BBS package's settings", FileRole::kNone};
    case FailureSite::kOpenUserFile:
      return {"could not open the user file", FileRole::kUserSource};
    case FailureSite::kReadUserRecord:
      return {"could not read the user file", FileRole::kUserSource};
    case FailureSite::kAgeTable:
      return {"could not make the age table for", FileRole::kUserSource};
    case FailureSite::kBirthDate:
      return {"could not work out a birth date in", FileRole::kUserSource};
    case FailureSite::kAverageAge:
      return {"could not work out the average age of the users in", FileRole::kUserSource};
    case FailureSite::kPercentages:
      return {"could not work out the age groups' percentages", FileRole::kNone};
    case FailureSite::kBarLengths:
      return {"could not work out the age groups' bar lengths", FileRole::kNone};
    case FailureSite::kCreateScreen:
      return {"could not create the bulletin", FileRole::kScreen};
    case FailureSite::kComposeScreen:
      return {"could not lay out the bulletin", FileRole::kScreen};
    case FailureSite::kWriteScreen:
      return {"could not write the bulletin", FileRole::kScreen};
    case FailureSite::kUtf8Screen:
      return {"could not make the UTF-8 bulletin", FileRole::kScreen};
    case FailureSite::kWebPage:
      return {"could not make the web page", FileRole::kScreen};
    case FailureSite::kFiguresFile:
      return {"could not make the figures file", FileRole::kScreen};
    case FailureSite::kMemory:
      return {"could not get the memory the run needs", FileRole::kNone};
  }
  return {kUnknownStep, FileRole::kNone};
}

// What a failure number means when nothing more is known; "" for a number without a row.
std::string_view number_reason(int number) {
  if (number < 0 || number > 255) return {};
  // No default: the build (-Wswitch) stops at a Failure value added without its row.
  switch (static_cast<Failure>(number)) {
    case Failure::kIllegalFunctionCall:
      return "a value is outside what this step can take";
    case Failure::kOverflow:
      return "a figure is too large to hold, or there was nothing to divide";
    case Failure::kOutOfMemory:
      return "there is not enough memory";
    case Failure::kSubscriptOutOfRange:
      return "it holds more entries than the table has room for";
    case Failure::kDivisionByZero:
      return "a figure was divided by zero";
    case Failure::kTypeMismatch:
      return "a value is not of the kind expected";
    case Failure::kDeviceFault:
      return "the device reported a fault";
    case Failure::kFileNotFound:
      return "it is not there";
    case Failure::kDeviceIoError:
      return "the device reported an input/output error";
    case Failure::kDiskFull:
      return "the disk or the quota is full";
    case Failure::kInputPastEndOfFile:
      return "it ended before its data did";
    case Failure::kBadFileName:
      return "the name is too long or cannot be used on this system";
    case Failure::kTooManyFiles:
      return "no file handle or directory entry was free";
    case Failure::kDeviceUnavailable:
      return "no device answers to it";
    case Failure::kPermissionDenied:
      return "it is locked, busy, read-only or refused on purpose";
    case Failure::kDiskNotReady:
      return "there is no medium in the drive";
    case Failure::kDiskMediaError:
      return "the medium is damaged or of the wrong kind";
    case Failure::kPathFileAccessError:
      return "there is no right to it, or it is not a regular file";
    case Failure::kPathNotFound:
      return "a directory on its way is missing or is not a directory";
  }
  return {};
}

// A site and number together that say more than either alone, where the place
// that met the fault gave no cause of its own.
struct PairRow {
  FailureSite site;
  Failure failure;
  std::string_view reason;
  std::string_view remedy;  // "" for none
};

constexpr PairRow kPairRows[] = {
    {FailureSite::kConsole, Failure::kIllegalFunctionCall, "the console window is too small for it",
     "run it in a larger window, or with -q"},
    {FailureSite::kOpenUserFile, Failure::kPermissionDenied,
     "another program held it locked all the time it was tried",
     "run quorbel again when the board has let go of it"},
    {FailureSite::kOpenUserFile, Failure::kIllegalFunctionCall,
     "this build of quorbel was made without SQLite, so it reads no SQLite user base", ""},
    {FailureSite::kReadUserRecord, Failure::kTypeMismatch,
     "it is not a user base of the kind named", "check the FORMAT given with --users"},
    // A database base: a writer that held it, or kept changing it, past the waiting time.
    {FailureSite::kReadUserRecord, Failure::kPermissionDenied,
     "the BBS held it, or kept changing it, all the time it was tried",
     "run quorbel again when the board is quieter"},
    {FailureSite::kReadUserRecord, Failure::kOutOfMemory,
     "reading it needed more memory than the run may take", ""},
    {FailureSite::kReadUserRecord, Failure::kInputPastEndOfFile, "it ends inside a record",
     "check that it is whole; a copy cut short by a full disk looks like this"},
    {FailureSite::kAgeTable, Failure::kSubscriptOutOfRange,
     "it holds more than 16,383 records, more than the age table has room for", ""},
    {FailureSite::kAgeTable, Failure::kOverflow, "it holds more users than can be counted", ""},
    {FailureSite::kBirthDate, Failure::kTypeMismatch, "a birth date is not of the form expected",
     ""},
    {FailureSite::kBirthDate, Failure::kOverflow, "a birth date holds a number too large", ""},
    {FailureSite::kComposeScreen, Failure::kIllegalFunctionCall,
     "a configured text does not fit the bulletin",
     "shorten line 1, 5 or 6 of QUORBEL.CFG (board name, top line, bottom line)"},
    {FailureSite::kComposeScreen, Failure::kOverflow, "a figure does not fit the bulletin", ""},
    {FailureSite::kMemory, Failure::kOutOfMemory, "there is not enough memory",
     "free some memory, or raise the limit the run is started under (ulimit -v)"},
};

const PairRow* pair_row(FailureSite site, int number) {
  for (const PairRow& row : kPairRows) {
    if (row.site == site && static_cast<int>(row.failure) == number) return &row;
  }
  return nullptr;
}

// Why a file operation was refused when the system gave no words of its own.
std::string_view fault_reason(FileFault fault) {
  switch (fault) {
    case FileFault::kNotFound:
      return "it is not there";
    case FileFault::kPathNotFound:
      return "a directory on its way is missing or is not a directory";
    case FileFault::kLinkLoop:
      return "its path has too many links, or a link loop";
    case FileFault::kBadName:
      return "the name is too long or cannot be used on this system";
    case FileFault::kAccessDenied:
      return "there is no right to it";
    case FileFault::kNotRegularFile:
      return "it is a directory, device, pipe or socket, not a regular file";
    case FileFault::kInUse:
      return "it is busy, locked or on a read-only disk";
    case FileFault::kUnsafePath:
      return "its path leads through another account's link or directory";
    case FileFault::kNoHandle:
      return "no file handle was free";
    case FileFault::kNoSpace:
      return "the disk or the quota is full";
    case FileFault::kIoError:
      return "the device reported an input/output error";
    case FileFault::kDeviceUnavailable:
      return "no device answers to it";
    case FileFault::kNotReady:
      return "there is no medium in the drive";
    case FileFault::kMediaError:
      return "the medium is damaged or of the wrong kind";
    case FileFault::kOther:
      return "the system refused it";
    case FileFault::kDeviceFault:
      return "the device reported a fault";
    case FileFault::kSeveralLinks:
      return "it has more than one link, so it could be another account's file";
    case FileFault::kStrangersFile:
      return "a file of the database beside it (its journal or log) belongs to another account";
  }
  return "the system refused it";
}

// What to do about a refused file operation; the first row that fits counts.
struct RemedyRow {
  FileFault fault;
  std::optional<FailureSite> site;  // none: at any site
  std::string_view remedy;
};

constexpr RemedyRow kRemedyRows[] = {
    {FileFault::kNotFound, FailureSite::kOpenConfiguration,
     "run quorbel in the board's directory, or name that directory with -C DIR"},
    {FileFault::kPathNotFound, FailureSite::kOpenConfiguration,
     "the working directory may be gone: run quorbel in the board's directory, or name that "
     "directory with -C DIR"},
    {FileFault::kPathNotFound, FailureSite::kEnterDirectory, "check the directory given with -C"},
    {FileFault::kPathNotFound, FailureSite::kOpenUserFile,
     "check line 3 of QUORBEL.CFG, the users directory"},
    {FileFault::kNotFound, FailureSite::kOpenUserFile,
     "check line 3 of QUORBEL.CFG, the users directory, or the PATH given with --users"},
    {FileFault::kLinkLoop, FailureSite::kOpenUserFile,
     "check line 3 of QUORBEL.CFG, the users directory, and the links on its way"},
    {FileFault::kPathNotFound, FailureSite::kCreateScreen,
     "check line 4 of QUORBEL.CFG, the screen base"},
    {FileFault::kBadName, std::nullopt, "use a shorter path in QUORBEL.CFG"},
    {FileFault::kAccessDenied, std::nullopt,
     "run quorbel as the account that owns the board's files, or give it the right"},
    {FileFault::kNotRegularFile, std::nullopt, "put a regular file in its place"},
    {FileFault::kInUse, std::nullopt,
     "make the disk writable, or wait until the program that holds the file lets go"},
    {FileFault::kNoHandle, std::nullopt,
     "raise the limit on open files (ulimit -n), or close other programs' files"},
    {FileFault::kNoSpace, std::nullopt,
     "free some space (and directory entries) on that disk, or raise the quota or the file "
     "size limit (ulimit -f)"},
    {FileFault::kIoError, std::nullopt, "check the disk; the system log tells more"},
    {FileFault::kDeviceFault, std::nullopt, "check the disk; the system log tells more"},
    {FileFault::kMediaError, std::nullopt, "check the disk; the system log tells more"},
    {FileFault::kDeviceUnavailable, std::nullopt, "put a regular file in its place"},
    {FileFault::kNotReady, std::nullopt, "put the medium in the drive"},
    {FileFault::kSeveralLinks, std::nullopt, "use a copy of the file instead of a link to it"},
    {FileFault::kStrangersFile, std::nullopt,
     "remove the stray journal or log beside it, or give it to the database's owner"},
};

std::string_view file_remedy(FileFault fault, FailureSite site) {
  for (const RemedyRow& row : kRemedyRows) {
    if (row.fault == fault && (!row.site || *row.site == site)) return row.remedy;
  }
  return {};
}

class Explainer {
 public:
  Explainer(const RunFailure& failure, const RunFacts& facts, Diagnostics& diagnostics)
      : failure_(failure), context_(failure.context()), facts_(facts), diagnostics_(diagnostics) {}

  std::string lines() {
    switch (context_.cause) {
      case FailureCause::kNone:
        explain_by_number();
        break;
      case FailureCause::kFileRefused:
        explain_refusal();
        break;
      case FailureCause::kConfigurationEnded:
        headline_ = file() +
                    (context_.line == 0 ? " is empty"
                                        : " ends after line " + std::to_string(context_.line)) +
                    "; it needs six lines, each ended by CR LF";
        break;
      case FailureCause::kLineFeedLineEnds:
        headline_ = file() + " ends after line " + std::to_string(context_.line) +
                    ": its lines end in LF alone (saved by a Unix editor?) and only CR ends a "
                    "line here";
        remedy_ = "convert it with unix2dos";
        break;
      case FailureCause::kConfigurationLineTooLong:
        headline_ = "line " + std::to_string(context_.line) + " of " + file() + " is longer than " +
                    std::to_string(context_.limit) + " bytes";
        remedy_ = "shorten it";
        break;
      case FailureCause::kBoardNameTooLong:
        headline_ = configured_line("the board name") + " is " + std::to_string(context_.amount) +
                    " characters; at most " + std::to_string(context_.limit) + " fit the title";
        remedy_ = "shorten the board name";
        break;
      case FailureCause::kScreenLineTooLong:
        headline_ =
            configured_line(context_.line == kTopLineLine ? "the top line" : "the bottom line") +
            " makes a bulletin line longer than " + std::to_string(context_.limit) + " bytes";
        remedy_ = "shorten it";
        break;
      case FailureCause::kDescribed:
        headline_ = context_.detail;
        break;
      case FailureCause::kRemoteAccessOtherSize:
        headline_ = step_on_file() + ": it is " + std::to_string(context_.amount) +
                    " bytes, no whole number of the " + std::to_string(kRemoteAccessRecordSize) +
                    "-byte records of RemoteAccess 2.50 and EleBBS: it may be cut short, or be of "
                    "RemoteAccess 2.60 or later, whose records are of another size and are not "
                    "read";
        remedy_ = "check that it is whole, and that the board runs RemoteAccess 2.50 or EleBBS";
        break;
      case FailureCause::kRenegadeOlderRecords:
        headline_ = step_on_file() + ": it is " + std::to_string(context_.amount) +
                    " bytes, a whole number of the " + std::to_string(kRenegadeOlderRecordSize) +
                    "-byte records of Renegade's older generation (Y2Ka2, Y2Ka3) and not of the " +
                    std::to_string(kRenegadeRecordSize) +
                    "-byte ones of Renegade 1.20 to 1.40; that older layout is not read";
        remedy_ = "check the FORMAT given with --users";
        break;
      case FailureCause::kMaximusStructLength:
        headline_ = step_on_file() + ": the record at byte " + std::to_string(context_.limit) +
                    " gives its size (struct_len) as " + std::to_string(context_.amount) +
                    " units of 20 bytes where a Maximus 3 record has " +
                    std::to_string(kMaximusStructLength) +
                    ", so it is no Maximus 3 user file; Maximus itself refuses it";
        remedy_ = "check the FORMAT given with --users";
        break;
      case FailureCause::kIniquityNotJson:
        headline_ = step_on_file() + ": " +
                    (context_.limit != 0
                         ? "it is larger than " + std::to_string(context_.limit) +
                               " bytes, more than any user file"
                         : std::string("it is no JSON object, also when read a second time (in "
                                       "case the board was writing it)"));
        remedy_ =
            "mend it, or move it out of the directory of user files, where every *.json "
            "file is taken for a user";
        break;
      case FailureCause::kUntrustedPath:
        headline_ = "line " + std::to_string(context_.line) + " of " + file() + ", \"" +
                    context_.value +
                    "\", leads outside its directory, and the file belongs to another account "
                    "than root, the one running quorbel, or its directory's owner";
        remedy_ = "give " + std::string(kConfigurationFile) +
                  " to the board's account, or name files inside its directory";
        break;
    }
    std::string text = std::string(kPrefix) + escaped_text(headline_) + "\n";
    if (!remedy_.empty()) text += std::string(kPrefix) + escaped_text(remedy_) + "\n";
    return text;
  }

 private:
  // The file the failure concerns, in full; "" when there is none.
  std::string file() const {
    if (!context_.path.empty()) return diagnostics_.full_path(context_.path);
    switch (site_row(failure_.site()).role) {
      case FileRole::kNone:
        return {};
      case FileRole::kDirectory:
        return facts_.directory;
      case FileRole::kConfiguration:
        return facts_.configuration.empty() ? std::string()
                                            : diagnostics_.full_path(facts_.configuration);
      case FileRole::kUserSource:
        return facts_.user_source.empty() ? std::string()
                                          : diagnostics_.full_path(facts_.user_source);
      case FileRole::kScreen:
        return facts_.screen.empty() ? std::string() : diagnostics_.full_path(facts_.screen);
    }
    return {};
  }

  // "line 1 of /bbs/QUORBEL.CFG (the board name)", or what it is when no file gave it.
  std::string configured_line(const std::string& what) const {
    const std::string shown =
        facts_.configuration.empty() ? std::string() : diagnostics_.full_path(facts_.configuration);
    if (shown.empty()) return what;
    return "line " + std::to_string(context_.line) + " of " + shown + " (" + what + ")";
  }

  std::string step_on_file() const {
    std::string step(site_step(failure_.site()));
    const std::string shown = file();
    if (!shown.empty()) step += " " + shown;
    return step;
  }

  void explain_by_number() {
    const int number = failure_.number();
    if (failure_.site() == FailureSite::kAverageAge &&
        number == static_cast<int>(Failure::kOverflow)) {
      explain_no_users();
      return;
    }
    const PairRow* row = pair_row(failure_.site(), number);
    std::string reason;
    if (row != nullptr) {
      reason = row->reason;
      remedy_ = row->remedy;
    } else if (!number_reason(number).empty()) {
      reason = number_reason(number);
    } else {
      reason = "failure number " + std::to_string(number);
    }
    headline_ = step_on_file() + ": " + reason;
  }

  // 0 / 0: not a user in the file. A users directory without its final separator
  // puts "USERS.DAT" right behind its last name, and the file made there is empty.
  void explain_no_users() {
    headline_ = "no user was counted in " + file() + ", so there is no average age";
    if (facts_.left_out) {
      // With -q the "Left out" line was not shown: say what it said.
      const LeftOut& left_out = *facts_.left_out;
      if (left_out.not_counted + left_out.no_birth_date == 0) {
        headline_ += " (it holds no account)";
      } else {
        headline_ += " (left out: " + std::to_string(left_out.not_counted) +
                     " deleted or inactive, " + std::to_string(left_out.no_birth_date) +
                     " without a valid birth date)";
      }
    }
    if (!facts_.users_dir) return;
    const std::string& directory = *facts_.users_dir;
    if (!directory.empty() && !directory.ends_with('/') && !directory.ends_with('\\') &&
        !directory.ends_with(':')) {
      headline_ += " (a missing user file is made empty)";
      remedy_ = "is line 3 of " + facts_.configuration + ", \"" + directory +
                "\", missing its final \"/\"?";
    } else {
      remedy_ = "a missing USERS.DAT is made empty: check line 3 of " + facts_.configuration +
                ", the users directory";
    }
  }

  void explain_refusal() {
    std::string reason;
    if (context_.refused_step) {
      const RefusedStep& step = *context_.refused_step;
      const std::string from = diagnostics_.full_path(step.from);
      const std::string to = diagnostics_.full_path(step.to);
      if (step.link_in_shared_directory) {
        reason = "refused to follow " + to + ", a link owned by " + step.to_owner +
                 " in the shared directory " + from + " (owned by " + step.from_owner + ")";
        remedy_ = "remove the link, or keep the board's files out of shared directories";
      } else {
        // "." is where the walk starts: the working directory, left for an absolute path.
        const bool absolute = step.from == "." && step.to == "/";
        reason = "refused to follow " + std::string(absolute ? "an absolute path from " : "") +
                 from + ", owned by " + step.from_owner + ", into " + to + " (owned by " +
                 step.to_owner + ") while running as " + step.running_as;
        remedy_ = "run as " + step.from_owner + ", or use relative paths";
        if (absolute && failure_.site() == FailureSite::kEnterDirectory) {
          remedy_ = "run as " + step.from_owner + ", or start quorbel in a directory that " +
                    step.running_as + " or root owns";
        }
      }
    } else {
      reason = context_.system_text.empty() ? std::string(fault_reason(context_.fault))
                                            : context_.system_text;
      if (context_.while_creating) reason = "it was missing and could not be made: " + reason;
      remedy_ = file_remedy(context_.fault, failure_.site());
    }
    headline_ = step_on_file() + ": " + reason;
  }

  const RunFailure& failure_;
  const FailureContext& context_;
  const RunFacts& facts_;
  Diagnostics& diagnostics_;
  std::string headline_;
  std::string remedy_;
};

}  // namespace

std::string_view site_step(FailureSite site) { return site_row(site).step; }

std::string failure_explanation(const RunFailure& failure, const RunFacts& facts,
                                Diagnostics& diagnostics) {
  return Explainer(failure, facts, diagnostics).lines();
}

}  // namespace quorbel
