#include "screens/web_page.h"

#include "common/cp437.h"
#include "common/number_format.h"
#include "screens/ansi_palette.h"
#include "screens/screen_grid.h"

namespace quorbel {
namespace {

// The grid's cells are as wide as the font's advance (80ch) and as tall as
// its box-drawing glyphs, so the lines of the table join up. The font size
// follows the window: 80 columns fill most of its width or 21 rows its height.
constexpr std::string_view kStyleStart =
    "html{background:#202020}\n"
    "body{margin:0;padding:1vh 0}\n"
    ".screen{display:block;width:80ch;margin:0 auto;padding:0;background:#000000;"
    "color:#AAAAAA;font-family:\"DejaVu Sans Mono\",\"Noto Sans Mono\",\"Liberation Mono\","
    "\"Cascadia Mono\",Consolas,\"Courier New\",monospace;font-size:min(2vw,3.9vh);"
    "line-height:1.16;white-space:pre;overflow:hidden}\n"
    // Read by screen readers, not drawn.
    ".figures{position:absolute;width:1px;height:1px;overflow:hidden;clip-path:inset(50%);"
    "white-space:nowrap}\n";

void append_escaped(std::string_view utf8, std::string& out) {
  for (const char byte : utf8) {
    if (byte == '&') {
      out += "&amp;";
    } else if (byte == '<') {
      out += "&lt;";
    } else if (byte == '>') {
      out += "&gt;";
    } else if (byte == '"') {
      out += "&quot;";
    } else {
      out += byte;
    }
  }
}

void append_cell_text(unsigned char character, std::string& out) {
  std::string glyph;
  append_utf8(cp437_code_point(character), glyph);
  append_escaped(glyph, out);
}

void append_style(std::string& out) {
  out += kStyleStart;
  for (std::size_t k = 0; k < kScreenColours.size(); ++k) {
    const std::string number = std::to_string(k);
    out += ".f" + number + "{color:" + std::string(kScreenColours[k]) + "}\n";
    out += ".b" + number + "{background:" + std::string(kScreenColours[k]) + "}\n";
  }
}

bool blank(const ScreenCell& cell) { return cell.character == ' ' || cell.character == 0; }

// One row of the grid: runs of cells in one colour in a span each. A blank
// shows only its background, so it joins the run before it when that matches.
void append_row(const ScreenRow& row, std::string& out) {
  int end = kScreenColumns;
  while (end > 0 && blank(row[end - 1]) && row[end - 1].background == 0) --end;
  int column = 0;
  while (column < end) {
    const ScreenCell& first = row[column];
    out += "<span class=\"f" + std::to_string(first.foreground);
    if (first.background != 0) out += " b" + std::to_string(first.background);
    out += "\">";
    int next = column;
    while (next < end && row[next].background == first.background &&
           (row[next].foreground == first.foreground || blank(row[next]))) {
      append_cell_text(row[next].character, out);
      ++next;
    }
    out += "</span>";
    column = next;
  }
  out += "\n";
}

void append_figures_table(const BulletinFigures& figures, const std::string& board_name,
                          std::string& out) {
  out += "<table class=\"figures\">\n<caption>Callers by age on ";
  append_escaped(board_name, out);
  out += ", " + iso_date(figures.date);
  out += ": " + std::to_string(figures.users_counted) + " users, average age " +
         count_text(figures.average_age) + "</caption>\n";
  out +=
      "<thead><tr><th scope=\"col\">Age group</th><th scope=\"col\">Number</th>"
      "<th scope=\"col\">Percentage</th></tr></thead>\n<tbody>\n";
  for (int k = 0; k < kGroupCount; ++k) {
    const GroupStats& group = figures.groups[k];
    out += "<tr><th scope=\"row\">" + plain_label(k) + "</th><td>" + count_text(group.count) +
           "</td><td>" + shown_percent(group.percent) + "%</td></tr>\n";
  }
  out += "</tbody>\n</table>\n";
}

}  // namespace

std::string web_page(const BulletinFigures& figures, std::string_view ansi_screen) {
  const std::string board_name = cp437_text_as_utf8(figures.board_name);
  std::string out;
  out.reserve(16 * 1024);
  out +=
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Callers by age - ";
  append_escaped(board_name, out);
  out += "</title>\n<style>\n";
  append_style(out);
  out += "</style>\n</head>\n<body>\n<main>\n<h1 class=\"figures\">";
  append_escaped(board_name, out);
  // A parser drops the line end right after <pre>, so the first row is never taken for one.
  out += " presents Callers by age</h1>\n<pre class=\"screen\" aria-hidden=\"true\">\n";
  for (const ScreenRow& row : screen_grid(ansi_screen)) append_row(row, out);
  out += "</pre>\n";
  append_figures_table(figures, board_name, out);
  out += "</main>\n</body>\n</html>\n";
  return out;
}

}  // namespace quorbel
