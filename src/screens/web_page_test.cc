/*
 * Checks the HTML page piece by piece through searches in its text: the head and its styles, the
 * coloured spans inside <pre>, and the table of figures. One sample bulletin serves all tests,
 * while the ANSI text is passed separately, so screen and figures need not agree.
 */
#include "screens/web_page.h"

#include <gtest/gtest.h>

#include <string>

#include "stats/group_figures.h"

namespace quorbel {
namespace {

BulletinFigures sample() {
  BulletinFigures figures;
  // Holds characters that HTML must escape and one byte above 127, so each place showing the name
  // proves both conversions.
  figures.board_name = "R&D <\x82>";
  figures.date = {2026, 12, 1};
  for (int k = 0; k < kGroupCount; ++k) figures.groups[k].count = k == 3 ? 3 : 0;
  figures.groups[11].count = 1;
  // Needs the counts in place first; from 3 and 1 out of 4 it derives 75 and 25 percent. The
  // average age is simply set.
  derive_group_figures(figures.groups, 4);
  figures.users_counted = 4;
  figures.average_age = 30.5F;
  return figures;
}

// The text between <pre ...> and </pre>.
std::string screen_of(const std::string& page) {
  // Skips the attributes of the tag. Angle brackets in the screen text are escaped, so the first
  // closing tag found is the real one.
  const std::size_t start = page.find('>', page.find("<pre")) + 1;
  return page.substr(start, page.find("</pre>") - start);
}

TEST(WebPageTest, HeadNamesTheBoardAndNeedsNothingElse) {
  const std::string page = web_page(sample(), "");
  EXPECT_TRUE(
      page.starts_with("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n"
                       "<meta charset=\"utf-8\">\n"));
  EXPECT_NE(page.find("<title>Callers by age - R&amp;D &lt;\u00e9&gt;</title>"), std::string::npos);
  EXPECT_NE(page.find(".f8{color:#555555}"), std::string::npos);
  EXPECT_NE(page.find(".b4{background:#0000AA}"), std::string::npos);
  // Each of these strings would make a browser load something or run a script.
  for (const char* fetch : {"<script", "<link", "src=", "url("}) {
    EXPECT_EQ(page.find(fetch), std::string::npos) << fetch;
  }
}

TEST(WebPageTest, ScreenRowsAreColouredRuns) {
  struct Case {
    const char* name;
    std::string ansi;
    std::string screen;  // between <pre> and </pre>
  };
  // Each expected text starts with the line end written right after the opening tag, which is no
  // row of the screen. Class f7 is the colour before any sequence. In the third case the red blank
  // before B still joins the yellow run, and the two after B vanish; in the fourth the blank has a
  // background, so it keeps a span of its own.
  const Case cases[] = {
      {"nothing", "", "\n"},
      {"runs by colour", "\x1b[34m\xDA\xC4\x1b[36mab\r\n",
       "\n<span class=\"f4\">\u250c\u2500</span><span class=\"f6\">ab</span>\n"},
      // A blank shows only its background; blanks at the end of a row are left out.
      {"blanks join the run before them", "\x1b[33mA \x1b[31m B  \r\n",
       "\n<span class=\"f3\">A  </span><span class=\"f1\">B</span>\n"},
      {"background", "\x1b[44m \x1b[40mx\r\n",
       "\n<span class=\"f7 b4\"> </span><span class=\"f7\">x</span>\n"},
      {"escaped", "<&>\r\n", "\n<span class=\"f7\">&lt;&amp;&gt;</span>\n"},
      {"empty rows kept", "\r\n\r\nx\r\n", "\n\n\n<span class=\"f7\">x</span>\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_of(web_page(sample(), c.ansi)), c.screen) << c.name;
  }
}

TEST(WebPageTest, FiguresTableForScreenReaders) {
  const std::string page = web_page(sample(), "x\r\n");
  // The drawn screen is hidden from screen readers, which leaves them the table alone.
  EXPECT_NE(page.find("<pre class=\"screen\" aria-hidden=\"true\">"), std::string::npos);
  for (const char* row :
       {"<caption>Callers by age on R&amp;D &lt;\u00e9&gt;, 2026-12-01: 4 users, average age "
        "30.5</caption>",
        "<th scope=\"col\">Age group</th>",
        "<tr><th scope=\"row\">9 and under</th><td>0</td><td>0.0%</td></tr>",
        "<tr><th scope=\"row\">20 - 24</th><td>3</td><td>75.0%</td></tr>",
        "<tr><th scope=\"row\">60 and over</th><td>1</td><td>25.0%</td></tr>"}) {
    EXPECT_NE(page.find(row), std::string::npos) << row;
  }
}

}  // namespace
}  // namespace quorbel
