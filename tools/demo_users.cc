// Writes a demo user file of records whose birth dates give a
// believable spread of ages on the day it runs.
//
//   quorbel_demo_users USERS.DAT [count]
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

#include "sources/user_record.h"

namespace {

constexpr int kNameOffset = 0;

// A small fixed-seed generator, so every demo board looks alike.
unsigned next_random(unsigned& state) {
  state = state * 1103515245u + 12345u;
  return (state >> 16) & 0x7FFF;
}

// Ages from 4 to 67, most callers in their twenties to forties.
int pick_age(unsigned& state) {
  const int sum =
      static_cast<int>(next_random(state) % 22 + next_random(state) % 22 + next_random(state) % 22);
  return 4 + sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s USERS.DAT [count]\n", argv[0]);
    return 2;
  }
  const int count = argc > 2 ? std::atoi(argv[2]) : 320;
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);

  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  unsigned state = 1994;
  for (int user = 1; user <= count; ++user) {
    const std::string name = "Demo Caller " + std::to_string(user);

    // Birthday somewhere in the year, then as many years back as the age says.
    std::tm birth = today;
    birth.tm_mday -= static_cast<int>(next_random(state) % 365);
    birth.tm_year -= pick_age(state);
    std::mktime(&birth);
    char date[32];
    std::snprintf(date, sizeof date, "%02d-%02d-%02d", birth.tm_mon + 1, birth.tm_mday,
                  birth.tm_year % 100);
    std::string record = quorbel::user_record_with(date, '\0');
    record.replace(kNameOffset, name.size(), name);
    out.write(record.data(), static_cast<std::streamsize>(record.size()));
  }
  return out ? 0 : 1;
}
