/*
 * Checks read_database_file against databases that SQLite itself has built, and is compiled to
 * nothing without QUORBEL_HAVE_SQLITE. run_sql prepares a database file, and fault_of_reading
 * turns the outcome of a read into a value that can be compared with the expected fault. The first
 * two tests cover schemas, limits and files that must be refused. The last one forks a process
 * that keeps committing while the parent reads, and uses arithmetic over the rows to show that no
 * read mixes two states.
 */
#include "platform/read_only_database.h"

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "support/board_directory.h"

#ifdef QUORBEL_HAVE_SQLITE
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>
#endif

namespace quorbel {
namespace {

#ifdef QUORBEL_HAVE_SQLITE

using testing::BoardDirectory;

// Passed with each read whatever its query, so a case can fail on its schema even when the query
// is SELECT 1 and touches no table.
const std::vector<std::string> kTables = {"user", "user_property"};

// Runs `sql` on a database of SQLite's own, as a board's software would, free of the
// reader's heap limit (it holds for the whole process); "" or the error.
std::string run_sql(const std::string& path, const std::string& sql) {
  // Zero switches the limit off and the call returns the previous one, which is put back once the
  // handle is closed.
  const sqlite3_int64 limit = sqlite3_hard_heap_limit64(0);
  sqlite3* db = nullptr;
  std::string error;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      error = message != nullptr ? message : "error";
    }
    // The text was copied into `error` above. sqlite3_free accepts null, so success needs no
    // branch of its own.
    sqlite3_free(message);
  } else {
    error = sqlite3_errmsg(db);
  }
  // SQLite can hand back a handle even when opening failed, so it is closed on both paths, and
  // only after sqlite3_errmsg has been copied out of it.
  sqlite3_close(db);
  sqlite3_hard_heap_limit64(limit);
  return error;
}

// The fault a read of `query` meets, or nullopt when it reads.
std::optional<DatabaseFault> fault_of_reading(const std::string& path, const std::string& query,
                                              DatabaseDeadlines deadlines = {}) {
  // Only DatabaseError becomes a value. A FileError passes through to the caller, which the test
  // of a missing file relies on.
  try {
    read_database_file(
        path, kTables,
        [&](DatabaseSnapshot& snapshot) {
          snapshot.query(query.c_str(), [](const DatabaseRow&) {});
        },
        deadlines);
    return std::nullopt;
  } catch (const DatabaseError& error) {
    return error.fault();
  }
}

constexpr char kUserTable[] = "CREATE TABLE user (id INTEGER PRIMARY KEY, user_name VARCHAR);";
constexpr char kPropertyTable[] =
    "CREATE TABLE user_property (user_id INTEGER, prop_name VARCHAR, prop_value VARCHAR);";

// Only plain tables are read, within a memory limit and a deadline: a database built to
// run without end, or to fill the memory, is refused or stopped.
TEST(ReadOnlyDatabaseTest, TablesOfAnotherKindAndQueriesPastTheLimits) {
  // An empty `fault` means the read must succeed. In the memory case prop_value is a generated
  // column, computed when read: the stored row stays tiny, but hex() of 50,000,000 zero bytes
  // yields 100,000,000 characters. In the deadline case the recursive insert makes 1000 users, and
  // joining the table to itself three times gives 1000 x 1000 x 1000 = 1,000,000,000 combinations
  // to count, far more than 50 ms allows.
  const struct {
    const char* name;
    std::string schema;
    std::string query;
    DatabaseDeadlines deadlines;
    std::optional<DatabaseFault> fault;
  } cases[] = {
      {"plain tables", std::string(kUserTable) + kPropertyTable, "SELECT * FROM user", {}, {}},
      {"a table missing", kUserTable, "SELECT 1", {}, DatabaseFault::kNotDatabase},
      {"user a view",
       std::string(kPropertyTable) + "CREATE VIEW user AS SELECT 1 AS id;",
       "SELECT * FROM user",
       {},
       DatabaseFault::kNotPlainTable},
      {"user a view without end",
       std::string(kPropertyTable) +
           "CREATE VIEW user AS WITH RECURSIVE c(id) AS (SELECT 1 UNION ALL SELECT id + 1 "
           "FROM c) SELECT id FROM c;",
       "SELECT * FROM user",
       {},
       DatabaseFault::kNotPlainTable},
      {"a trigger on a table",
       std::string(kUserTable) + kPropertyTable +
           "CREATE TRIGGER t AFTER INSERT ON user BEGIN SELECT 1; END;",
       "SELECT * FROM user",
       {},
       DatabaseFault::kNotPlainTable},
      {"a virtual table",
       std::string(kPropertyTable) + "CREATE VIRTUAL TABLE user USING fts4(id);",
       "SELECT * FROM user",
       {},
       DatabaseFault::kNotPlainTable},
      {"a value larger than the memory limit",
       std::string(kUserTable) + "CREATE TABLE user_property (user_id INTEGER, prop_value AS "
                                 "(hex(zeroblob(50000000))));"
                                 "INSERT INTO user_property (user_id) VALUES (1);",
       "SELECT prop_value FROM user_property",
       {},
       DatabaseFault::kOutOfMemory},
      {"a query past its deadline",
       std::string(kUserTable) + kPropertyTable +
           "WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 1000) "
           "INSERT INTO user SELECT n, 'u' FROM c;",
       "SELECT count(*) FROM user a, user b, user c",
       {.busy_milliseconds = 0, .query_milliseconds = 50},
       DatabaseFault::kTooSlow},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, as the CREATE statements would fail on a database that already held
    // these tables.
    BoardDirectory board;
    const std::string path = board.file("user.sqlite3");
    ASSERT_EQ(run_sql(path, c.schema), "");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(fault_of_reading(path, c.query, c.deadlines), c.fault);
    // Below the default query deadline of 5 seconds, so the view without end has to be refused for
    // its kind and not merely stopped when its time runs out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
  }
}

