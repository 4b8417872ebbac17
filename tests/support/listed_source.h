// A user source that hands out given slots, for tests of the pass and of what
// is shown of it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "stats/user_pass.h"

namespace quorbel {

struct ListedSlot {
  std::uint32_t number;
  SlotVerdict verdict;
};

class ListedSource final : public UserSource {
 public:
  explicit ListedSource(std::vector<ListedSlot> slots, SourceKind kind = SourceKind::kPackageBase)
      : slots_(std::move(slots)), kind_(kind) {}
  SourceKind kind() const override { return kind_; }
  bool next_slot(std::uint32_t& number) override {
    if (next_ == slots_.size()) return false;
    number = slots_[next_++].number;
    return true;
  }
  // Only after next_slot(): the verdict on the slot it reached.
  SlotVerdict verdict() override { return slots_.at(next_ - 1).verdict; }

 private:
  std::vector<ListedSlot> slots_;
  SourceKind kind_;
  std::size_t next_ = 0;
};

// Slots numbered from 1, each with an age.
inline std::vector<ListedSlot> aged_slots(const std::vector<float>& ages) {
  std::vector<ListedSlot> slots;
  for (const float age : ages) {
    slots.push_back({static_cast<std::uint32_t>(slots.size() + 1), {SlotVerdict::Kind::kAge, age}});
  }
  return slots;
}

// The tally of a pass over these ages, one a slot, reported to no one.
inline PassTally tally_of_ages(const std::vector<float>& ages) {
  class Unshown final : public RecordProgress {
    void record_reached(int) override {}
  } unshown;
  ListedSource source(aged_slots(ages));
  return tally_users(source, unshown);
}

}  // namespace quorbel
