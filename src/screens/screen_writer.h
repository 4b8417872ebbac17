// The two bulletin screen files. Each replaces its old file only once the
// whole new screen is on the disk: a failure on the way leaves the old file
// exactly as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/calendar_date.h"
#include "common/run_failure.h"
#include "config/configuration.h"
#include "platform/replacement_files.h"
#include "screens/ansi_palette.h"
#include "stats/age_groups.h"

namespace quorbel {

// Writes `path` (screen_base + ".ANS" by default), the screen with the
// palette's colour sequences, followed by a SAUCE record of `sauce_date` when given.
void write_ansi_screen(ReplacementFiles& replacements, const std::string& path,
                       const Configuration& configuration, const GroupTable& groups,
                       const AnsiPalette& palette,
                       const std::optional<CalendarDate>& sauce_date = std::nullopt);

// Writes `path` (screen_base + ".BBS" by default), the same screen without any colour sequence.
void write_plain_screen(ReplacementFiles& replacements, const std::string& path,
                        const Configuration& configuration, const GroupTable& groups);

// Replaces `path` with `bytes` the same way (temporary file beside it, put in
// place once whole); a refusal or a fault on the way is reported at `site`.
void write_bulletin_file(ReplacementFiles& replacements, const std::string& path,
                         std::string_view bytes, FailureSite site);

}  // namespace quorbel
