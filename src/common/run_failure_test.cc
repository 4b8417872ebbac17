#include "common/run_failure.h"

#include <gtest/gtest.h>

#include <regex>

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

TEST(FailureReportTest, EveryNumberHasItsTextAndOthersAreUnprintable) {
  struct Row {
    int number;
    const char* text;
  };
  const Row rows[] = {
      {5, "Illegal function call"},   {6, "Overflow"},
      {7, "Out of memory"},           {9, "Subscript out of range"},
      {11, "Division by zero"},       {13, "Type mismatch"},
      {25, "Device fault"},           {53, "File not found"},
      {57, "Device I/O error"},       {61, "Disk full"},
      {62, "Input past end of file"}, {64, "Bad file name"},
      {67, "Too many files"},         {68, "Device unavailable"},
      {70, "Permission denied"},      {71, "Disk not ready"},
      {72, "Disk-media error"},       {75, "Path/File access error"},
      {76, "Path not found"},         {1, "Unprintable error"},
      {255, "Unprintable error"},
  };
  for (const Row& row : rows) EXPECT_EQ(failure_text(row.number), row.text) << row.number;
}

}  // namespace
}  // namespace quorbel
