/*
 * Builds small BBS installations on disk and works out what should be shown of them.
 * install_board() picks an installer by layout name, and the installer writes settings, users and
 * display files under the root through put(). Birth dates are reckoned back from today by
 * birth_year(), so the callers keep their ages whenever the tests run. The lookup functions list a
 * directory with names_in() and choose among its names by a package's rule. four_callers_differ()
 * reads a finished bulletin through group_row() and compares it with the ages the installers
 * wrote.
 */
#include "support/board_installations.h"

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <stdexcept>

#include "sources/remoteaccess_user_base.h"
#include "sources/renegade_user_base.h"
#include "support/board_directory.h"
#include "support/board_fixtures.h"
#include "support/user_base_fixtures.h"

namespace quorbel::testing {
namespace {

namespace fs = std::filesystem;

// Makes the parent directories first, so the installers need not. A failed open leaves the stream
// failed, so the one check after the write catches that too. Binary mode keeps line ends and
// packed records byte for byte.
void put(const std::string& path, const std::string& bytes) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// The cast to unsigned char is needed because tolower() is undefined for negative values, which a
// plain char above 0x7F may be.
std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A directory that cannot be opened sets `error` and yields an empty list, so a lookup finds no
// file instead of throwing. The order of the names is unspecified; where precedence matters the
// caller has to impose it.
std::vector<std::string> names_in(const std::string& directory) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(directory, error)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

std::string ccyymmdd(int year) { return std::to_string(year) + "0101"; }

void install_synchronet(const std::string& root, bool version_319) {
  // The two-digit year needs its zero put back: 1996 gives "96", but 2005 leaves 5 after the
  // remainder and must become "05".
  const int y30 = birth_year(30) % 100;
  const std::string yy = (y30 < 10 ? "0" : "") + std::to_string(y30);
  if (version_319) {
    put(root + "/ctrl/main.cnf",
        synchronet_main_cnf("Vertrauen", {"../node1/", "../node2/"}, "../data/", 0x20000));
    // The four counted callers come first, with the date spelt three ways: year, month and day run
    // together, slashes with a two-digit year, and a year alone. The last three slots, two flagged
    // and one without a birth date, are the accounts to be left out.
    put(root + "/data/user/user.dat",
        synchronet_dat_record(ccyymmdd(birth_year(8))) + synchronet_dat_record("01/01/" + yy) +
            synchronet_dat_record(std::to_string(birth_year(30))) +
            synchronet_dat_record(ccyymmdd(birth_year(70))) +
            synchronet_dat_record(ccyymmdd(birth_year(40)), 0x01) +
            synchronet_dat_record(ccyymmdd(birth_year(40)), 0x40) + synchronet_dat_record(""));
  } else {
    // The settings value 0x2c020 contains the bit 0x20000 that the 3.19 branch puts in main.cnf,
    // so both versions have it set.
    put(root + "/ctrl/main.ini",
        "name = Vertrauen\nqwk_id = VERT\nsettings = 0x2c020\n\n[dir]\ndata = ../data/\n"
        "exec = ../exec/\nmods = ../mods/\n");
    // A year typed alone and a month with its year, as the sysop's editor keeps them.
    put(root + "/data/user/user.tab",
        synchronet_tab_record(1, ccyymmdd(birth_year(8))) +
            synchronet_tab_record(2, "01/" + std::to_string(birth_year(30))) +
            synchronet_tab_record(3, std::to_string(birth_year(30))) +
            synchronet_tab_record(4, ccyymmdd(birth_year(70))) +
            synchronet_tab_record(5, ccyymmdd(birth_year(40)), "1") +
            synchronet_tab_record(6, ccyymmdd(birth_year(40)), "40") +
            synchronet_tab_record(7, ""));
  }
  put(root + "/node1/node.ini", "[node]\nphone = \n");
  put(root + "/text/menu/logon.asc", "Welcome\r\n");
  put(root + "/text/menu/main.ans", "\x1b[0mMain\r\n");
}

void install_enigma(const std::string& root) {
  put(root + "/config/config.hjson", enigma_config_hjson("ENiGMA\u00BD Demo Board"));
  fs::create_directories(root + "/db");
  // Midnight at -07:00 is 07:00 UTC on the same day, so the date reads as 1 January in either
  // zone.
  const auto enigma_date = [](int age) {
    return std::to_string(birth_year(age)) + "-01-01T00:00:00.000-07:00";
  };
  // Users 1 to 4 are the counted ones, and "2.0" for user 4 must pass just as "2" does. Users 5
  // and 6 differ from them by "0" and "1", and user 7 has no birth date.
  const std::string error = write_enigma_database(root + "/db/user.sqlite3",
                                                  {{1, enigma_date(8), "2"},
                                                   {2, enigma_date(30), "2"},
                                                   {3, enigma_date(30), "3"},
                                                   {4, enigma_date(70), "2.0"},
                                                   {5, enigma_date(40), "0"},
                                                   {6, enigma_date(40), "1"},
                                                   {7, std::nullopt, "2"}},
                                                  true);
  if (!error.empty()) throw std::runtime_error("ENiGMA base: " + error);
  put(root + "/art/general/WELCOME.ANS", "\x1b[0mWelcome\r\n");
  put(root + "/art/general/NEWUSER1.ANS", "\x1b[0mNew\r\n");
  put(root + "/art/themes/luciano_blocktronics/MATRIX.ANS", "\x1b[0mMatrix\r\n");
}

void install_mystic(const std::string& root) {
  put(root + "/mystic.dat",
      mystic_config("1.10 A11", root + "/", root + "/data/", root + "/text/", "Mystic Demo Board"));
  put(root + "/data/theme.dat", mystic_theme("default", root + "/text/"));
  const auto day = [](int age, std::uint32_t flags = 0) {
    return mystic_record(julian_day(birth_year(age), 1, 1), flags);
  };
  // Flag 0x01 does not exclude a caller: the second one aged 30 carries it and is still counted.
  // The two aged 40, with 0x04 and 0x100, are left out.
  put(root + "/data/users.dat",
      day(8) + day(30) + day(30, 0x01) + day(70) + day(40, 0x04) + day(40, 0x100));
  put(root + "/text/prelogon.ans", "\x1b[0mHello\r\n");
  put(root + "/text/prelogon.asc", "Hello\r\n");
}

void install_wwiv(const std::string& root, bool version_4) {
  // This has to equal the record length written into config.dat below, or a reader stepping by
  // that length would land inside records.
  const std::size_t length = version_4 ? 700 : 1024;
  if (version_4) {
    put(root + "/config.dat", wwiv_config_dat("gfiles/", "data/", "WWIV Four", 700));
  } else {
    put(root + "/config.json", wwiv_config_json("WWIV Demo Board", "data", "gfiles"));
    put(root + "/config.dat", wwiv_config_dat("gfiles/", "data/", "WWIV Demo Board", 1024));
  }
  const auto record = [&](int age, std::uint8_t inact = 0) {
    // The birth year is one byte counted from 1900, so 1996 is stored as 96 and 2018 as 118. The
    // resize then brings the record to the layout's exact length.
    std::string user = wwiv_record(1, 1, static_cast<std::uint8_t>(birth_year(age) - 1900), inact);
    user.resize(length, '\0');
    return user;
  };
  // A zeroed slot stands before the users, so with 700-byte records the caller aged 8 starts at
  // byte 700 and the next at 1400.
  put(root + "/data/user.lst", std::string(length, '\0') + record(8) + record(30) + record(30) +
                                   record(70) + record(40, 0x01) + record(40, 0x02));
  put(root + "/gfiles/welcome.ans", "\x1b[0mWelcome\r\n");
  put(root + "/gfiles/welcome.msg", "Welcome\r\n");
}

// As Renegade's installer lays it out in C:\RG under DOSBox: RENEGADE.DAT in
// the root, the users in DATA\, the display files in MISC\, names in upper case.
void install_renegade(const std::string& root) {
  put(root + "/RENEGADE.DAT",
      renegade_config("C:\\RG\\DATA\\", "C:\\RG\\MISC\\", "Renegade Demo Board"));
  const auto record = [](int age, std::uint16_t flags = 0) {
    return renegade_record(renegade_time(birth_year(age), 1, 1), flags);
  };
  // The locked-out caller is one of the two aged 30 and is counted. The deleted one and the one
  // without a birth date are not.
  put(root + "/DATA/USERS.DAT",
      renegade_user_file({record(8), record(30), record(30, kRenegadeLockedOut), record(70),
                          record(40, kRenegadeDeleted), renegade_record(kRenegadeNoBirthDate)}));
  put(root + "/MISC/LOGON.ANS", "\x1b[0mLogon\r\n");
  put(root + "/MISC/LOGON.ASC", "Logon\r\n");
  fs::create_directories(root + "/MSGS");
}

// As RemoteAccess lays it out in C:\RA under DOSBox: CONFIG.RA in the root,
// the users in MSGBASE\USERS.BBS, the display files in TEXT\, DOS names.
void install_remoteaccess(const std::string& root) {
  put(root + "/CONFIG.RA",
      remoteaccess_config("C:\\RA\\MSGBASE\\", "C:\\RA\\TEXT\\", "RemoteAccess Demo Board"));
  // Keeps the last two digits of the year, so 1956 becomes "01-01-56"; the century is not in the
  // record.
  const auto born = [](int age) { return "01-01-" + std::to_string(birth_year(age)).substr(2); };
  put(root + "/MSGBASE/USERS.BBS",
      remoteaccess_record(born(8)) + remoteaccess_record(born(30)) + remoteaccess_record(born(30)) +
          remoteaccess_record(born(70)) + remoteaccess_record(born(40), kRemoteAccessDeleted) +
          remoteaccess_record(born(50), 0, kRemoteAccessGuest) + remoteaccess_record(""));
  put(root + "/TEXT/LOGO.ANS", "\x1b[0mLogo\r\n");
  put(root + "/TEXT/LOGO.ASC", "Logo\r\n");
}

}  // namespace

// Runs the binary once and keeps the answer for later calls. Only exit status 2 together with the
// message about libsqlite3 counts as "no"; another failure, such as one over the base named here,
// still means that databases can be read.
bool binary_reads_enigma() {
  static const bool reads = [] {
    BoardDirectory board;
    const RunResult probe = board.run_with({"--users", "enigma:none"});
    return !(probe.exit_status == 2 &&
             probe.errors.find("without libsqlite3") != std::string::npos);
  }();
  return reads;
}

// On 1 January or later, someone born on 1 January has had this year's birthday, so a plain
// subtraction is exact: in 2026, age 30 gives 1996.
int birth_year(int age) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900 - age;
}

