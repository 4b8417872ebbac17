/*
 * Checks the verdict on single slots, then the source that draws slots from a reader. The first
 * test calls account_verdict() directly with a table of cases. The second puts a fixed list behind
 * the reader interface and walks the source to its end, asking for a verdict after each draw.
 */
#include "sources/account_source.h"

#include <gtest/gtest.h>

#include <vector>

namespace quorbel {
namespace {

using Kind = SlotVerdict::Kind;

TEST(AccountVerdictTest, CountedAccountsWithAKnownBirthDate) {
  // The birthday on 14 March has passed by 22 December, so the age is 2026 - 1975 = 51. A birth in
  // 2027 lies after today and 30 February does not exist; both slots hold a date but get no age.
  const CalendarDate today{2026, 12, 22};
  const struct {
    bool counted;
    std::optional<CalendarDate> birth;
    Kind kind;
    float age;
  } cases[] = {
      {true, CalendarDate{1975, 3, 14}, Kind::kAge, 51},
      {false, CalendarDate{1975, 3, 14}, Kind::kNotCounted, 0},
      {false, std::nullopt, Kind::kNotCounted, 0},
      {true, std::nullopt, Kind::kNoBirthDate, 0},
      {true, CalendarDate{2027, 1, 1}, Kind::kNoBirthDate, 0},
      {true, CalendarDate{1975, 2, 30}, Kind::kNoBirthDate, 0},
  };
  for (const auto& c : cases) {
    UserSlot slot;
    slot.counted = c.counted;
    slot.birth_date = c.birth;
    const SlotVerdict verdict = account_verdict(slot, today);
    EXPECT_EQ(verdict.kind, c.kind);
    EXPECT_EQ(verdict.age, c.age);
  }
}

// Hands out the given slots.
class ListedSlots final : public UserBaseReader {
 public:
  explicit ListedSlots(std::vector<UserSlot> slots) : slots_(std::move(slots)) {}
  std::uint64_t slot_count() const override { return slots_.size(); }
  bool next(UserSlot& slot) override {
    // next_ stays at the end once it gets there, so further calls keep returning false and leave
    // the slot as it was.
    if (next_ == slots_.size()) return false;
    slot = slots_[next_++];
    return true;
  }

 private:
  std::vector<UserSlot> slots_;
  std::size_t next_ = 0;
};

TEST(AccountSourceTest, HandsOutTheReadersSlotsWithTheirNumbersAndVerdicts) {
  const auto source = account_source(
      std::make_unique<ListedSlots>(std::vector<UserSlot>{
          {7, true, CalendarDate{2000, 1, 1}}, {9, false, std::nullopt}, {12, true, std::nullopt}}),
      CalendarDate{2026, 12, 22});
  EXPECT_EQ(source->kind(), SourceKind::kPackageBase);
  const struct {
    std::uint32_t number;
    Kind kind;
  } expected[] = {{7, Kind::kAge}, {9, Kind::kNotCounted}, {12, Kind::kNoBirthDate}};
  for (const auto& slot : expected) {
    std::uint32_t number = 0;
    ASSERT_TRUE(source->next_slot(number));
    EXPECT_EQ(number, slot.number);
    EXPECT_EQ(source->verdict().kind, slot.kind) << slot.number;
  }
  // The list has three slots, so the fourth draw must report the end.
  std::uint32_t number = 0;
  EXPECT_FALSE(source->next_slot(number));
}

}  // namespace
}  // namespace quorbel
