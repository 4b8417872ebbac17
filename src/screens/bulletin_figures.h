// What a run found, as the web page and the figures file tell it beside the
// screen itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/calendar_date.h"
#include "stats/age_groups.h"
#include "stats/user_pass.h"

namespace quorbel {

// A file the run writes, and what it holds.
struct BulletinFile {
  std::string_view kind;  // "ansi", "plain", "utf8", "html"
  std::string path;       // as the run opens it
};

struct BulletinFigures {
  std::string board_name;  // code page 437
  CalendarDate date;       // the day the ages are counted on
  GroupTable groups;       // counts, percentages and bar lengths worked out
  std::uint64_t users_counted = 0;
  LeftOut left_out;  // all zero for USERS.DAT, where every whole record counts
  float average_age = 0;
  std::vector<BulletinFile> files;
};

// "10 - 14" for " 10   -   14 ": a group's label without the blanks that keep the columns.
std::string plain_label(int group);

// A percentage as the screens show it ("7.7", "%100.0"), without the field's leading blanks.
std::string shown_percent(float percent);

// "2026-12-25".
std::string iso_date(const CalendarDate& date);

}  // namespace quorbel
