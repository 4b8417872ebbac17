#include "app/failure_explanation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/run_failure.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

std::string explained(const RunFailure& failure, const RunFacts& facts = {}) {
  FakePlatform platform;
  return failure_explanation(failure, facts, platform);
}

int line_count(const std::string& text) {
  int lines = 0;
  for (const char byte : text) lines += byte == '\n' ? 1 : 0;
  return lines;
}

// Each site and each failure number, even one without a report text, gets one or
// two lines that start with the step; no two sites read alike.
TEST(FailureExplanationTest, EverySiteAndEveryNumberHasItsText) {
  RunFacts facts;
  facts.user_source = "data/USERS.DAT";
  facts.screen = "AGES.ANS";
  facts.directory = "/srv/bbs";
  std::set<std::string> steps;
  for (const FailureSite site : kAllFailureSites) {
    const std::string step(site_step(site));
    EXPECT_TRUE(steps.insert(step).second) << step;
    for (int number = 0; number <= 256; ++number) {
      if (failure_text(number) == "Unprintable error" && number != 1) continue;
      const std::string text = explained(RunFailure(number, site), facts);
      EXPECT_TRUE(text.starts_with("quorbel: ")) << text;
      EXPECT_TRUE(text.ends_with("\n")) << text;
      EXPECT_GE(line_count(text), 1) << text;
      EXPECT_LE(line_count(text), 2) << text;
      if (site != FailureSite::kAverageAge) {
        EXPECT_TRUE(text.starts_with("quorbel: " + step)) << text;
      }
      EXPECT_EQ(text.find("\n"), text.find_first_of("\n\r\x1b")) << text;
    }
  }
  EXPECT_NE(explained(RunFailure(1, FailureSite::kReadUserRecord)).find("failure number 1"),
            std::string::npos);
  // The list walked above holds every site there is: each value with a step of its own.
  const std::string_view unknown = site_step(static_cast<FailureSite>(0xFFFF));
  std::set<unsigned> listed;
  for (const FailureSite site : kAllFailureSites) listed.insert(static_cast<unsigned>(site));
  for (unsigned value = 0; value <= 0xFFFF; ++value) {
    const bool has_step = site_step(static_cast<FailureSite>(value)) != unknown;
    EXPECT_EQ(has_step, listed.contains(value)) << std::hex << value;
  }
}

FailureContext refused(FileFault fault, const std::string& path, const std::string& text) {
  FailureContext context;
  context.cause = FailureCause::kFileRefused;
  context.fault = fault;
  context.path = path;
  context.system_text = text;
  return context;
}

struct CaseRow {
  std::string name;
  RunFailure failure;
  RunFacts facts;
  std::string text;
};

