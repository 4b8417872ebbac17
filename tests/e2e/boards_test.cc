// --bbs PACKAGE:DIR on whole installations of each package, laid out and
// configured as the package does it: the real binary, no QUORBEL.CFG.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/board_directory.h"
#include "support/board_fixtures.h"
#include "support/board_installations.h"

namespace quorbel::testing {
namespace {

// The layout picks the installation to build and the package is the name given to --bbs. They
// differ where two layouts of one package are covered, such as "wwiv-4" and "wwiv".
struct PackageCase {
  const char* layout;
  const char* package;
  const char* ansi;   // the names written in the display directory
  const char* plain;  // "" for none
  const char* board_name;
};

// File names are compared in the case given here. The blank after \xAB also ends the hex escape,
// which would otherwise take in any hex digits that followed.
constexpr PackageCase kPackages[] = {
    {"synchronet", "synchronet", "ages.ans", "ages.asc", "Vertrauen"},
    {"synchronet-3.19", "synchronet", "ages.ans", "ages.asc", "Vertrauen"},
    {"enigma", "enigma", "ages.ans", "", "ENiGMA\xAB Demo Board"},
    {"mystic", "mystic", "ages.ans", "ages.asc", "Mystic Demo Board"},
    {"wwiv", "wwiv", "ages.ans", "ages.msg", "WWIV Demo Board"},
    {"wwiv-4", "wwiv", "ages.ans", "ages.msg", "WWIV Four"},
    {"renegade", "renegade", "AGES.ANS", "AGES.ASC", "Renegade Demo Board"},
    {"remoteaccess", "remoteaccess", "AGES.ANS", "AGES.ASC", "RemoteAccess Demo Board"},
};

class BoardsTest : public ::testing::TestWithParam<PackageCase> {};

TEST_P(BoardsTest, OneCommandWritesWhereThePackageShowsIt) {
  const PackageCase& c = GetParam();
  // A binary built without SQLite cannot read this user base, so the case is skipped rather than
  // failed.
  if (std::string(c.package) == "enigma" && !binary_reads_enigma()) GTEST_SKIP() << "no SQLite";
  BoardDirectory board;
  const Installation bbs = install_board(c.layout, board.file("bbs"));
  const std::string before = board.listing("bbs");
  const RunResult result = board.run_with({"-q", "--bbs", std::string(c.package) + ":bbs"});
  ASSERT_EQ(result.exit_status, 0) << result.output << result.errors;
  EXPECT_EQ(result.errors, "");
  EXPECT_FALSE(board.exists("QUORBEL.CFG"));
  // The display directory is absolute, while read takes a name below the board directory. Cutting
  // the path and its slash turns "/tmp/x/bbs/gfiles/" into "bbs/gfiles/", ready for the file name.
  const std::string ansi =
      board.read(bbs.display_directory.substr(board.path().size() + 1) + c.ansi);
  EXPECT_NE(ansi.find(c.board_name), std::string::npos);
  if (*c.plain != '\0') {
    const std::string plain =
        board.read(bbs.display_directory.substr(board.path().size() + 1) + c.plain);
    // The helper's text is compared with an empty one, so a failing test prints what differs.
    EXPECT_EQ(four_callers_differ(plain), "");
    EXPECT_NE(plain.find(c.board_name), std::string::npos);
  }
  // ENiGMA takes the size and font from SAUCE; the others get none.
  const bool sauce = ansi.find("\x1ASAUCE00") != std::string::npos;
  EXPECT_EQ(sauce, std::string(c.package) == "enigma");
  // Nothing else changed in the installation but the bulletins.
  std::string after = board.listing("bbs");
  EXPECT_EQ(after, before);
}

TEST_P(BoardsTest, DryRunShowsEveryDecisionAndWritesNothing) {
  const PackageCase& c = GetParam();
  if (std::string(c.package) == "enigma" && !binary_reads_enigma()) GTEST_SKIP() << "no SQLite";
  BoardDirectory board;
  const Installation bbs = install_board(c.layout, board.file("bbs"));
  namespace fs = std::filesystem;
  // Counts regular files below the whole working directory, so a bulletin written beside the
  // installation would be noticed as well as one inside it.
  const auto count_files = [&] {
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(board.path())) {
      files += entry.is_regular_file() ? 1 : 0;
    }
    return files;
  };
  const std::size_t files = count_files();
  const RunResult result = board.run_with({"--dry-run", "--bbs", std::string(c.package) + ":bbs"});
  ASSERT_EQ(result.exit_status, 0) << result.output << result.errors;
  EXPECT_EQ(count_files(), files);
  // Without the root, the rest matches whether the output names the installation by a relative or
  // an absolute path.
  const std::string display = bbs.display_directory.substr(bbs.root.size());  // "/text/menu/"
  for (const std::string& shown :
       {std::string("board name: ") + c.board_name, std::string("user base: "), display + "  (",
        display + c.ansi + "\n"}) {
    EXPECT_NE(result.output.find(shown), std::string::npos) << shown << "\n" << result.output;
  }
  // Both sides are truth values: the "none" line must appear for a package without a plain name
  // and must be absent for the others.
  EXPECT_EQ(result.output.find("plain bulletin: none") != std::string::npos, *c.plain == '\0')
      << result.output;
  // Renegade's DOS paths, and the directory they were placed below.
  if (std::string(c.package) == "renegade") {
    EXPECT_NE(result.output.find("board root as DOS sees it: C:\\RG\\  ("), std::string::npos)
        << result.output;
  }
  if (std::string(c.package) == "remoteaccess") {
    EXPECT_NE(result.output.find("board root as DOS sees it: C:\\RA\\  ("), std::string::npos)
        << result.output;
    // The forward slash shows that the DOS path from the settings was turned into a path on the
    // host.
    EXPECT_NE(result.output.find("MSGBASE/USERS.BBS"), std::string::npos) << result.output;
  }
}

INSTANTIATE_TEST_SUITE_P(Packages, BoardsTest, ::testing::ValuesIn(kPackages),
                         [](const auto& info) {
                           // GoogleTest allows no "-" or "." in a test name, so "synchronet-3.19"
                           // becomes "synchronet_3_19". The layout is used because package names
                           // repeat in the table and test names must be unique.
                           std::string name = info.param.layout;
                           for (char& ch : name) ch = ch == '-' || ch == '.' ? '_' : ch;
                           return name;
                         });

TEST(BoardOptionsTest, LinesOutputAndConfigFromTheCommandLine) {
  BoardDirectory board;
  install_board("wwiv", board.file("bbs"));
  // "callers" has no directory part, so the bulletins go into the package's display directory and
  // take its extensions, .msg and .ans.
  const RunResult named =
      board.run_with({"--bbs", "wwiv:bbs", "--board-name", "Given Name", "--top-line", "TOP OF IT",
                      "--bottom-line", "END OF IT", "--output", "callers"});
  ASSERT_EQ(named.exit_status, 0) << named.output << named.errors;
  const std::string plain = board.read("bbs/gfiles/callers.msg");
  EXPECT_NE(plain.find("Given Name"), std::string::npos);
  EXPECT_EQ(plain.find("WWIV Demo Board"), std::string::npos);
  EXPECT_TRUE(plain.starts_with("TOP OF IT"));
  EXPECT_NE(plain.find("END OF IT"), std::string::npos);
  EXPECT_TRUE(board.exists("bbs/gfiles/callers.ans"));

  // A path is taken as it is; --config gives the six lines and the package the users.
  board.write_configuration("From The File", "", "bulletin");
  // Here the output name comes from the configuration file, so bulletin.msg lands in the working
  // directory and not in gfiles.
  const RunResult configured = board.run_with({"--bbs", "wwiv:bbs", "--config", "QUORBEL.CFG"});
  ASSERT_EQ(configured.exit_status, 0) << configured.output << configured.errors;
  EXPECT_EQ(four_callers_differ(board.read("bulletin.msg")), "");
  EXPECT_NE(board.read("bulletin.msg").find("From The File"), std::string::npos);

  // The same command is run before and after the directory is made: the program does not create
  // it, and its absence alone causes status 76.
  const RunResult elsewhere = board.run_with({"--bbs", "wwiv:bbs", "--output", "./out/ages"});
  EXPECT_EQ(elsewhere.exit_status, 76) << elsewhere.output;  // ./out does not exist
  std::filesystem::create_directory(board.file("out"));
  EXPECT_EQ(board.run_with({"--bbs", "wwiv:bbs", "--output", "./out/ages"}).exit_status, 0);
  EXPECT_TRUE(board.exists("out/ages.msg"));
}

TEST(BoardOptionsTest, SynchronetLogonSlotIsTakenOnceAndKept) {
  BoardDirectory board;
  const Installation bbs = install_board("synchronet", board.file("sbbs"));
  // The sysop's file occupies slot 1 although its name is in upper case, so the bulletin has to
  // move on to logon2.
  board.write("sbbs/text/menu/LOGON1.ASC", "The sysop's own logon screen\r\n");
  // The second run meets the logon2 files of the first. It must take them as its own and write
  // them again instead of moving on to logon3.
  for (int night = 1; night <= 2; ++night) {
    const RunResult result =
        board.run_with({"-q", "--bbs", "synchronet:sbbs", "--synchronet-logon"});
    ASSERT_EQ(result.exit_status, 0) << result.output << result.errors;
    EXPECT_EQ(synchronet_menu_file(bbs.display_directory, "logon2", true), "logon2.ans") << night;
    EXPECT_EQ(synchronet_menu_file(bbs.display_directory, "logon2", false), "logon2.asc");
    EXPECT_EQ(synchronet_menu_file(bbs.display_directory, "logon3", true), "") << night;
    EXPECT_EQ(board.read("sbbs/text/menu/LOGON1.ASC"), "The sysop's own logon screen\r\n");
  }
  EXPECT_EQ(four_callers_differ(board.read("sbbs/text/menu/logon2.asc")), "");
  // The logon slot replaces the usual bulletin name, so no second copy is left under it.
  EXPECT_FALSE(board.exists("sbbs/text/menu/ages.ans"));
  // The option belongs to Synchronet, so naming another package with it is refused with status 2.
  EXPECT_EQ(board.run_with({"--bbs", "wwiv:sbbs", "--synchronet-logon"}).exit_status, 2);
}

TEST(BoardOptionsTest, EnigmaPlainBulletinOnlyWhereItIsNeverPicked) {
  if (!binary_reads_enigma()) GTEST_SKIP() << "no SQLite";
  BoardDirectory board;
  const Installation bbs = install_board("enigma", board.file("bbs"));
  ASSERT_EQ(board.run_with({"--bbs", "enigma:bbs", "--plain-ext", "msg"}).exit_status, 0);
  EXPECT_EQ(four_callers_differ(board.read("bbs/art/general/ages.msg")), "");
  // The .msg file was written, yet it must not be among the files ENiGMA could choose for "ages".
  EXPECT_EQ(enigma_art_choices(bbs.display_directory, "ages"),
            std::vector<std::string>{"ages.ans"});
  // An .asc file would be such a choice, so the extension is refused and nothing is written under
  // it.
  const RunResult refused = board.run_with({"--bbs", "enigma:bbs", "--plain-ext", "asc"});
  EXPECT_EQ(refused.exit_status, 2);
  EXPECT_FALSE(board.exists("bbs/art/general/ages.asc"));
}

TEST(BoardOptionsTest, ConfigurationFaultsNameTheFileAndKey) {
  struct Fault {
    const char* layout;
    const char* package;
    const char* file;  // in the installation, rewritten with `bytes`
    std::string bytes;
    int status;
    const char* detail;
  };
  // One settings file is replaced in a fresh installation per entry, so no fault carries over to
  // the next. The detail starts with the path as given on the command line, followed by the key
  // and the value found.
  const Fault faults[] = {
      {"mystic", "mystic", "mystic.dat",
       mystic_config("1.12 A48", "/m/", "/m/data/", "/m/text/", "Newer"), 13,
       "bbs/mystic.dat: DataChanged is '1.12 A48'"},
      {"synchronet", "synchronet", "ctrl/main.ini", "name = B\ndate_fmt = 7\n", 13,
       "bbs/ctrl/main.ini: date_fmt is '7'"},
      {"synchronet", "synchronet", "ctrl/main.ini", "[dir]\ndata = ../data/\n", 13,
       "bbs/ctrl/main.ini: name is missing"},
      {"wwiv", "wwiv", "config.json", "{\"version\": 3, \"config\": {}}", 13,
       "bbs/config.json: version is '3'"},
      {"wwiv-4", "wwiv", "config.dat", wwiv_config_dat("g/", "d/", "B", 100), 13,
       "bbs/config.dat: userreclen is 100"},
      {"renegade", "renegade", "RENEGADE.DAT", renegade_config("C:\\RG\\DATA\\", "D:\\MISC\\", "B"),
       13,
       "bbs/RENEGADE.DAT: MiscPath is 'D:\\MISC\\' and DataPath 'C:\\RG\\DATA\\': they lie on "
       "different drives"},
      {"remoteaccess", "remoteaccess", "CONFIG.RA",
       remoteaccess_config("C:\\RA\\MSGBASE\\", "", "B"), 13, "bbs/CONFIG.RA: TextPath is empty"},
  };
  for (const Fault& fault : faults) {
    BoardDirectory board;
    install_board(fault.layout, board.file("bbs"));
    board.write(std::string("bbs/") + fault.file, fault.bytes);
    // Taken after the faulty file is written, so a difference later can only come from the run.
    const std::string before = board.listing("bbs");
    const RunResult result = board.run_with({"-q", "--bbs", std::string(fault.package) + ":bbs"});
    EXPECT_EQ(result.exit_status, fault.status) << fault.detail << result.output;
    // The run's failure text is expected on standard output, and the line naming file and key on
    // standard error.
    EXPECT_NE(result.output.find("Type mismatch in module"), std::string::npos) << result.output;
    EXPECT_NE(result.errors.find(std::string("quorbel: ") + fault.detail), std::string::npos)
        << result.errors;
    EXPECT_EQ(board.listing("bbs"), before);
  }
  // No installation at all.
  BoardDirectory empty;
  // A settings file that is absent gives status 53, apart from the 13 of one that is present but
  // unusable, and the message names the file looked for.
  const RunResult missing = empty.run_with({"-q", "--bbs", "synchronet:/nonexistent/sbbs"});
  EXPECT_EQ(missing.exit_status, 53);
  EXPECT_NE(missing.errors.find("/nonexistent/sbbs/ctrl/main.ini"), std::string::npos);
}

// Root runs the job on a board whose settings file a stranger owns (not root,
// not the directory's owner): its paths may not lead out of the installation.
TEST(BoardOptionsTest, AStrangersSettingsStayInsideTheInstallation) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to nobody";
  struct Case {
    const char* layout;
    const char* package;
    const char* file;
    std::string bytes;  // written before the file is given to nobody; "" keeps the fixture's
    int status;
  };
  // Status 0 means the paths resolve inside the installation, 70 that one leads out.
  const Case cases[] = {
      {"wwiv", "wwiv", "config.json", "", 0},  // relative paths inside: fine
      {"wwiv", "wwiv", "config.json", wwiv_config_json("W", "data", "../victim"), 70},
      {"mystic", "mystic", "mystic.dat", "", 70},            // Mystic's paths are absolute
      {"synchronet", "synchronet", "ctrl/main.ini", "", 0},  // ../data/ stays inside
      {"synchronet", "synchronet", "ctrl/main.ini", "name = S\n[dir]\ndata = ../../victim/\n", 70},
      // Renegade's DOS paths are placed below the root, so they stay inside.
      {"renegade", "renegade", "RENEGADE.DAT", "", 0},
      {"renegade", "renegade", "RENEGADE.DAT", renegade_config("DATA\\", "..\\victim\\", "R"), 70},
      {"remoteaccess", "remoteaccess", "CONFIG.RA", "", 0},
      {"remoteaccess", "remoteaccess", "CONFIG.RA",
       remoteaccess_config("..\\victim\\", "TEXT\\", "R"), 70},
  };
  for (const Case& c : cases) {
    BoardDirectory board;
    install_board(c.layout, board.file("bbs"));
    // The directory lies beside bbs, so "../victim" reaches it from the root. Synchronet's paths
    // start in ctrl, one level deeper, and need "../../victim/".
    std::filesystem::create_directory(board.file("victim"));
    if (!c.bytes.empty()) board.write(std::string("bbs/") + c.file, c.bytes);
    // The run must not go on if this fails: with root still the owner, the case would no longer
    // test a stranger's file.
    ASSERT_EQ(chown(board.file(std::string("bbs/") + c.file).c_str(), 65534, 65534), 0);
    const RunResult result = board.run_with({"-q", "--bbs", std::string(c.package) + ":bbs"});
    EXPECT_EQ(result.exit_status, c.status) << c.file << result.output << result.errors;
    if (c.status == 70) {
      EXPECT_NE(result.errors.find("outside the installation"), std::string::npos) << result.errors;
    }
    // Checked for the accepted cases too, since a status of 0 alone would not show where files
    // were written.
    EXPECT_EQ(board.listing("victim"), "");
  }
}

