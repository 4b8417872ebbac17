// Writes a BBS package's user base of any size from the published layout, for
// the benchmark and for trying the program out:
//
//   quorbel_bbs_user_base FORMAT FILE USERS [YEAR]
//
// FORMAT is synchronet, synchronet-dat, mystic, wwiv, renegade, remoteaccess,
// maximus or enigma (when built with SQLite); ages spread over 5 to 84 years
// before YEAR (default 2026), every tenth account deleted (ENiGMA: inactive).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/user_base_fixtures.h"

using namespace quorbel::testing;

namespace {

std::string record_for(const std::string& format, int user, int year) {
  const int birth_year = year - 5 - user % 80;
  const int month = user % 12 + 1;
  const int day = user % 28 + 1;
  const bool deleted = user % 10 == 0;
  char date[16];
  if (format == "synchronet") {
    std::snprintf(date, sizeof date, "%04d%02d%02d", birth_year, month, day);
    return synchronet_tab_record(user, date, deleted ? "1" : "0");
  }
  if (format == "synchronet-dat") {
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", month, day, birth_year % 100);
    return synchronet_dat_record(date, deleted ? 1 : 0);
  }
  if (format == "mystic") return mystic_record(julian_day(birth_year, month, day), deleted ? 4 : 0);
  if (format == "renegade") {
    return renegade_record(renegade_time(birth_year, month, day), deleted ? 0x02 : 0);
  }
  if (format == "remoteaccess") {
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", month, day, birth_year % 100);
    return remoteaccess_record(date, deleted ? 0x01 : 0);
  }
  if (format == "maximus") {
    return maximus_record(static_cast<std::uint16_t>(birth_year), static_cast<std::uint8_t>(month),
                          static_cast<std::uint8_t>(day), deleted ? 1 : 0);
  }
  return wwiv_record(static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day),
                     static_cast<std::uint8_t>(birth_year - 1900), deleted ? 1 : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: %s synchronet|synchronet-dat|mystic|wwiv|renegade|remoteaccess|maximus|"
                 "enigma FILE USERS [YEAR]\n",
                 argv[0]);
    return 2;
  }
  const std::string format = argv[1];
  const int users = std::atoi(argv[3]);
  const int year = argc > 4 ? std::atoi(argv[4]) : 2026;
  if (format == "enigma") {
    std::vector<EnigmaUser> accounts;
    for (int user = 1; user <= users; ++user) {
      accounts.push_back({user, std::to_string(year - 5 - user % 80) + "-01-01T00:00:00.000Z",
                          user % 10 == 0 ? "1" : "2"});
    }
    const std::string error = write_enigma_database(argv[2], accounts, false);
    if (!error.empty()) std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
    return error.empty() ? 0 : 1;
  }
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  if (format == "wwiv") out << std::string(1024, '\0');
  if (format == "renegade") out << renegade_user_file({});
  for (int user = 1; user <= users; ++user) out << record_for(format, user, year);
  return out ? 0 : 1;
}
