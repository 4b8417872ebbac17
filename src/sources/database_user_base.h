// The user bases kept in SQLite databases (ENiGMA½, Oblivion/2 XRM): read whole
// through the platform's read-only database reader, in one read transaction
// closed before the first slot is handed out, so that a BBS without
// write-ahead log is not kept waiting.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/read_only_database.h"
#include "sources/user_base.h"

namespace quorbel {

// What a database base is read with.
struct DatabaseUserQueries {
  // The tables the queries read: each must be a plain table.
  std::vector<std::string> plain_tables;
  // One row of one integer: about how many rows `users` gives (room is made for them).
  const char* count;
  // One row a user slot, in the order they are handed out.
  const char* users;
};

// Makes a row of the `users` query a slot; called once a row, during the read.
using DatabaseUserSlot = std::function<UserSlot(const DatabaseRow&)>;

// Files are refused as for any base file. A file that is no database, lacks the
// tables or columns, or has a view or trigger in a table's place is foreign
// ("Type mismatch"); a writer holding the database past the busy time, or a
// query past its deadline, gives "Permission denied".
std::unique_ptr<UserBaseReader> open_database_users(ReadOnlyDatabases& databases,
                                                    const std::string& path,
                                                    const DatabaseUserQueries& queries,
                                                    const DatabaseUserSlot& slot_of);

// A row's id as a user number: 0 when it is not one (outside 1 to 2^32 - 1).
std::uint32_t database_user_number(std::int64_t id);

}  // namespace quorbel
