// The web page in a real browser: headless Chromium draws it, and every cell
// of its picture is held against ansilove's picture of the ANSI bulletin the
// same run wrote. HTML Tidy checks that the page is valid HTML5.
#include <gtest/gtest.h>

#include <string>

#include "support/board_directory.h"
#include "support/tmux_session.h"

namespace quorbel::testing {
namespace {

bool installed(const std::string& tool) {
  return !shell_output("command -v " + tool + " 2>/dev/null").empty();
}

// A board whose screen has every colour of the bulletin, both bar colours, a
// top line long enough to wrap, and characters the page must escape or convert.
void write_board(const BoardDirectory& board) {
  board.write_configuration("Tom & Jerry's <BBS>", "", "AGES",
                            std::string(70, '=') +
                                " caf\x82 \x81"
                                "ber alles & more <here> ok",
                            "Sysop: Ren\x82 \x9c"
                            "5 a call");
  std::string users;
  const int ages[] = {7, 12, 12, 17, 22, 22, 22, 27, 33, 33, 38, 44, 47, 52, 57, 64, 64, 80};
  for (const int age : ages) users += user_record(birth_date_for_age(age));
  board.write("USERS.DAT", users);
}

// `page` as board.file names it, or an http URL as it is.
std::string page_argument(const BoardDirectory& board, const std::string& page) {
  return page.starts_with("http://") ? page : board.file(page);
}

// Chromium's picture of `page` at the given window size, or why there is none.
std::string screenshot(const BoardDirectory& board, const std::string& page,
                       const std::string& picture, int width, int height) {
  const std::string output = shell_output(
      "sh " + shell_quoted(std::string(QUORBEL_SOURCE_DIR) + "/tools/page_screenshot.sh") + " " +
      shell_quoted(page_argument(board, page)) + " " + shell_quoted(board.file(picture)) + " " +
      std::to_string(width) + " " + std::to_string(height) + " 2>&1");
  return board.exists(picture) ? "" : "no picture. " + output;
}

TEST(WebPageBrowserTest, BrowserDrawsEveryCellAsAnsiloveDrawsTheAnsiScreen) {
  if (!installed("chromium")) {
    GTEST_SKIP() << "chromium is not installed (Debian package chromium, in the [test] group)";
  }
  ASSERT_TRUE(installed("ansilove")) << "ansilove is in the [test] group";
  BoardDirectory board;
  // A page of nothing tells a browser that cannot start here (a chroot
  // without /dev/shm, say) from one that draws the bulletin wrong.
  board.write("probe.html", "<!DOCTYPE html><title>probe</title>");
  const std::string cannot_start = screenshot(board, "probe.html", "probe.png", 200, 100);
  if (!cannot_start.empty()) GTEST_SKIP() << "chromium cannot run here:\n" << cannot_start;
  write_board(board);
  const RunResult result = board.run_with({"--html", "AGES.HTM"});
  ASSERT_EQ(result.exit_status, 0) << result.output;
  ASSERT_EQ(shell_output("ansilove -q -t ans -o " + shell_quoted(board.file("ansilove.png")) + " " +
                         shell_quoted(board.file("AGES.ANS")) + " 2>&1"),
            "");

  // Landscape, where the height sets the size, and portrait, where the width does.
  const struct {
    int width;
    int height;
  } windows[] = {{1600, 600}, {960, 1280}};
  for (const auto& window : windows) {
    const std::string picture =
        "page-" + std::to_string(window.width) + "x" + std::to_string(window.height) + ".png";
    const std::string trouble = screenshot(board, "AGES.HTM", picture, window.width, window.height);
    ASSERT_EQ(trouble, "") << "chromium drew no picture";
    const std::string comparison = shell_output(
        "python3 " +
        shell_quoted(std::string(QUORBEL_SOURCE_DIR) + "/tests/e2e/web_page_cells.py") + " " +
        shell_quoted(board.file(picture)) + " " + shell_quoted(board.file("ansilove.png")) + " " +
        shell_quoted(board.file("AGES.ANS")) + " " + shell_quoted(board.file("AGES.HTM")) +
        " 2>&1; echo status $?");
    EXPECT_NE(comparison.find("0 disagreements\nstatus 0\n"), std::string::npos) << picture << ":\n"
                                                                                 << comparison;
  }
}

TEST(WebPageBrowserTest, PageIsValidSelfContainedHtml) {
  ASSERT_TRUE(installed("tidy")) << "tidy is in the [test] group";
  BoardDirectory board;
  write_board(board);
  ASSERT_EQ(board.run_with({"--html", "AGES.HTM"}).exit_status, 0);
  // Warnings count too: tidy's status is 1 for them and 2 for errors.
  EXPECT_EQ(
      shell_output("tidy -e -q " + shell_quoted(board.file("AGES.HTM")) + " 2>&1; echo status $?"),
      "status 0\n");
  const std::string page = board.read("AGES.HTM");
  for (const char* fetch : {"<script", "<link", "src=", "url(", "@import", "http:", "https:"}) {
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
  }
  for (const char* part :
       {"<html lang=\"en\">", "<meta charset=\"utf-8\">",
        "<title>Callers by age - Tom &amp; Jerry's &lt;BBS&gt;</title>",
        // The screen's text in Unicode, and the figures for screen readers.
        // The top line wraps after column 80, as on a terminal.
        "caf\u00e9 \u00fcber</span>\n<span class=\"f7\"> alles &amp; more &lt;here&gt; ok",
        "Ren\u00e9 \u00a35 a call", "\u250c\u2500\u2500",
        "<th scope=\"row\">10 - 14</th><td>2</td><td>11.1%</td>",
        "<th scope=\"row\">60 and over</th><td>3</td><td>16.7%</td>"}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
}

// The nginx server block of examples/, with only its address and directory
// changed, serves the page as it is, and Chromium draws the served page exactly
// as the file: the headers block nothing the page needs.
TEST(WebPageBrowserTest, ExampleNginxSiteServesThePage) {
  if (!installed("nginx")) GTEST_SKIP() << "nginx is not installed (the [recipes] group has it)";
  BoardDirectory board;
  write_board(board);
  ASSERT_EQ(std::system(("mkdir " + shell_quoted(board.file("www"))).c_str()), 0);
  ASSERT_EQ(board.run_with({"--html", "www/ages.html"}).exit_status, 0);

  const std::string port = shell_output(
      "python3 -c 'import socket; s = socket.socket(); s.bind((\"127.0.0.1\", 0)); "
      "print(s.getsockname()[1], end=\"\")'");
  const std::string snippet = std::string(QUORBEL_SOURCE_DIR) + "/examples/nginx-bulletin.conf";
  ASSERT_EQ(std::system(("sed -e 's|listen 80;|listen 127.0.0.1:" + port +
                         ";|' -e 's|root /var/www/bbs;|root " + board.file("www") + ";|' " +
                         shell_quoted(snippet) + " > " + shell_quoted(board.file("site.conf")))
                            .c_str()),
            0);
  const std::string prefix = board.path();
  board.write("nginx.conf", "daemon off;\nmaster_process off;\npid " + prefix +
                                "/nginx.pid;\nerror_log " + prefix +
                                "/error.log;\nevents {}\nhttp {\n  include /etc/nginx/mime.types;\n"
                                "  access_log off;\n  client_body_temp_path " +
                                prefix +
                                "/body;\n"
                                "  proxy_temp_path " +
                                prefix + "/proxy;\n  fastcgi_temp_path " + prefix +
                                "/fastcgi;\n  uwsgi_temp_path " + prefix +
                                "/uwsgi;\n  scgi_temp_path " + prefix + "/scgi;\n  include " +
                                board.file("site.conf") + ";\n}\n");
  ASSERT_EQ(shell_output("nginx -t -p " + shell_quoted(prefix) + " -c " +
                         shell_quoted(board.file("nginx.conf")) + " 2>&1 | grep -c successful"),
            "1\n");
  const std::string server_pid =
      shell_output("nginx -p " + shell_quoted(prefix) + " -c " +
                   shell_quoted(board.file("nginx.conf")) + " >/dev/null 2>&1 & echo $!");
  const std::string url = "http://127.0.0.1:" + port + "/ages.html";
  const std::string fetch = "curl -sS --max-time 5 -H 'Host: bbs.example.org' -D " +
                            shell_quoted(board.file("headers")) + " -o " +
                            shell_quoted(board.file("served.html")) + " " + url + " 2>&1";
  std::string fetched;
  for (int attempt = 0; attempt < 50; ++attempt) {
    fetched = shell_output(fetch);
    if (board.exists("served.html")) break;
    shell_output("sleep 0.1");
  }
  const std::string picture_trouble = screenshot(board, url, "served.png", 1280, 720);
  shell_output("kill " + server_pid);
  ASSERT_TRUE(board.exists("served.html")) << fetched;
  EXPECT_EQ(board.read("served.html"), board.read("www/ages.html"));
  const std::string headers = board.read("headers");
  for (const char* header : {"200 OK", "Content-Type: text/html; charset=utf-8",
                             "Cache-Control: no-cache", "Content-Security-Policy: default-src"}) {
    EXPECT_NE(headers.find(header), std::string::npos) << header << "\n" << headers;
  }
  ASSERT_EQ(picture_trouble, "");
  ASSERT_EQ(screenshot(board, "www/ages.html", "file.png", 1280, 720), "");
  EXPECT_EQ(board.read("served.png"), board.read("file.png"))
      << "the served page looks different from the file";
}

}  // namespace
}  // namespace quorbel::testing