// `root` comes without a final slash, since the installers append "/..." to it. An unknown layout
// throws before anything is written.
Installation install_board(const std::string& layout, const std::string& root) {
  if (layout == "synchronet" || layout == "synchronet-3.19") {
    install_synchronet(root, layout == "synchronet-3.19");
    return {root, root + "/text/menu/"};
  }
  if (layout == "enigma") {
    install_enigma(root);
    return {root, root + "/art/general/"};
  }
  if (layout == "mystic") {
    install_mystic(root);
    return {root, root + "/text/"};
  }
  if (layout == "wwiv" || layout == "wwiv-4") {
    install_wwiv(root, layout == "wwiv-4");
    return {root, root + "/gfiles/"};
  }
  if (layout == "renegade") {
    install_renegade(root);
    return {root, root + "/MISC/"};
  }
  if (layout == "remoteaccess") {
    install_remoteaccess(root);
    return {root, root + "/TEXT/"};
  }
  throw std::invalid_argument("no layout " + layout);
}

// Compares without case but returns the name as it is spelt on disk. `name` goes into the pattern
// unescaped, so it must hold no regex characters.
std::string synchronet_menu_file(const std::string& directory, const std::string& name, bool ansi) {
  const std::vector<std::string> names = names_in(directory);
  const std::string wanted = lower(name);
  // Width variants (NAME.80col.ext, NAME.c80.ext) come before the plain names.
  const std::regex width_variant(wanted + R"(\.(\d+col|c\d+)\.[a-z]+)");
  // This pass ignores `ansi`: "logon.80col.asc" wins over "logon.ans" even for an ANSI caller.
  for (const std::string& file : names) {
    if (std::regex_match(lower(file), width_variant)) return file;
  }
  const std::vector<std::string> order =
      ansi ? std::vector<std::string>{"rip", "mon", "ans", "seq", "msg", "asc"}
           : std::vector<std::string>{"asc", "msg"};
  // Extensions form the outer loop so that their order decides, not the order in which the
  // directory lists its files.
  for (const std::string& extension : order) {
    for (const std::string& file : names) {
      if (lower(file) == wanted + "." + extension) return file;
    }
  }
  return "";
}

