// The user file pass over the largest accepted user file, with standard
// output redirected: reading, progress lines, ages and tallies per record.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/progress.h"
#include "sources/user_record.h"
#include "sources/users_dat.h"
#include "stats/user_pass.h"
#include "support/fake_platform.h"

namespace quorbel {
namespace {

constexpr int kLargestUserCount = 16383;

std::string user_file(int records) {
  std::string users;
  users.reserve(kUserRecordSize * records);
  for (int record = 0; record < records; ++record) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", record % 12 + 1, record % 28 + 1,
                  (record * 7) % 100);
    users += user_record_with(date, '\0');
  }
  return users;
}

// Counts the progress output instead of keeping it.
class BenchPlatform : public FakePlatform {
 public:
  void write_stdout(std::string_view bytes) override { written += bytes.size(); }
  std::size_t written = 0;
};

void BM_RecordPass(benchmark::State& state) {
  BenchPlatform platform;
  platform.files["USERS.DAT"] = user_file(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Console console(platform, platform);
    Progress progress(console);
    const PassTally tally = tally_users(*open_users_dat(platform, "", platform.date), progress);
    console.finish();
    benchmark::DoNotOptimize(tally.groups);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["stdout_bytes"] =
      benchmark::Counter(static_cast<double>(platform.written) / state.iterations());
}
BENCHMARK(BM_RecordPass)->Arg(1)->Arg(kLargestUserCount)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quorbel
