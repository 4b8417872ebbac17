// Which of the standard streams are terminals: found once at start by each
// system's platform, and the answer to every later question about them.
#pragma once

#include "platform/platform.h"

namespace quorbel {

struct StandardStreams {
  bool stdin_terminal = false;
  bool stdout_terminal = false;
  bool stderr_terminal = false;
};

class StandardStreamsPlatform : public Platform {
 public:
  bool stdin_is_terminal() override { return streams_.stdin_terminal; }
  bool stdout_is_terminal() override { return streams_.stdout_terminal; }
  bool stderr_is_terminal() override { return streams_.stderr_terminal; }

 protected:
  StandardStreams streams_;
};

}  // namespace quorbel
