// The RunFailure that a piece of code stops with, for tests that check the
// failure number and site.
#pragma once

#include <optional>

#include "common/run_failure.h"

namespace quorbel {

// Runs `action`; returns the RunFailure it throws, or nothing when it returns.
template <typename Action>
std::optional<RunFailure> failure_of(Action&& action) {
  try {
    action();
  } catch (const RunFailure& failure) {
    return failure;
  }
  return std::nullopt;
}

// The failure number `action` stops with, or 0 when it returns.
template <typename Action>
int failure_number_of(Action&& action) {
  const std::optional<RunFailure> failure = failure_of(action);
  return failure ? failure->number() : 0;
}

}  // namespace quorbel
