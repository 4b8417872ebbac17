// Runs of the real binary over the user bases of other BBS packages, built
// in temporary boards from the published layouts.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "sources/enigma_user_base.h"
#include "sources/maximus_user_base.h"
#include "sources/remoteaccess_user_base.h"
#include "sources/renegade_user_base.h"
#include "stats/calendar.h"
#include "support/board_directory.h"
#include "support/board_installations.h"
#include "support/user_base_fixtures.h"

#ifdef QUORBEL_HAVE_SQLITE
#include <sqlite3.h>
#endif

namespace quorbel::testing {
namespace {

// Every package's board holds four accounts in the bulletin, aged 8, 30, 30
// and 70, and others that stay out.
void expect_four_callers(const BoardDirectory& board, const RunResult& result) {
  // A fatal assertion in a helper returns from the helper only, so after a failed run the bulletin
  // is not examined here, but the calling test still goes on to its own later checks.
  ASSERT_EQ(result.exit_status, 0) << result.output << result.errors;
  const std::string bulletin = board.read("AGES.BBS");
  // The percentages also pin the total at four callers, since 1 of 4 is 25.0%. If a fifth account
  // slipped in, this row would read 1 20.0%, so a leak shows up here even though the stray
  // account's own age group is not checked.
  EXPECT_EQ(group_row(bulletin, "9 and under"), "1 25.0%");
  EXPECT_EQ(group_row(bulletin, "30   -   34"), "2 50.0%");
  EXPECT_EQ(group_row(bulletin, "60 and over"), "1 25.0%");
  // A group without callers must still have its row, with zeros.
  EXPECT_EQ(group_row(bulletin, "20   -   24"), "0 0.0%");
  EXPECT_TRUE(board.exists("AGES.ANS"));
}

// 1 January of `year` as CCYYMMDD.
std::string ccyymmdd(int year) {
  // Eight digits and the terminator take 9 of the 16 bytes for a four-digit year, and snprintf
  // cuts off rather than overruns for a longer one.
  char text[16];
  std::snprintf(text, sizeof text, "%04d0101", year);
  return text;
}

// The redirected output of a run over a package's base shows the record row
// once, for the last slot, however many slots the base has.
void expect_one_record_line(const std::string& output, int last_slot) {
  const std::string label = "Calculating age of user number";
  const std::size_t first = output.find(label);
  ASSERT_NE(first, std::string::npos) << output;
  // The search resumes one character after the first hit, so a second row anywhere later in the
  // output fails the check.
  EXPECT_EQ(output.find(label, first + 1), std::string::npos) << output;
  // The row is compared up to its CR LF and has to match exactly, for example "Calculating age of
  // user number 7 ...". Without a line end the length wraps to a huge value and substr takes the
  // rest of the output, which then fails to match.
  EXPECT_EQ(output.substr(first, output.find("\r\n", first) - first),
            label + " " + std::to_string(last_slot) + " ...");
}

// The run over the board's base `file` read as `format`: the four callers, the
// record row once for `last_slot`, and the base left as it was.
void expect_four_callers_from(const BoardDirectory& board, const std::string& format,
                              const std::string& file, int last_slot) {
  // The bytes are taken before the run, because the comparison at the end is what proves that
  // reading the base does not write to it.
  const std::string base = board.read(file);
  const RunResult result = board.run_with({"--users", format + ":" + file});
  expect_four_callers(board, result);
  expect_one_record_line(result.output, last_slot);
  EXPECT_EQ(board.read(file), base);
}

// The line after the pass that says who was left out, without its line end.
std::string left_out_line(const std::string& output) {
  const std::size_t start = output.find("Left out:");
  if (start == std::string::npos) return "no left-out line";
  return output.substr(start, output.find_first_of("\r\n", start) - start);
}

// The same, and the line telling how many of the others the package does not
// count and how many have no valid birth date.
void expect_four_callers_from(const BoardDirectory& board, const std::string& format,
                              const std::string& file, int not_counted, int no_birth_date) {
  // Passing two counts selects this overload, while a single number selects the one that checks
  // the record row. The two counts together must cover the base's accounts beyond the four
  // callers.
  const std::string base = board.read(file);
  const RunResult result = board.run_with({"--users", format + ":" + file});
  expect_four_callers(board, result);
  EXPECT_EQ(left_out_line(result.output),
            "Left out: " + std::to_string(not_counted) + " deleted or inactive, " +
                std::to_string(no_birth_date) + " without a valid birth date");
  EXPECT_EQ(board.read(file), base);
}

TEST(UserBasesTest, Synchronet) {
  BoardDirectory board;
  board.write_configuration("Sync Board", "", "AGES");
  // Characters 2 and 3 of CCYYMMDD are the two-digit year: 19950101 gives 95 and the date
  // 01/01/95. Record 3 is one of the two callers aged 30, so this form of the date has to be
  // understood as well as the eight-digit one.
  std::string mm_dd_yy = "01/01/" + ccyymmdd(birth_year(30)).substr(2, 2);
  // Records 5 and 6 have good birth dates, so only their last field can keep them out. They are
  // aged 40 to be noticed: counting either would make the total five and change the percentages.
  // Record 7 has no date and is also the last slot, which shows that the record row follows slots
  // and not callers.
  board.write("user.tab", synchronet_tab_record(1, ccyymmdd(birth_year(8))) +
                              synchronet_tab_record(2, ccyymmdd(birth_year(30))) +
                              synchronet_tab_record(3, mm_dd_yy) +
                              synchronet_tab_record(4, ccyymmdd(birth_year(70))) +
                              synchronet_tab_record(5, ccyymmdd(birth_year(40)), "1") +
                              synchronet_tab_record(6, ccyymmdd(birth_year(40)), "40") +
                              synchronet_tab_record(7, ""));
  expect_four_callers_from(board, "synchronet", "user.tab", 7);
}

TEST(UserBasesTest, SynchronetBeforeVersion320) {
  BoardDirectory board;
  board.write_configuration("Sync Board", "", "AGES");
  const std::string yy = ccyymmdd(birth_year(30)).substr(2, 2);
  // Both forms of the date occur among the four counted records. The fifth has a good date and is
  // kept out by its second argument alone, and the sixth has text that is no date but still counts
  // as slot 6.
  board.write(
      "user.dat",
      synchronet_dat_record(ccyymmdd(birth_year(8))) + synchronet_dat_record("01/01/" + yy) +
          synchronet_dat_record("01/01/" + yy) + synchronet_dat_record(ccyymmdd(birth_year(70))) +
          synchronet_dat_record(ccyymmdd(birth_year(40)), 0x41) + synchronet_dat_record("not set"));
  expect_four_callers_from(board, "synchronet-dat", "user.dat", 6);
}

TEST(UserBasesTest, Mystic) {
  BoardDirectory board;
  board.write_configuration("Mystic Board", "", "AGES");
  // The third record carries a flag value, 0x01, and must be counted all the same, whereas 0x04
  // and 0x100 each keep an account out. A reader that dropped every account with a nonzero flag
  // would find one caller aged 30 instead of two.
  board.write("users.dat", mystic_record(julian_day(birth_year(8), 1, 1)) +
                               mystic_record(julian_day(birth_year(30), 1, 1)) +
                               mystic_record(julian_day(birth_year(30), 1, 1), 0x01) +
                               mystic_record(julian_day(birth_year(70), 1, 1)) +
                               mystic_record(julian_day(birth_year(40), 1, 1), 0x04) +
                               mystic_record(julian_day(birth_year(40), 1, 1), 0x100) +
                               mystic_record(0));
  expect_four_callers_from(board, "mystic", "users.dat", 7);
}

TEST(UserBasesTest, Wwiv) {
  BoardDirectory board;
  board.write_configuration("WWIV Board", "", "AGES");
  auto record = [](int age, std::uint8_t inact = 0) {
    // The record keeps the year as one byte counted from 1900, so 1995 is stored as 95. The cast
    // holds for birth years from 1900 to 2155.
    return wwiv_record(1, 1, static_cast<std::uint8_t>(birth_year(age) - 1900), inact);
  };
  // The two accounts aged 40 have different bits set in the same byte, so each bit is shown to
  // keep an account out by itself. The all-zero record is the last slot.
  board.write("user.lst",
              wwiv_user_list({record(8), record(30), record(30), record(70), record(40, 0x01),
                              record(40, 0x02), wwiv_record(0, 0, 0)}));
  expect_four_callers_from(board, "wwiv", "user.lst", 7);
}

TEST(UserBasesTest, Renegade) {
  BoardDirectory board;
  board.write_configuration("Renegade Board", "", "AGES");
  auto record = [](int age, std::uint16_t flags = 0) {
    return renegade_record(renegade_time(birth_year(age), 1, 1), flags);
  };
  // Locked-out accounts are users; the template in record 0 is not.
  board.write("USERS.DAT",
              renegade_user_file({record(8), record(30), record(30, kRenegadeLockedOut), record(70),
                                  record(40, kRenegadeDeleted),
                                  record(40, kRenegadeDeleted | kRenegadeLockedOut),
                                  renegade_record(kRenegadeNoBirthDate)}));
  // The account that is both deleted and locked out adds one to the first count, not two. Four
  // callers, two not counted and one without a birth date make up the seven accounts that follow
  // the template.
  expect_four_callers_from(board, "renegade", "USERS.DAT", 2, 1);
}

TEST(UserBasesTest, RemoteAccess) {
  BoardDirectory board;
  board.write_configuration("RA Board", "", "AGES");
  auto record = [](int age, std::uint8_t attribute = 0, std::uint8_t attribute2 = 0) {
    // The year is stored with two digits. Because the day and the month are both 01, the text
    // reads the same whichever of them comes first, so this test does not tell the two orders
    // apart.
    return remoteaccess_record("01-01-" + ccyymmdd(birth_year(age)).substr(2, 2), attribute,
                               attribute2);
  };
  // The two accounts aged 40 are kept out by different attribute bytes, one by the first and one
  // by the second, so both bytes have to be read to arrive at two not counted.
  board.write("USERS.BBS", record(8) + record(30) + record(30) + record(70) +
                               record(40, kRemoteAccessDeleted) +
                               record(40, 0, kRemoteAccessGuest) + remoteaccess_record(""));
  expect_four_callers_from(board, "remoteaccess", "USERS.BBS", 2, 1);
}

TEST(UserBasesTest, Maximus) {
  BoardDirectory board;
  board.write_configuration("Maximus Board", "", "AGES");
  auto record = [](int age, std::uint16_t delflag = 0) {
    // Here the year is stored whole in 16 bits, so there is no century to work out.
    return maximus_record(static_cast<std::uint16_t>(birth_year(age)), 1, 1, delflag);
  };
  board.write("USER.BBS", record(8) + record(30) + record(30) + record(70) +
                              record(40, kMaximusDeleted) + record(40, kMaximusDeleted) +
                              maximus_record(0, 0, 0));
  expect_four_callers_from(board, "maximus", "USER.BBS", 2, 1);
}

// Whether the binary under test reads Iniquity's users: a build without
// nlohmann-json refuses iniquity: as a usage error.
bool binary_reads_iniquity() {
  // The probe runs the binary once per test process, and later calls reuse the answer. The named
  // directory need not exist: only status 2 together with the message about the missing library
  // means no, and any other failure counts as being able to read the format.
  static const bool reads = [] {
    BoardDirectory board;
    const RunResult probe = board.run_with({"--users", "iniquity:none"});
    return !(probe.exit_status == 2 &&
             probe.errors.find("without nlohmann-json") != std::string::npos);
  }();
  return reads;
}

// 1 January of `year` as ISO 8601.
std::string iso_date(int year) { return ccyymmdd(year).insert(6, "-").insert(4, "-"); }

TEST(UserBasesTest, Iniquity) {
  if (!binary_reads_iniquity()) GTEST_SKIP() << "the binary under test is built without JSON";
  BoardDirectory board;
  board.write_configuration("Iniquity Board", "", "AGES");
  std::filesystem::create_directories(board.file("data/users/old"));
  // One caller aged 30 has a full timestamp where the others have a bare date, and both forms must
  // give the same age. An empty string and an absent value are two different ways of having no
  // birth date, and together they make the 2 expected below.
  const std::pair<const char*, std::optional<std::string>> users[] = {
      {"kid", iso_date(birth_year(8))},
      {"ann", iso_date(birth_year(30))},
      {"bea", iso_date(birth_year(30)) + "T00:00:00.000-07:00"},
      {"old", iso_date(birth_year(70))},
      {"new", ""},
      {"nobirth", std::nullopt},
  };
  for (const auto& [handle, birth_date] : users) {
    board.write(std::string("data/users/") + handle + ".json",
                iniquity_user_file(handle, birth_date));
  }
  // Neither another file nor a directory's files are users.
  board.write("data/users/README.txt", "not a user");
  // This user has a good birth date, so walking into subdirectories would add a fifth caller aged
  // 40 and shift the percentages.
  board.write("data/users/old/gone.json", iniquity_user_file("gone", iso_date(birth_year(40))));
  const std::string before = board.listing("data/users");
  const RunResult result = board.run_with({"--users", "iniquity:data/users"});
  expect_four_callers(board, result);
  EXPECT_EQ(left_out_line(result.output),
            "Left out: 0 deleted or inactive, 2 without a valid birth date");
  EXPECT_EQ(board.listing("data/users"), before);
  // Each file is compared with text built again from the same arguments, so iniquity_user_file has
  // to give the same result each time it is called with them.
  for (const auto& [handle, birth_date] : users) {
    EXPECT_EQ(board.read(std::string("data/users/") + handle + ".json"),
              iniquity_user_file(handle, birth_date));
  }
}

#ifdef QUORBEL_HAVE_SQLITE
// A connection of the BBS's own that has run `sql` with its log left unmerged,
// and commits what is still open when it goes.
class BoardWriter {
 public:
  BoardWriter(const std::string& path, const std::string& sql) {
    const std::string statements = "PRAGMA wal_autocheckpoint=0;" + sql;
    // sqlite3_exec stops at the first statement that fails, so ran_ is true only if the database
    // opened and all of the statements succeeded.
    ran_ = sqlite3_open(path.c_str(), &db_) == SQLITE_OK &&
           sqlite3_exec(db_, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~BoardWriter() {
    // The result is ignored because there may be no open transaction to commit. Closing the last
    // connection normally merges the log and deletes it, so a writer has to stay alive until the
    // test has compared both files. Declaring it after the board makes it go first, while the
    // board still exists.
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
  }
  // The object owns its connection, and a copy would close the same handle twice.
  BoardWriter(const BoardWriter&) = delete;
  BoardWriter& operator=(const BoardWriter&) = delete;
  bool ran() const { return ran_; }

 private:
  sqlite3* db_ = nullptr;
  bool ran_ = false;
};

std::string enigma_date(int year) { return std::to_string(year) + "-01-01T00:00:00.000-07:00"; }

TEST(UserBasesTest, EnigmaWithRowsInTheLogAndAWriterAtWork) {
  if (!binary_reads_enigma()) GTEST_SKIP() << "the binary under test is built without SQLite";
  BoardDirectory board;
  board.write_configuration("ENiGMA Board", "", "AGES");
  const std::string path = board.file("user.sqlite3");
  // Users 3 and 7 are absent here and arrive through the log. The status is stored as text, and
  // user 2's "2.0" has to count just like "2". Users 4 and 5 have good dates but statuses 0 and 1,
  // which keep them out, and user 6 has no birth date.
  ASSERT_EQ(write_enigma_database(path,
                                  {{1, enigma_date(birth_year(8)), "2"},
                                   {2, enigma_date(birth_year(30)), "2.0"},
                                   {4, enigma_date(birth_year(40)), "0"},
                                   {5, enigma_date(birth_year(40)), "1"},
                                   {6, std::nullopt, "2"}},
                                  true),
            "");
  // Users 3 and 7 are committed and complete the four callers: without the log there would be two,
  // at 50.0% each. BEGIN IMMEDIATE then takes the write lock and holds it through the run, so the
  // binary has to read beside an active writer.
  const BoardWriter writer(path,
                           "INSERT INTO user VALUES (3, 'late');"
                           "INSERT INTO user_property VALUES (3, 'birthdate', '" +
                               enigma_date(birth_year(30)) +
                               "');"
                               "INSERT INTO user_property VALUES (3, 'account_status', '3');"
                               "INSERT INTO user VALUES (7, 'old');"
                               "INSERT INTO user_property VALUES (7, 'birthdate', '" +
                               enigma_date(birth_year(70)) +
                               "');"
                               "INSERT INTO user_property VALUES (7, 'account_status', '2');"
                               "BEGIN IMMEDIATE; INSERT INTO user VALUES (8, 'uncommitted');");
  ASSERT_TRUE(writer.ran());
  // Both files are read once the writer has finished its statements. Comparing them afterwards
  // shows that the run neither merged the log into the database nor added anything to it.
  const std::string database = board.read("user.sqlite3");
  const std::string log = board.read("user.sqlite3-wal");
  expect_four_callers(board, board.run_with({"--users", "enigma:user.sqlite3"}));
  EXPECT_EQ(board.read("user.sqlite3"), database);
  EXPECT_EQ(board.read("user.sqlite3-wal"), log);
}

// Oblivion/2 XRM's board here keeps the clock of UTC+2, east of UTC, where local
// midnights before 2 AM on 1 January 1970 UTC are negative times.
constexpr std::int64_t kOblivionOffset = 2 * 3600;
// In a POSIX TZ value the offset counts hours west of UTC, so -2 is two hours east. It has to
// agree with kOblivionOffset, which the tests use to build the times the binary reads.
constexpr const char* kOblivionZone = "export TZ=XST-2;";

// dtBirthday of a user `age` today: local midnight of 1 January.
std::string oblivion_birthday(int age) {
  // Local midnight on this clock is 22:00 UTC of the day before. For 1 January 1970 that is -7200,
  // and any 1 January taken as UTC would fall on 31 December of the previous year. Birth years up
  // to 1970 therefore give negative numbers, which must be accepted as dates.
  return std::to_string(local_midnight({birth_year(age), 1, 1}, kOblivionOffset));
}

TEST(UserBasesTest, OblivionWithRowsInTheLogAndAWriterAtWork) {
  if (!binary_reads_enigma()) GTEST_SKIP() << "the binary under test is built without SQLite";
  BoardDirectory board;
  board.write_configuration("Oblivion Board", "", "AGES");
  std::filesystem::create_directories(board.file("DATA"));
  const std::string path = board.file("DATA/xrm_users.sqlite3");
  // The second field goes into the SQL as written, which is why the text date has its own quotes.
  // Users 4 to 6 have a null, a zero and a text value in place of a time, and all three belong
  // among those without a valid birth date, even though the text reads as a date.
  ASSERT_EQ(write_oblivion_database(path,
                                    {{1, oblivion_birthday(8)},
                                     {2, oblivion_birthday(30)},
                                     {4, "NULL"},
                                     {5, "0"},
                                     {6, "'1975-03-14'"}},
                                    true),
            "");
  // User 8 is inserted but not committed, so it must stay invisible. If it were seen, the record
  // row would show 8 instead of 7, and its birthday of 0 would raise the left-out count from 3 to
  // 4.
  const BoardWriter writer(path,
                           "INSERT INTO users VALUES (3, 'late', " + oblivion_birthday(30) +
                               ");"
                               "INSERT INTO users VALUES (7, 'old', " +
                               oblivion_birthday(70) +
                               ");"
                               "BEGIN IMMEDIATE; INSERT INTO users VALUES (8, 'uncommitted', 0);");
  // Without the rows in the log the checks below would be testing another situation, so the test
  // stops here if the writer failed.
  ASSERT_TRUE(writer.ran());
  const std::string database = board.read("DATA/xrm_users.sqlite3");
  const std::string log = board.read("DATA/xrm_users.sqlite3-wal");
  const RunResult result =
      board.run_with({"--users", "oblivion2:DATA/xrm_users.sqlite3"}, kOblivionZone);
  expect_four_callers(board, result);
  expect_one_record_line(result.output, 7);
  EXPECT_EQ(left_out_line(result.output),
            "Left out: 0 deleted or inactive, 3 without a valid birth date");
  EXPECT_EQ(board.read("DATA/xrm_users.sqlite3"), database);
  EXPECT_EQ(board.read("DATA/xrm_users.sqlite3-wal"), log);
}

// The date of a birthday is the one on the local clock (TZ): a caller who signed
// up with today's date is in the bulletin, one with tomorrow's is not yet born.
TEST(UserBasesTest, OblivionBirthdaysFallOnTheLocalDate) {
  if (!binary_reads_enigma()) GTEST_SKIP() << "the binary under test is built without SQLite";
  BoardDirectory board;
  board.write_configuration("Oblivion Board", "", "AGES");
  // Not in the seconds before the board's midnight, when the date would change under the run.
  std::int64_t now = std::time(nullptr);
  constexpr std::int64_t kDay = 86'400;
  // The seconds left of the local day, from 1 to 86400. At 21:59:55 UTC the local time is
  // 23:59:55, the remainder is 86395 and 5 seconds are left. The test then sleeps 6 seconds and
  // starts one second into the new day.
  const std::int64_t to_midnight = kDay - (now + kOblivionOffset) % kDay;
  if (to_midnight < 10) {
    std::this_thread::sleep_for(std::chrono::seconds(to_midnight + 1));
    now = std::time(nullptr);
  }
  // The number of whole days since 1 January 1970 on the local clock. From 22:00 UTC on it is
  // already one more than the UTC day.
  const std::int64_t today = (now + kOblivionOffset) / kDay;
  // User 1 is born today and has age 0, user 2 is born tomorrow and is left out, so two callers
  // remain at 50.0% each. If the times were read as UTC, tomorrow's local midnight would fall on
  // today's date at 22:00 and user 2 would be counted too.
  ASSERT_EQ(write_oblivion_database(
                board.file("users.sqlite3"),
                {{1, std::to_string(local_midnight(date_from_days(today), kOblivionOffset))},
                 {2, std::to_string(local_midnight(date_from_days(today + 1), kOblivionOffset))},
                 {3, oblivion_birthday(30)}},
                false),
            "");
  const RunResult result = board.run_with({"--users", "oblivion2:users.sqlite3"}, kOblivionZone);
  ASSERT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(group_row(board.read("AGES.BBS"), "9 and under"), "1 50.0%");
  EXPECT_EQ(group_row(board.read("AGES.BBS"), "30   -   34"), "1 50.0%");
  EXPECT_EQ(left_out_line(result.output),
            "Left out: 0 deleted or inactive, 1 without a valid birth date");
}

// The line of `text` that holds `part`, from the start of `command`; "" when none.
std::string documented_command(const std::string& text, const std::string& command,
                               const std::string& part) {
  const std::size_t found = text.find(part);
  if (found == std::string::npos) return "";
  // When `part` is on the first line, rfind gives npos and adding 1 wraps it to 0, the start of
  // the text. In the same way, a last line without a newline runs to the end of the text.
  const std::size_t start = text.rfind('\n', found) + 1;
  const std::string line = text.substr(start, text.find('\n', found) - start);
  const std::size_t begins = line.find(command);
  // Whatever stands before the command on its line is dropped, so an indent or a prompt does no
  // harm.
  return begins == std::string::npos ? "" : line.substr(begins);
}

// The command the README and the manual page show, run as written on a board at
// the directory it names (here a temporary one).
TEST(UserBasesTest, OblivionAsTheReadmeAndTheManualPageShowIt) {
  if (!binary_reads_enigma()) GTEST_SKIP() << "the binary under test is built without SQLite";
  // Manual page source writes a literal hyphen as a backslash and a hyphen, so the search has to
  // use that form too.
  std::string manual =
      documented_command(source_file("man/quorbel.1"), "quorbel", "\\-\\-users oblivion2:");
  // Each pass removes one backslash and leaves its hyphen, turning "\-\-users" into "--users". The
  // words then match what a reader types, which the check for -C relies on.
  for (std::size_t at = manual.find("\\-"); at != std::string::npos; at = manual.find("\\-")) {
    manual.erase(at, 1);
  }
  const std::string readme =
      documented_command(source_file("README.md"), "quorbel", "--users oblivion2:");
  for (const std::string& command : {readme, manual}) {
    SCOPED_TRACE(command);
    std::vector<std::string> words;
    for (std::size_t at = 0; at < command.size();) {
      // The last word has no space after it, so npos is capped at the length and the loop ends.
      // Words are split at single spaces only, and quotes get no special treatment.
      const std::size_t end = std::min(command.find(' ', at), command.size());
      words.push_back(command.substr(at, end - at));
      at = end + 1;
    }
    // A command that was not found is an empty string and gives no words, so the test fails here
    // before the words are indexed.
    ASSERT_GE(words.size(), 3u);
    ASSERT_EQ(words[1], "-C");
    BoardDirectory board;
    board.write_configuration("Oblivion Board", "", "AGES");
    std::filesystem::create_directories(board.file("DATA"));
    ASSERT_EQ(write_oblivion_database(board.file("DATA/xrm_users.sqlite3"),
                                      {{1, oblivion_birthday(8)},
                                       {2, oblivion_birthday(30)},
                                       {3, oblivion_birthday(30)},
                                       {4, oblivion_birthday(70)},
                                       {5, "0"}},
                                      false),
              "");
    // The program name goes, since run_with takes only arguments. That moves the directory after
    // -C from index 2 to index 1, where the next line puts the temporary board in its place.
    words.erase(words.begin());
    words[1] = windows_build() ? on_drive_z(board.path()) : board.path();
    expect_four_callers(board, board.run_with(words, kOblivionZone));
  }
}

#endif

// The bytes of a new database made by `sql`; "" without SQLite to make it.
std::string database_file(const std::string& sql) {
  BoardDirectory scratch;
  // write_database returns a message on failure and an empty string on success. The file is read
  // back into memory because the scratch board lasts only as long as this call.
  if (!write_database(scratch.file("db"), sql).empty()) return "";
  return scratch.read("db");
}

TEST(UserBasesTest, RedirectedOutputDoesNotGrowWithTheBase) {
  std::string sizes[2];
  const int slots[2] = {5, 20000};
  for (int run = 0; run < 2; ++run) {
    BoardDirectory board;
    board.write_configuration("WWIV Board", "", "AGES");
    std::vector<std::string> records(static_cast<std::size_t>(slots[run]), wwiv_record(0, 0, 0));
    // One real caller is needed: as the malformed bases below show, a base with nobody to count
    // ends in Overflow rather than in a bulletin.
    records.front() = wwiv_record(1, 1, static_cast<std::uint8_t>(birth_year(30) - 1900));
    board.write("user.lst", wwiv_user_list(records));
    const RunResult result = board.run_with({"--users", "wwiv:user.lst"});
    ASSERT_EQ(result.exit_status, 0) << result.output;
    expect_one_record_line(result.output, slots[run]);
    sizes[run] = result.output;
  }
  // The same lines; only the last slot's number and the count left out are longer.
  EXPECT_EQ(sizes[1].size(), sizes[0].size() + 8);
}

TEST(UserBasesTest, MalformedBasesStopAndLeaveTheOldBulletins) {
  std::string torn = synchronet_tab_record(1, "19750314");
  // Only the last byte changes and the length stays right, so the record is refused for its
  // content and not for being too short.
  torn.back() = '\t';
  // The status is the BASIC runtime error number that goes with the message. Type mismatch stands
  // for content that is not the named format, including a view called users where a table is
  // required. Input past end of file stands for a base that stops inside a record, where a single
  // extra byte is enough. Overflow stands for a well-formed base that leaves no caller to count,
  // be it empty, holding only the template, only deleted users or only unusable birthdays.
  const struct {
    const char* format;
    std::string base;
    const char* line;
    int status;
  } cases[] = {
      {"synchronet", torn, "Type mismatch", 13},
      {"synchronet", synchronet_tab_record(1, "19750314").substr(0, 600), "Input past end of file",
       62},
      {"synchronet-dat", synchronet_dat_record("01/01/75") + "x", "Input past end of file", 62},
      {"mystic", mystic_record(2442486) + std::string(100, '\0'), "Input past end of file", 62},
      {"wwiv", wwiv_user_list({wwiv_record(3, 14, 75)}) + "x", "Input past end of file", 62},
      {"enigma", std::string(4096, 'x'), "Type mismatch", 13},
      {"renegade", std::string(3 * kRenegadeOlderRecordSize, '\0'), "Type mismatch", 13},
      {"renegade", renegade_user_file({renegade_record(0)}) + "x", "Input past end of file", 62},
      {"renegade", renegade_user_file({}), "Overflow", 6},
      {"remoteaccess", remoteaccess_record("01-01-75") + std::string(600, '\0'),
       "Input past end of file", 62},
      {"maximus", maximus_record(1975, 1, 1, 0, 22), "Type mismatch", 13},
      {"maximus", maximus_record(1975, 1, 1).substr(0, 300), "Input past end of file", 62},
      {"synchronet", "", "Overflow", 6},
      {"wwiv", wwiv_user_list({wwiv_record(3, 14, 75, 0x01)}), "Overflow", 6},
      {"oblivion2", std::string(4096, 'x'), "Type mismatch", 13},
      {"oblivion2",
       database_file("CREATE TABLE user (iId INTEGER PRIMARY KEY, dtBirthday INTEGER)"),
       "Type mismatch", 13},
      {"oblivion2",
       database_file("CREATE TABLE people (iId INTEGER PRIMARY KEY, dtBirthday INTEGER);"
                     "CREATE VIEW users AS SELECT * FROM people"),
       "Type mismatch", 13},
      {"oblivion2",
       database_file("CREATE TABLE users (iId INTEGER PRIMARY KEY, dtBirthday TEXT);"
                     "INSERT INTO users VALUES (1, '1975-03-14')"),
       "Overflow", 6},
      {"oblivion2",
       database_file("CREATE TABLE users (iId INTEGER PRIMARY KEY, dtBirthday INTEGER)"),
       "Overflow", 6},
  };
  for (const auto& c : cases) {
    const bool database = std::string(c.format) == "enigma" || std::string(c.format) == "oblivion2";
    // Database cases need SQLite twice, once in the tests to make the files and once in the binary
    // to read them. The other formats are still checked when either is lacking.
    if (database && !(kDatabasesReadable && binary_reads_enigma())) continue;
    BoardDirectory board;
    board.write_configuration("Board", "", "AGES");
    // Both bulletins exist beforehand with known text, so a run that emptied or replaced one
    // before finding the fault in the base would be caught.
    board.write("AGES.ANS", "old ansi");
    board.write("AGES.BBS", "old plain");
    board.write("base", c.base);
    // The file has the same plain name in every case, so nothing but the prefix tells the binary
    // which format to read.
    const RunResult result = board.run_with({"--users", std::string(c.format) + ":base"});
    EXPECT_EQ(result.exit_status, c.status) << c.format << ": " << result.output;
    EXPECT_NE(result.output.find(std::string(c.line) + " in module"), std::string::npos)
        << c.format << ": " << result.output;
    EXPECT_EQ(board.read("AGES.ANS"), "old ansi") << c.format;
    EXPECT_EQ(board.read("AGES.BBS"), "old plain") << c.format;
    EXPECT_EQ(board.read("base"), c.base) << c.format;
  }
}

TEST(UserBasesTest, MalformedIniquityDirectoriesStopAndLeaveTheOldBulletins) {
  if (!binary_reads_iniquity()) GTEST_SKIP() << "the binary under test is built without JSON";
  const struct {
    const char* name;
    // alice.json is valid in every case, so the two cases with a bad bob.json show that one broken
    // user file stops the whole run instead of being passed over.
    std::string user_file;  // bob.json; nothing in "users" when empty
    const char* directory;
    const char* line;
    int status;
  } cases[] = {
      {"a user file that is no JSON object", "[\"bob\"]", "users", "Type mismatch", 13},
      {"a user file cut short", "{\"handle\": \"bob\",", "users", "Type mismatch", 13},
      {"no such directory", "", "elsewhere", "Path not found", 76},
      {"a file named as the directory", "", "users/alice.json", "Path not found", 76},
  };
  for (const auto& c : cases) {
    BoardDirectory board;
    board.write_configuration("Board", "", "AGES");
    board.write("AGES.ANS", "old ansi");
    board.write("AGES.BBS", "old plain");
    std::filesystem::create_directories(board.file("users"));
    board.write("users/alice.json", iniquity_user_file("alice", "1975-03-14"));
    if (!c.user_file.empty()) board.write("users/bob.json", c.user_file);
    const RunResult result = board.run_with({"--users", std::string("iniquity:") + c.directory});
    EXPECT_EQ(result.exit_status, c.status) << c.name << ": " << result.output;
    EXPECT_NE(result.output.find(std::string(c.line) + " in module"), std::string::npos)
        << c.name << ": " << result.output;
    EXPECT_EQ(board.read("AGES.ANS"), "old ansi") << c.name;
    EXPECT_EQ(board.read("AGES.BBS"), "old plain") << c.name;
  }
}

}  // namespace
}  // namespace quorbel::testing
