/*
 * Checks the report line as a whole and the texts it draws on. One test matches a complete report
 * but leaves the address digits open; the other walks the numbers through failure_text, looking
 * for empty or shared texts.
 */
#include "common/run_failure.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <string_view>

namespace quorbel {
namespace {

TEST(FailureReportTest, ReportLineHasTheFixedShape) {
  const std::string report =
      failure_report(RunFailure(Failure::kFileNotFound, FailureSite::kOpenConfiguration));
  EXPECT_TRUE(std::regex_match(
      report,
      std::regex("\r\nFile not found in module QUORBL11 at address [0-9A-F]{4}:[0-9A-F]{4}\r\n")))
      << report;
}

TEST(FailureReportTest, EachFailureNumberHasATextOfItsOwn) {
  // The numbers are the Failure values; the compiler sees that each has a row.
  std::map<std::string_view, int> numbers_by_text;
  // Starts and ends one outside 0 to 255, so both sides of the range check are exercised.
  for (int number = -1; number <= 256; ++number) {
    const std::string_view text = failure_text(number);
    ASSERT_FALSE(text.empty()) << number;
    // Many numbers share the fallback, which would otherwise count as a duplicate.
    if (text == "Unprintable error") continue;
    // On a repeated text emplace keeps the first entry, so where->second is the earlier number.
    const auto [where, added] = numbers_by_text.emplace(text, number);
    EXPECT_TRUE(added) << number << " and " << where->second << " share \"" << text << '"';
  }
  EXPECT_EQ(failure_text(static_cast<int>(Failure::kDiskFull)), "Disk full");
  EXPECT_EQ(failure_text(static_cast<int>(Failure::kPathFileAccessError)),
            "Path/File access error");
  for (const int number : {0, 1, 8, 77, 255, 1000}) {
    EXPECT_EQ(failure_text(number), "Unprintable error") << number;
  }
}

}  // namespace
}  // namespace quorbel
