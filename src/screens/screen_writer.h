// The two bulletin screen files. Each replaces its old file only once the
// whole new screen is on the disk: a failure on the way leaves the old file
// exactly as it was.
#pragma once

#include "config/configuration.h"
#include "platform/platform.h"
#include "screens/ansi_palette.h"
#include "stats/age_groups.h"

namespace quorbel {

// Writes screen_base + ".ANS", the screen with the palette's colour sequences.
void write_ansi_screen(Platform& platform, const Configuration& configuration,
                       const GroupTable& groups, const AnsiPalette& palette);

// Writes screen_base + ".BBS", the same screen without any colour sequence.
void write_plain_screen(Platform& platform, const Configuration& configuration,
                        const GroupTable& groups);

}  // namespace quorbel
