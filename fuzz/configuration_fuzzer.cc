// Fuzzes QUORBEL.CFG: any bytes as the configuration, over a small fixed user
// file whose callers fall into several age groups.
#include <cstddef>
#include <cstdint>
#include <string>

#include "run_checks.h"
#include "sources/user_record.h"

namespace {

std::string small_user_file() {
  std::string users;
  for (const char* birth_date : {"01-15-90", "12-23-10", "07-04-60", "02-29-00", "11-11-11"}) {
    users += quorbel::user_record_with(birth_date, '\0');
  }
  users.append(100, 'x');  // a trailing partial record, never read
  return users;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string users = small_user_file();
  quorbel::fuzz::check_board(
      {std::string(reinterpret_cast<const char*>(data), size), users, std::nullopt, {}, {}});
  return 0;
}
