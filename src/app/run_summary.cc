/*
 * Builds the summary text piece by piece, then passes the whole line through escaped_text in one
 * step. The newline is added after that step, so it stays a real line end.
 */
#include "app/run_summary.h"

#include "common/number_format.h"
#include "common/shown_text.h"
#include "platform/diagnostics.h"

namespace quorbel {

std::string run_summary(Diagnostics& diagnostics, const RunSummary& summary) {
  const LeftOut& left_out = summary.left_out;
  const std::uint64_t left_out_count = left_out.not_counted + left_out.no_birth_date;
  std::string line = "counted " + std::to_string(summary.users) +
                     (summary.users == 1 ? " user" : " users") + ", left out " +
                     std::to_string(left_out_count);
  // With 2 not counted and 1 lacking a birth date the line says "left out 3 (2 not counted, 1
  // without a birth date)"; with none it stops at "left out 0".
  if (left_out_count != 0) {
    line += " (" + std::to_string(left_out.not_counted) + " not counted, " +
            std::to_string(left_out.no_birth_date) + " without a birth date)";
  }
  line += ", average age " + count_text(summary.average_age) +
          (summary.dry_run ? "; a dry run: would write " : "; wrote ") +
          diagnostics.full_path(summary.ansi_path);
  if (!summary.plain_path.empty()) line += " and " + diagnostics.full_path(summary.plain_path);
  return "quorbel: " + escaped_text(line) + "\n";
}

}  // namespace quorbel
