/*
 * Judges the accounts of a user base one at a time. next_slot() pulls a slot from the reader into
 * a member and verdict() judges that stored slot, so verdict() belongs after a next_slot() that
 * returned true.
 */
#include "sources/account_source.h"

#include "stats/full_date_age.h"

namespace quorbel {
namespace {

class AccountSource final : public UserSource {
 public:
  AccountSource(std::unique_ptr<UserBaseReader> reader, const CalendarDate& today)
      : reader_(std::move(reader)), today_(today) {}

  SourceKind kind() const override { return SourceKind::kPackageBase; }

  bool next_slot(std::uint32_t& number) override {
    if (!reader_->next(slot_)) return false;
    number = slot_.user_number;
    return true;
  }

  SlotVerdict verdict() override { return account_verdict(slot_, today_); }

 private:
  std::unique_ptr<UserBaseReader> reader_;
  CalendarDate today_;
  UserSlot slot_;
};

}  // namespace

SlotVerdict account_verdict(const UserSlot& slot, const CalendarDate& today) {
  // Tested before the birth date: an uncounted account without a date is kNotCounted, not
  // kNoBirthDate.
  if (!slot.counted) return {SlotVerdict::Kind::kNotCounted, 0};
  const std::optional<int> age =
      slot.birth_date ? full_date_age(*slot.birth_date, today) : std::nullopt;
  // Empty for an absent date and also for a date that full_date_age gives no age for.
  if (!age) return {SlotVerdict::Kind::kNoBirthDate, 0};
  return {SlotVerdict::Kind::kAge, static_cast<float>(*age)};
}

std::unique_ptr<UserSource> account_source(std::unique_ptr<UserBaseReader> reader,
                                           const CalendarDate& today) {
  return std::make_unique<AccountSource>(std::move(reader), today);
}

}  // namespace quorbel