TEST(FailureExplanationTest, EachCauseNamesTheFileTheReasonAndTheRemedy) {
  FailureContext board_name;
  board_name.cause = FailureCause::kBoardNameTooLong;
  board_name.path = "QUORBEL.CFG";
  board_name.line = 1;
  board_name.amount = 63;
  board_name.limit = 52;
  FailureContext line_feeds;
  line_feeds.cause = FailureCause::kLineFeedLineEnds;
  line_feeds.path = "QUORBEL.CFG";
  line_feeds.line = 1;
  FailureContext ended = line_feeds;
  ended.cause = FailureCause::kConfigurationEnded;
  ended.line = 5;
  FailureContext long_line;
  long_line.cause = FailureCause::kConfigurationLineTooLong;
  long_line.path = "QUORBEL.CFG";
  long_line.line = 6;
  long_line.limit = 32767;
  FailureContext long_top = long_line;
  long_top.cause = FailureCause::kScreenLineTooLong;
  long_top.line = 5;
  FailureContext crossing = refused(FileFault::kUnsafePath, "/srv/bbs/data/USERS.DAT", "");
  crossing.refused_step = RefusedStep{".", "bbs", "/", "root", "root", false};
  FailureContext planted = refused(FileFault::kUnsafePath, "/tmp/AGES.ANS", "");
  planted.refused_step = RefusedStep{"/tmp", "root", "/tmp/AGES.ANS", "mallory", "bbs", true};
  FailureContext missing_made =
      refused(FileFault::kAccessDenied, "data/USERS.DAT", "Permission denied");
  missing_made.while_creating = true;
  FailureContext outside = line_context(FailureCause::kUntrustedPath, "QUORBEL.CFG", 3);
  outside.value = "/etc/";
  RunFacts configured;
  configured.configuration = "QUORBEL.CFG";
  RunFacts without_slash;
  without_slash.configuration = "QUORBEL.CFG";
  without_slash.users_dir = "data";
  without_slash.user_source = "dataUSERS.DAT";
  RunFacts with_slash;
  with_slash.configuration = "QUORBEL.CFG";
  with_slash.users_dir = "data/";
  with_slash.user_source = "data/USERS.DAT";
  RunFacts user_base;
  user_base.user_source = "users.sqlite3";
  RunFacts user_base_read = user_base;
  user_base_read.left_out = LeftOut{2, 1};
  RunFacts empty_base = user_base;
  empty_base.left_out = LeftOut{};

  const CaseRow rows[] = {
      {"MissingFinalSlash", RunFailure(Failure::kOverflow, FailureSite::kAverageAge), without_slash,
       "quorbel: no user was counted in /board/dataUSERS.DAT, so there is no average age (a "
       "missing user file is made empty)\n"
       "quorbel: is line 3 of QUORBEL.CFG, \"data\", missing its final \"/\"?\n"},
      {"NoUsersBehindASlash", RunFailure(Failure::kOverflow, FailureSite::kAverageAge), with_slash,
       "quorbel: no user was counted in /board/data/USERS.DAT, so there is no average age\n"
       "quorbel: a missing USERS.DAT is made empty: check line 3 of QUORBEL.CFG, the users "
       "directory\n"},
      {"NoUsersInAUserBase", RunFailure(Failure::kOverflow, FailureSite::kAverageAge), user_base,
       "quorbel: no user was counted in /board/users.sqlite3, so there is no average age\n"},
      // Once its pass is done, what the "Left out" line said, which -q does not show.
      {"NoUsersLeftInAUserBase", RunFailure(Failure::kOverflow, FailureSite::kAverageAge),
       user_base_read,
       "quorbel: no user was counted in /board/users.sqlite3, so there is no average age (left "
       "out: 2 deleted or inactive, 1 without a valid birth date)\n"},
      {"EmptyUserBase", RunFailure(Failure::kOverflow, FailureSite::kAverageAge), empty_base,
       "quorbel: no user was counted in /board/users.sqlite3, so there is no average age (it "
       "holds no account)\n"},
      {"LineFeedLineEnds",
       RunFailure(Failure::kInputPastEndOfFile, FailureSite::kReadConfiguration, line_feeds),
       {},
       "quorbel: /board/QUORBEL.CFG ends after line 1: its lines end in LF alone (saved by a "
       "Unix editor?) and only CR ends a line here\n"
       "quorbel: convert it with unix2dos\n"},
      {"ConfigurationTooShort",
       RunFailure(Failure::kInputPastEndOfFile, FailureSite::kReadConfiguration, ended),
       {},
       "quorbel: /board/QUORBEL.CFG ends after line 5; it needs six lines, each ended by CR LF\n"},
      {"BoardNameTooLong",
       RunFailure(Failure::kIllegalFunctionCall, FailureSite::kComposeScreen, board_name),
       configured,
       "quorbel: line 1 of /board/QUORBEL.CFG (the board name) is 63 characters; at most 52 "
       "fit the title\nquorbel: shorten the board name\n"},
      {"ConfigurationLineTooLong",
       RunFailure(Failure::kIllegalFunctionCall, FailureSite::kConfigurationLine, long_line),
       {},
       "quorbel: line 6 of /board/QUORBEL.CFG is longer than 32767 bytes\n"
       "quorbel: shorten it\n"},
      {"TopLineTooLong",
       RunFailure(Failure::kIllegalFunctionCall, FailureSite::kComposeScreen, long_top), configured,
       "quorbel: line 5 of /board/QUORBEL.CFG (the top line) makes a bulletin line longer than "
       "32767 bytes\nquorbel: shorten it\n"},
      {"BoardNameFromAPackage",
       RunFailure(Failure::kIllegalFunctionCall, FailureSite::kComposeScreen, board_name),
       {},
       "quorbel: the board name is 63 characters; at most 52 fit the title\n"
       "quorbel: shorten the board name\n"},
      {"StrangersConfigurationLeadsOutside",
       RunFailure(Failure::kPermissionDenied, FailureSite::kConfigurationLine, outside),
       {},
       "quorbel: line 3 of /board/QUORBEL.CFG, \"/etc/\", leads outside its directory, and the "
       "file belongs to another account than root, the one running quorbel, or its directory's "
       "owner\nquorbel: give QUORBEL.CFG to the board's account, or name files inside its "
       "directory\n"},
      {"RootCrossingIntoAnotherOwner",
       RunFailure(Failure::kPermissionDenied, FailureSite::kOpenUserFile, crossing),
       {},
       "quorbel: could not open the user file /srv/bbs/data/USERS.DAT: refused to follow "
       "an absolute path from /board, owned by bbs, into / (owned by root) while running as "
       "root\n"
       "quorbel: run as bbs, or use relative paths\n"},
      {"PlantedLink",
       RunFailure(Failure::kPermissionDenied, FailureSite::kCreateScreen, planted),
       {},
       "quorbel: could not create the bulletin /tmp/AGES.ANS: refused to follow /tmp/AGES.ANS, a "
       "link owned by mallory in the shared directory /tmp (owned by root)\n"
       "quorbel: remove the link, or keep the board's files out of shared directories\n"},
      {"SystemTextAndRemedy",
       RunFailure(Failure::kFileNotFound, FailureSite::kOpenConfiguration,
                  refused(FileFault::kNotFound, "QUORBEL.CFG", "No such file or directory")),
       {},
       "quorbel: could not open the configuration file /board/QUORBEL.CFG: No such file or "
       "directory\n"
       "quorbel: run quorbel in the board's directory, or name that directory with -C DIR\n"},
      {"MissingAndNotMade",
       RunFailure(Failure::kPathFileAccessError, FailureSite::kOpenUserFile, missing_made),
       {},
       "quorbel: could not open the user file /board/data/USERS.DAT: it was missing and could "
       "not be made: Permission denied\n"
       "quorbel: run quorbel as the account that owns the board's files, or give it the right\n"},
      {"PlatformsOwnRefusal",
       RunFailure(Failure::kPathFileAccessError, FailureSite::kCreateScreen,
                  refused(FileFault::kNotRegularFile, "AGES.BBS", "")),
       {},
       "quorbel: could not create the bulletin /board/AGES.BBS: it is a directory, device, pipe "
       "or socket, not a regular file\nquorbel: put a regular file in its place\n"},
      {"FileFromTheFacts", RunFailure(Failure::kTypeMismatch, FailureSite::kReadUserRecord),
       user_base,
       "quorbel: could not read the user file /board/users.sqlite3: it is not a user base of "
       "the kind named\nquorbel: check the FORMAT given with --users\n"},
      {"BaseHeldByTheBoard", RunFailure(Failure::kPermissionDenied, FailureSite::kReadUserRecord),
       user_base,
       "quorbel: could not read the user file /board/users.sqlite3: the BBS held it, or kept "
       "changing it, all the time it was tried\nquorbel: run quorbel again when the board is "
       "quieter\n"},
      {"NoFile",
       RunFailure(Failure::kOutOfMemory, FailureSite::kMemory),
       {},
       "quorbel: could not get the memory the run needs: there is not enough memory\n"
       "quorbel: free some memory, or raise the limit the run is started under (ulimit -v)\n"},
  };
  for (const CaseRow& row : rows) {
    EXPECT_EQ(explained(row.failure, row.facts), row.text) << row.name;
  }
}