TEST(BoardOptionsTest, UserBasesReadWithTheConfigurationAtHand) {
  // --users keeps working, with the board's date order and record length from
  // the configuration in the working directory.
  BoardDirectory board;
  install_board("wwiv-4", board.file("wwiv"));
  board.write_configuration("Four", "", "AGES");
  // --users names just the user list, so the package's config.dat has to be in the working
  // directory to be found.
  std::filesystem::copy_file(board.file("wwiv/config.dat"), board.file("config.dat"));
  const RunResult wwiv = board.run_with({"--users", "wwiv:wwiv/data/user.lst"});
  ASSERT_EQ(wwiv.exit_status, 0) << wwiv.output;
  // Without --bbs the plain bulletin takes the extension .BBS, not the package's .msg.
  EXPECT_EQ(four_callers_differ(board.read("AGES.BBS")), "");

  // --date-order decides over main.ini's European dates flag.
  BoardDirectory sync;
  install_board("synchronet", sync.file("sbbs"));
  // The path leads to the ctrl directory instead of the root, and the installation must be found
  // from there too.
  const RunResult from_ini = sync.run_with({"--dry-run", "--bbs", "synchronet:sbbs/ctrl"});
  EXPECT_NE(from_ini.output.find("date order: day/month/year  (sbbs/ctrl/main.ini: no date_fmt, "
                                 "settings has European dates (SM_EURODATE))"),
            std::string::npos)
      << from_ini.output << from_ini.errors;
  // The settings are the same as before, so the new order and the source shown in brackets can
  // come from the option alone.
  const RunResult ordered =
      sync.run_with({"--dry-run", "--bbs", "synchronet:sbbs", "--date-order", "YMD"});
  EXPECT_NE(ordered.output.find("date order: year/month/day  (--date-order)"), std::string::npos)
      << ordered.output << ordered.errors;
}

}  // namespace
}  // namespace quorbel::testing
