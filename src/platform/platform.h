// The one door to the operating system: files, databases, screens, the
// working directory, the standard streams, the terminal, the clock and
// signals. Only the composition root (main and run) sees a whole Platform; it
// hands each part of the program the facets it uses, each in a header of its
// own, so tests can hand in a FakePlatform that injects faults:
//   files.h              the input files, all that most readers of users get
//   read_only_database.h the databases some readers of users read
//   replacement_files.h  the screens and other files written whole
//   working_directory.h  the board's directory, entered at start
//   terminal.h, clock.h  all that the console gets
//   keyboard.h           the key the stop sequence waits for
//   diagnostics.h        standard error, for explanations and summaries
#pragma once

#include <memory>

#include "platform/clock.h"
#include "platform/diagnostics.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/read_only_database.h"
#include "platform/replacement_files.h"
#include "platform/terminal.h"
#include "platform/working_directory.h"

namespace quorbel {

// All of the platform, for the composition root to hand out facet by facet.
class Platform : public InputFiles,
                 public ReadOnlyDatabases,
                 public ReplacementFiles,
                 public WorkingDirectory,
                 public Terminal,
                 public Keyboard,
                 public Diagnostics,
                 public Clock {};

// The real platform of the system this binary was built for; main() calls only this.
// On POSIX it first opens /dev/null in place of any closed standard descriptor.
std::unique_ptr<Platform> default_platform();

}  // namespace quorbel
