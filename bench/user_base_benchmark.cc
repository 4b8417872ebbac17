// The readers of other BBS packages' user bases over 100,000 users held in
// memory: decoding and ages per user, without the file system.
#include <benchmark/benchmark.h>

#include <string>

#include "sources/account_source.h"
#include "sources/mystic_user_base.h"
#include "sources/synchronet_user_base.h"
#include "support/fake_platform.h"
#include "support/user_base_fixtures.h"

namespace quorbel {
namespace {

constexpr int kUsers = 100'000;

// Each iteration opens the base again, because a reader is used up once next() returns false. The
// time therefore covers opening as well as decoding every user.
template <typename Open>
void read_base(benchmark::State& state, FakePlatform& platform, Open open) {
  // A fixed date keeps the age arithmetic the same from one day's run to the next.
  const CalendarDate today{2026, 12, 22};
  for (auto _ : state) {
    const auto reader = open(platform);
    UserSlot slot;
    // Adding up the ages gives the loop a result that depends on each verdict, so none can be
    // dropped.
    float ages = 0;
    while (reader->next(slot)) ages += account_verdict(slot, today).age;
    benchmark::DoNotOptimize(ages);
  }
  state.SetItemsProcessed(state.iterations() * kUsers);
}

void BM_SynchronetUserTab(benchmark::State& state) {
  FakePlatform platform;
  std::string base;
  // The size_t operand makes the product a size_t multiplication, not an int one.
  base.reserve(std::size_t{kUsers} * kSynchronetTabRecordSize);
  // Every third user has the slashed date, so 33,333 of the 100,000 take that form and the rest
  // the eight-digit one.
  for (int user = 1; user <= kUsers; ++user)
    base += testing::synchronet_tab_record(user, user % 3 == 0 ? "03/14/75" : "19750314");
  platform.files["user.tab"] = std::move(base);
  read_base(state, platform, [](Platform& p) {
    return open_synchronet_user_tab(p, "user.tab", DateOrder::kMonthDayYear, 2026);
  });
}
BENCHMARK(BM_SynchronetUserTab)->Unit(benchmark::kMillisecond);

void BM_MysticUsers(benchmark::State& state) {
  FakePlatform platform;
  std::string base;
  // Birth years run from 1950 to 2009: user 1 gets 1951, user 59 gets 2009 and user 60 gets 1950
  // again.
  for (int user = 1; user <= kUsers; ++user)
    base += testing::mystic_record(testing::julian_day(1950 + user % 60, 3, 14));
  platform.files["users.dat"] = std::move(base);
  read_base(state, platform, [](Platform& p) { return open_mystic_users(p, "users.dat"); });
}
BENCHMARK(BM_MysticUsers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quorbel
