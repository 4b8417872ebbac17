#include "common/run_failure.h"

#include <array>
#include <cstdio>

namespace quorbel {
namespace {

struct FailureRow {
  int number;
  std::string_view text;
};

constexpr std::array<FailureRow, 19> failure_table{{
    {5, "Illegal function call"},   {6, "Overflow"},
    {7, "Out of memory"},           {9, "Subscript out of range"},
    {11, "Division by zero"},       {13, "Type mismatch"},
    {25, "Device fault"},           {53, "File not found"},
    {57, "Device I/O error"},       {61, "Disk full"},
    {62, "Input past end of file"}, {64, "Bad file name"},
    {67, "Too many files"},         {68, "Device unavailable"},
    {70, "Permission denied"},      {71, "Disk not ready"},
    {72, "Disk-media error"},       {75, "Path/File access error"},
    {76, "Path not found"},
}};

constexpr std::string_view kModuleName = "QUORBL11";
// Fixed segment half of every failure address.
constexpr unsigned kCodeSegment = 0x1A3F;

}  // namespace

std::string_view failure_text(int number) {
  for (const FailureRow& row : failure_table) {
    if (row.number == number) return row.text;
  }
  return "Unprintable error";
}

std::string failure_report(const RunFailure& failure) {
  char address[16];
  std::snprintf(address, sizeof address, "%04X:%04X", kCodeSegment,
                static_cast<unsigned>(failure.site()) & 0xFFFFu);
  std::string report = "\r\n";
  report += failure_text(failure.number());
  report += " in module ";
  report += kModuleName;
  report += " at address ";
  report += address;
  report += "\r\n";
  return report;
}

}  // namespace quorbel