TEST(ReadOnlyDatabaseTest, FilesThatAreNoDatabase) {
  BoardDirectory board;
  // The file exists and can be opened, but does not start with SQLite's header, so the refusal is
  // a DatabaseFault and not a FileError.
  board.write("user.sqlite3", std::string(4096, 'x'));
  EXPECT_EQ(fault_of_reading(board.file("user.sqlite3"), "SELECT 1"), DatabaseFault::kNotDatabase);
  try {
    fault_of_reading(board.file("missing.sqlite3"), "SELECT 1");
    // Reached when the read succeeds and also when it ends in a DatabaseError, since
    // fault_of_reading returns normally in both cases.
    ADD_FAILURE() << "a missing database was read";
  } catch (const FileError& error) {
    EXPECT_EQ(error.fault(), FileFault::kNotFound);
  }
}

// Another process writes the base as a BBS does: one user with both properties per
// transaction, checkpoints of every kind between them, and now and then it closes,
// taking the log and its index away, and opens again. Every read sees whole
// transactions only: users 1 to n, each with both properties.
TEST(ReadOnlyDatabaseTest, AWriterThatCommitsAndCheckpointsMeanwhile) {
  BoardDirectory board;
  const std::string path = board.file("user.sqlite3");
  ASSERT_EQ(run_sql(path, std::string("PRAGMA journal_mode=WAL;") + kUserTable + kPropertyTable),
            "");
  // run_sql has closed its connection by now. SQLite connections must not be carried across a
  // fork, so the child opens its own.
  const pid_t writer = fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    static const char* const kCheckpoints[] = {"PASSIVE", "FULL", "RESTART", "TRUNCATE"};
    // Declared outside the loop, so the ids run on without a gap when the database is closed and
    // opened again; the parent's check of max(id) against count(*) depends on it.
    int id = 0;
    const auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < stop) {
      sqlite3* db = nullptr;
      // The child leaves through _exit, so it never returns into the test runner or runs the
      // parent's exit handlers. Status 1 means opening failed, 2 that a transaction failed.
      if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) _exit(1);
      sqlite3_busy_timeout(db, 2000);
      // Without automatic checkpoints, those during a connection's life come only from the
      // explicit calls below.
      sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr);
      for (int commit = 0; commit < 40; ++commit) {
        ++id;
        const std::string n = std::to_string(id);
        const std::string sql = "BEGIN IMMEDIATE; INSERT INTO user VALUES (" + n +
                                ", 'u');"
                                "INSERT INTO user_property VALUES (" +
                                n +
                                ", 'birthdate', '1980-01-01');"
                                "INSERT INTO user_property VALUES (" +
                                n + ", 'account_status', '2'); COMMIT;";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) _exit(2);
        // Commits 4, 9, 14 and 19 run PASSIVE, FULL, RESTART and TRUNCATE, then 24 starts again at
        // PASSIVE: eight checkpoints in 40 commits, two of each kind. Their results are ignored,
        // as a reader may keep one from finishing.
        if (commit % 5 == 4) {
          const std::string checkpoint =
              std::string("PRAGMA wal_checkpoint(") + kCheckpoints[(commit / 5) % 4] + ")";
          sqlite3_exec(db, checkpoint.c_str(), nullptr, nullptr, nullptr);
        }
      }
      sqlite3_close(db);
    }
    _exit(0);
  }
  int reads = 0;
  std::int64_t last_count = 0;
  // Half a second shorter than the writer's run, so that the reads take place while it is still
  // committing.
  const auto stop = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
  while (std::chrono::steady_clock::now() < stop) {
    // The row callbacks assign and never add up, so a repeated call of the reading simply
    // overwrites what the earlier one left.
    std::int64_t users = 0;
    std::int64_t highest = 0;
    std::int64_t properties = 0;
    read_database_file(path, kTables, [&](DatabaseSnapshot& snapshot) {
      snapshot.query("SELECT count(*), coalesce(max(id), 0) FROM user",
                     [&](const DatabaseRow& row) {
                       users = row.integer(0);
                       highest = row.integer(1);
                     });
      // A second query on purpose: if a commit slipped in between the two, 7 users would meet 16
      // properties instead of 14 and the check below would fail.
      snapshot.query("SELECT count(*) FROM user_property",
                     [&](const DatabaseRow& row) { properties = row.integer(0); });
    });
    ASSERT_EQ(highest, users) << "read " << reads;
    ASSERT_EQ(properties, 2 * users) << "read " << reads;
    // The writer never deletes, so a smaller count would mean that a read went back to an older
    // state.
    ASSERT_GE(users, last_count) << "read " << reads;
    last_count = users;
    ++reads;
  }
  int status = 0;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_GT(last_count, 0);
  // Guards against a test that passes because the reads hardly ever got through.
  EXPECT_GT(reads, 10);
}

#endif

}  // namespace
}  // namespace quorbel
