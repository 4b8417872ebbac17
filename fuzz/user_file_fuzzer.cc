// Fuzzes USERS.DAT: any bytes as the user file, under a fixed configuration.
// Inputs are capped at 1 MiB (4,096 records) to keep each run short.
#include <cstddef>
#include <cstdint>
#include <string>

#include "run_checks.h"

namespace {

constexpr std::size_t kLargestInput = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestInput) return 0;
  quorbel::fuzz::check_board({quorbel::fuzz::kFixedConfiguration,
                              std::string(reinterpret_cast<const char*>(data), size),
                              std::nullopt,
                              {},
                              {}});
  return 0;
}