std::string mystic_display_file(const std::string& directory, const std::string& name, bool ansi) {
  const std::vector<std::string> names = names_in(directory);
  auto has = [&](const std::string& file) {
    for (const std::string& known : names) {
      if (known == file) return true;  // case-sensitive on Linux
    }
    return false;
  };
  // Without ANSI only the .asc file is considered; with it, .asc remains the last resort.
  if (ansi) {
    // .an1 to .an9 siblings would make it pick at random.
    for (char k = '1'; k <= '9'; ++k) {
      if (has(name + ".an" + k)) return name + ".an" + k;
    }
    if (has(name + ".ans")) return name + ".ans";
  }
  return has(name + ".asc") ? name + ".asc" : "";
}

// Names must match in case. A caller without ANSI gets .msg or nothing, even when .ans exists.
std::string wwiv_display_file(const std::string& directory, const std::string& name, bool ansi) {
  const std::vector<std::string> names = names_in(directory);
  const std::vector<std::string> order =
      ansi ? std::vector<std::string>{".ans", ".b&w", ".msg"} : std::vector<std::string>{".msg"};
  for (const std::string& extension : order) {
    for (const std::string& file : names) {
      if (file == name + extension) return file;
    }
  }
  return "";
}

std::string renegade_display_file(const std::string& directory, const std::string& name,
                                  bool ansi) {
  const std::vector<std::string> names = names_in(directory);
  // DOS names are blind to case.
  auto found = [&](const std::string& wanted) -> std::string {
    for (const std::string& file : names) {
      if (lower(file) == lower(wanted)) return file;
    }
    return "";
  };
  if (ansi) {
    // .AN1 to .AN9 siblings would make it pick at random.
    for (char k = '1'; k <= '9'; ++k) {
      // The lowest number present is returned, so the result is the same each time. `found` gives
      // back the spelling on disk, not the one asked for.
      const std::string random = found(name + ".AN" + k);
      if (!random.empty()) return random;
    }
    const std::string colour = found(name + ".ANS");
    if (!colour.empty()) return colour;
  }
  return found(name + ".ASC");
}

