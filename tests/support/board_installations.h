// Whole BBS installations in temporary directories, laid out as each package
// lays itself out, with its settings written in its own format, a user base,
// and display files of its own; and each package's own rule for which
// display file a caller is shown. POSIX only: the tests run the real binary.
#pragma once

#include <string>
#include <vector>

namespace quorbel::testing {

struct Installation {
  std::string root;               // the directory --bbs names
  std::string display_directory;  // with its final "/"
};

// `layout` is "synchronet" (3.20 and later), "synchronet-3.19", "enigma",
// "mystic", "wwiv" (5.x), "wwiv-4" (config.dat alone, shorter records) or
// "renegade" (its DOS paths name C:\RG\, which is `root`) or "remoteaccess"
// (C:\RA\ in the same way). Every
// user base holds four counted callers, aged 8, 30, 30 and 70, and accounts
// the package leaves out.
Installation install_board(const std::string& layout, const std::string& root);

// Whether the binary under test was built with SQLite: a build without
// libsqlite3 refuses ENiGMA bases as a usage error.
bool binary_reads_enigma();

// 1 January of the year that makes someone `age` today, whatever the day.
int birth_year(int age);

// Which file each package shows for the display file `name` in `directory`,
// by its own lookup rule; "" when none. `ansi` is the caller's terminal.
std::string synchronet_menu_file(const std::string& directory, const std::string& name, bool ansi);
std::string mystic_display_file(const std::string& directory, const std::string& name, bool ansi);
std::string wwiv_display_file(const std::string& directory, const std::string& name, bool ansi);
std::string renegade_display_file(const std::string& directory, const std::string& name, bool ansi);
// Every file ENiGMA's random art pick may show for `name`.
std::vector<std::string> enigma_art_choices(const std::string& directory, const std::string& name);

// The number and the percentage in the plain bulletin's row of the group `label`.
std::string group_row(const std::string& bulletin, const std::string& label);
// "" when `bulletin` shows the four callers of every installation; else what differs.
std::string four_callers_differ(const std::string& bulletin);

}  // namespace quorbel::testing
