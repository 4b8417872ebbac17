// Writes the seed corpus of user_base_fuzzer into the directory it is given:
// a few small bases of each format built from the published layouts, each
// behind the first byte that picks its format (see user_base_fuzzer.cc).
//
//   user_base_seeds fuzz/corpus/user_base
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "sources/renegade_user_base.h"
#include "support/user_base_fixtures.h"

namespace {

using namespace quorbel::testing;

// The codes 0 to 7 fill the low three bits, so a date-order flag can be ORed on without changing
// the format: kSynchronetDat | kYearMonthDay is 0x01 | 0x10 = 0x11. A new flag has to stay clear
// of these bits and of the ones below.
constexpr std::uint8_t kSynchronetTab = 0x00;
constexpr std::uint8_t kSynchronetDat = 0x01;
constexpr std::uint8_t kMystic = 0x02;
constexpr std::uint8_t kWwiv = 0x03;
constexpr std::uint8_t kRenegade = 0x04;
constexpr std::uint8_t kRemoteAccess = 0x05;
constexpr std::uint8_t kMaximus = 0x06;
constexpr std::uint8_t kIniquity = 0x07;
// The low three bits have no value left, so this format has a bit of its own.
constexpr std::uint8_t kOblivion = 0x40;
constexpr std::uint8_t kDayMonthYear = 0x08;
constexpr std::uint8_t kYearMonthDay = 0x10;

// One corpus file: name becomes its file name, choice its first byte and base the rest. Two seeds
// with the same name would overwrite each other.
struct Seed {
  const char* name;
  std::uint8_t choice;
  std::string base;
};

std::vector<Seed> seeds() {
  // Next to plain dates the bases hold empty, impossible (30 February) and extreme values. The
  // Oblivion rows that contain zero bytes are built with an explicit length, since a plain literal
  // would end at the first zero. Their first row is type byte 0x00 and then 70 a1 c6 09 00 00 00
  // 00, which is 164012400 with the low byte first. Literals are split after \x01 and \x02 where a
  // digit follows, or the hex escape would swallow that digit.
  return {
      {"synchronet_tab", kSynchronetTab,
       synchronet_tab_record(1, "19750304") + synchronet_tab_record(2, "03/04/75") +
           synchronet_tab_record(3, "20010101", "1") + synchronet_tab_record(4, "", "40") +
           synchronet_tab_record(5, "19991231", "80000000")},
      {"synchronet_tab_dmy", kSynchronetTab | kDayMonthYear,
       synchronet_tab_record(1, "31/12/80") + synchronet_tab_record(2, "12/31/80")},
      {"synchronet_dat", kSynchronetDat,
       synchronet_dat_record("03/04/75") + synchronet_dat_record("12/31/99", 0x01) +
           synchronet_dat_record("01/01/00", 0x40) + synchronet_dat_record("")},
      {"synchronet_dat_ymd", kSynchronetDat | kYearMonthDay,
       synchronet_dat_record("75/03/04") + synchronet_dat_record("99/12/31", 0x41)},
      {"mystic", kMystic,
       mystic_record(julian_day(1975, 3, 4)) + mystic_record(julian_day(2000, 2, 29), 0x04) +
           mystic_record(julian_day(1950, 6, 1), 0x100) + mystic_record(0) + mystic_record(-1)},
      {"wwiv", kWwiv,
       wwiv_user_list({wwiv_record(3, 4, 75), wwiv_record(12, 31, 99, 0x01),
                       wwiv_record(1, 1, 100, 0x02), wwiv_record(0, 0, 0), wwiv_record(2, 30, 80),
                       wwiv_record(13, 1, 255)})},
      {"renegade", kRenegade,
       renegade_user_file({renegade_record(renegade_time(1975, 3, 4)),
                           renegade_record(renegade_time(1999, 12, 31), 0x02),
                           renegade_record(renegade_time(1960, 1, 1), 0x01),
                           renegade_record(quorbel::kRenegadeNoBirthDate), renegade_record(-1)})},
      {"remoteaccess", kRemoteAccess,
       remoteaccess_record("03-04-75") + remoteaccess_record("12-31-99", 0x01) +
           remoteaccess_record("01-01-00", 0x00, 0x40) + remoteaccess_record("") +
           remoteaccess_record("02-30-80")},
      {"maximus", kMaximus,
       maximus_record(1975, 3, 4) + maximus_record(1999, 12, 31, 0x01) + maximus_record(0, 0, 0) +
           maximus_record(1980, 2, 30)},
      {"iniquity", kIniquity,
       iniquity_user_file("alice", "1975-03-04") + "\x1e" +
           iniquity_user_file("bob", "1980-01-01T00:00:00.000Z") + "\x1e" +
           iniquity_user_file("carol", "") + "\x1e" + iniquity_user_file("dave", std::nullopt) +
           "\x1e" + iniquity_user_file("eve", "2000-02-30")},
      {"iniquity_foreign", kIniquity,
       iniquity_user_file("alice", "1975-03-04") + "\x1e{\"handle\":"},
      {"maximus_foreign", kMaximus, maximus_record(1975, 3, 4) + maximus_record(1975, 3, 4, 0, 22)},
      // Rows: an integer (eight bytes), text of an integer, text, a real, a blob, NULL.
      {"oblivion2", kOblivion,
       std::string("\x00\x70\xa1\xc6\x09\x00\x00\x00\x00", 9) + "\x1e\x01-7200" +
           "\x1e\x01"
           "1975-03-14"
           "\x1e\x02"
           "164012400.5"
           "\x1e\x03"
           "164012400" +
           "\x1e\x04" + std::string("\x1e\x00", 2)},
  };
}

}  // namespace

// Returns 2 for a wrong argument count and 1 at the first seed that cannot be written; seeds
// written before that stay. The directory must exist, as opening a file does not create it.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIRECTORY\n", argv[0]);
    return 2;
  }
  for (const Seed& seed : seeds()) {
    // Binary mode keeps the bytes as they are; in text mode Windows would write each 0x0a as two
    // bytes.
    std::ofstream out(std::string(argv[1]) + "/" + seed.name, std::ios::binary);
    out.put(static_cast<char>(seed.choice));
    out << seed.base;
    // A stream that failed to open ignores both writes and stays failed, so this one check also
    // catches a missing directory.
    if (!out) {
      std::fprintf(stderr, "cannot write seed %s\n", seed.name);
      return 1;
    }
  }
  return 0;
}
