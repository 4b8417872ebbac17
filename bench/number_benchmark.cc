// The conversions done once or more per record: a birth-date piece read as a
// number, and a record number printed on the console.
#include <benchmark/benchmark.h>

#include <string_view>

#include "common/number_format.h"
#include "sources/text_value.h"

namespace quorbel {
namespace {

// Passing the input through DoNotOptimize on each pass makes the compiler treat it as changed, so
// the conversion cannot be folded to a constant or moved out of the loop. The second call keeps
// the result from being discarded as unused. The other benchmarks here follow the same pattern.
void BM_TextValue(benchmark::State& state, std::string_view text) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(text_value(text));
  }
}
BENCHMARK_CAPTURE(BM_TextValue, two_digits, std::string_view("85"));
BENCHMARK_CAPTURE(BM_TextValue, blank_and_digit, std::string_view(" 7"));
BENCHMARK_CAPTURE(BM_TextValue, octal, std::string_view("&17"));
BENCHMARK_CAPTURE(BM_TextValue, exponent, std::string_view("1.5E+3"));

void BM_PrintedNumber(benchmark::State& state, float value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(printed_number(value));
  }
}
// The largest record number of the user file pass benchmark.
BENCHMARK_CAPTURE(BM_PrintedNumber, record_number, 16383.0F);
BENCHMARK_CAPTURE(BM_PrintedNumber, average_age, 30.333334F);

void BM_NumberText(benchmark::State& state, float value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(number_text(value));
  }
}
// A power of two, which a float holds exactly, with no fraction to print.
BENCHMARK_CAPTURE(BM_NumberText, whole, 4096.0F);
BENCHMARK_CAPTURE(BM_NumberText, fraction, 29.538462F);
// Far below 1 but still a normal float, so denormal arithmetic does not enter the timing.
BENCHMARK_CAPTURE(BM_NumberText, tiny, 1.0e-30F);

void BM_PercentField(benchmark::State& state, float value) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(value);
    benchmark::DoNotOptimize(percent_field(value));
  }
}
BENCHMARK_CAPTURE(BM_PercentField, share, 12.345678F);

}  // namespace
}  // namespace quorbel
