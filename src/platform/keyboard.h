// Standard input as the stop sequence uses it: a key to wait for on a terminal.
#pragma once

namespace quorbel {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  virtual bool stdin_is_terminal() = 0;
  // Pauses briefly, discards typed-ahead keys and waits for one key, unechoed.
  virtual void wait_for_key() = 0;
};

}  // namespace quorbel