// The whole name must match, with optional digits after it: "newuser" accepts NEWUSER1.ANS but not
// NEWUSERS.ANS. The order of the result is that of the directory, so compare it as a set.
std::vector<std::string> enigma_art_choices(const std::string& directory, const std::string& name) {
  const std::regex candidate(lower(name) + R"((\d+)?\.(ans|utf8ans|asc|pcb|bbs|amiga|txt))");
  std::vector<std::string> choices;
  for (const std::string& file : names_in(directory)) {
    if (std::regex_match(lower(file), candidate)) choices.push_back(file);
  }
  return choices;
}

// Finds the row by its label between two 0xB3 column bars and returns, for example, "2 50.0%". A
// missing row comes back as text, so that a comparison fails with a readable message.
std::string group_row(const std::string& bulletin, const std::string& label) {
  const std::size_t start = bulletin.find("\xB3 " + label + " \xB3");
  if (start == std::string::npos) return "no row " + label;
  const std::string row = bulletin.substr(start, bulletin.find("\r\n", start) - start);
  // Skips bar, space, label, space and bar: for the 11 characters of "9 and under" the number
  // column starts at 15.
  const std::size_t number_start = label.size() + 4;
  const std::size_t number_end = row.find('\xB3', number_start);
  std::string number = row.substr(number_start, number_end - number_start);
  number.erase(0, number.find_first_not_of(' '));
  number.erase(number.find_last_not_of(' ') + 1);
  // Works from the right end: the last "%" and the space before it enclose the percentage, however
  // far it is padded.
  const std::size_t percent_end = row.rfind('%');
  const std::size_t percent_start = row.rfind(' ', percent_end);
  return number + " " + row.substr(percent_start + 1, percent_end - percent_start);
}

std::string four_callers_differ(const std::string& bulletin) {
  // Ages 8, 30, 30 and 70 make one, two and one of four callers, and the 20 to 24 group must be
  // empty. A wrongly counted account shows up without a row of its own, since one in five would be
  // 20.0% instead of 25.0%.
  const std::pair<const char*, const char*> rows[] = {{"9 and under", "1 25.0%"},
                                                      {"30   -   34", "2 50.0%"},
                                                      {"60 and over", "1 25.0%"},
                                                      {"20   -   24", "0 0.0%"}};
  std::string differences;
  for (const auto& [label, expected] : rows) {
    const std::string got = group_row(bulletin, label);
    if (got != expected) differences += std::string(label) + ": " + got + "; ";
  }
  return differences;
}

}  // namespace quorbel::testing