// A board name, a users directory or a file name could carry a terminal's
// controls; none of them reaches the operator's terminal.
TEST(FailureExplanationTest, NoControlFromAFileOrANameReachesTheTerminal) {
  const std::string hostile =
      "d\x1b]0;x\x07\x1b[2J\x9b"
      "1m\r\n";
  RunFacts facts;
  facts.users_dir = hostile;
  facts.user_source = hostile + "USERS.DAT";
  FailureContext crossing = refused(FileFault::kUnsafePath, hostile, hostile);
  crossing.refused_step = RefusedStep{hostile, hostile, hostile, hostile, hostile, false};
  for (const RunFailure& failure :
       {RunFailure(Failure::kOverflow, FailureSite::kAverageAge),
        RunFailure(Failure::kPermissionDenied, FailureSite::kOpenUserFile, crossing),
        RunFailure(Failure::kDeviceIoError, FailureSite::kReadUserRecord,
                   refused(FileFault::kIoError, hostile, hostile))}) {
    const std::string text = explained(failure, facts);
    std::string without_line_ends = text;
    std::erase(without_line_ends, '\n');
    for (const char byte : without_line_ends) {
      const auto value = static_cast<unsigned char>(byte);
      EXPECT_TRUE(value >= 0x20 && value < 0x7F) << text;
    }
    EXPECT_NE(text.find("\\x1B]0;x\\x07"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace quorbel
