/*
 * Checks the JSON text against one known set of figures built by sample. The first test compares
 * the whole document, which fixes key order, spacing and line ends. The second changes the average
 * and adds a path for each case, then looks only for the piece that case is about.
 */
#include "screens/figures_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "stats/group_figures.h"

namespace quorbel {
namespace {

BulletinFigures sample() {
  BulletinFigures figures;
  // Byte 0x82 is an e with acute accent in code page 437 and not valid UTF-8 by itself, and the
  // quotes need escaping, so the name exercises both steps. The blank after it also ends the hex
  // escape.
  figures.board_name = "Caf\x82 \"Board\"";
  figures.date = {2026, 3, 7};
  // The counts add up to 13, the total used below. Out of 13 they give about 7.69, 15.38 and 76.92
  // percent, so the rounded text and the full number differ in the expected document.
  const float counts[kGroupCount] = {0, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 10};
  for (int k = 0; k < kGroupCount; ++k) figures.groups[k].count = counts[k];
  derive_group_figures(figures.groups, 13);
  figures.users_counted = 13;
  figures.left_out = {.not_counted = 4, .no_birth_date = 1};
  // The document shows this as 52.384617, since eight digits already read back as the same single.
  figures.average_age = 52.3846169F;
  figures.files = {{"ansi", "AGES.ANS"}, {"plain", "AGES.BBS"}};
  return figures;
}

// The open ends of the table appear as null: lowest_age in the first group and highest_age in the
// last. Empty groups are still listed, with 0 as the number but 0.0 as the shown text.
TEST(FiguresJsonTest, WholeDocument) {
  EXPECT_EQ(
      figures_json(sample()),
      "{\n"
      "  \"board_name\": \"Caf\u00e9 \\\"Board\\\"\",\n"
      "  \"date\": \"2026-03-07\",\n"
      "  \"groups\": [\n"
      "    {\"label\": \"9 and under\", \"lowest_age\": null, \"highest_age\": 9, \"count\": 0, "
      "\"percent_shown\": \"0.0\", \"percent\": 0},\n"
      "    {\"label\": \"10 - 14\", \"lowest_age\": 10, \"highest_age\": 14, \"count\": 1, "
      "\"percent_shown\": \"7.7\", \"percent\": 7.6923075},\n"
      "    {\"label\": \"15 - 19\", \"lowest_age\": 15, \"highest_age\": 19, \"count\": 0, "
      "\"percent_shown\": \"0.0\", \"percent\": 0},\n"
      "    {\"label\": \"20 - 24\", \"lowest_age\": 20, \"highest_age\": 24, \"count\": 0, "
      "\"percent_shown\": \"0.0\", \"percent\": 0},\n"
      "    {\"label\": \"25 - 29\", \"lowest_age\": 25, \"highest_age\": 29, \"count\": 2, "
      "\"percent_shown\": \"15.4\", \"percent\": 15.384615},\n"
      "    {\"label\": \"30 - 34\", \"lowest_age\": 30, \"highest_age\": 34, \"count\": 0, "
      "\"percent_shown\": \"0.0\", \"percent\": 0},\n"
      "    {\"label\": \"35 - 39\", \"lowest_age\": 35, \"highest_age\": 39, \"count\": 0, "
      "\"percent_shown\": \"0.0\", \"percent\": 0},\n"
      "    {\"label\": \"40 - 44\", \"lowest_age\": 40, \"highest_age\": 44, \"count\": 0, "
      "\"percent_shown\": \"0.0\", \"percent\": 0},\n"
      "    {\"label\": \"45 - 49\", \"lowest_age\": 45, \"highest_age\": 49, \"count\": 0, "
      "\"percent_shown\": \"0.0\", \"percent\": 0},\n"
      "    {\"label\": \"50 - 54\", \"lowest_age\": 50, \"highest_age\": 54, \"count\": 0, "
      "\"percent_shown\": \"0.0\", \"percent\": 0},\n"
      "    {\"label\": \"55 - 59\", \"lowest_age\": 55, \"highest_age\": 59, \"count\": 0, "
      "\"percent_shown\": \"0.0\", \"percent\": 0},\n"
      "    {\"label\": \"60 and over\", \"lowest_age\": 60, \"highest_age\": null, \"count\": 10, "
      "\"percent_shown\": \"76.9\", \"percent\": 76.92308}\n"
      "  ],\n"
      "  \"users_counted\": 13,\n"
      "  \"left_out\": {\"deleted_or_inactive\": 4, \"without_birth_date\": 1},\n"
      "  \"average_age\": 52.384617,\n"
      "  \"files\": {\"ansi\": \"AGES.ANS\", \"plain\": \"AGES.BBS\"}\n"
      "}\n");
}

TEST(FiguresJsonTest, TextsAndNumbersWithoutPlainJsonForms) {
  struct Case {
    const char* name;
    std::string path;
    float average;
    std::string expected;  // a piece of the document
  };
  // In the overlong case C0 is refused as a lead byte, so the whole path is read as code page 437
  // and its last two bytes become two separate glyphs. The comma expected after 16777216 proves
  // that the number ends there, without a fraction or exponent.
  const Case cases[] = {
      {"UTF-8 path as it is", "www/\xc3\xa9t\xc3\xa9.json", 1, "\"www/\u00e9t\u00e9.json\""},
      {"other bytes read as code page 437", "ages\x82.json", 1, "\"ages\u00e9.json\""},
      {"overlong form is not UTF-8", "a\xc0\xaf", 1, "\"a\u2514\u00bb\""},
      {"control characters escaped", "a\tb\\c", 1, "\"a\\u0009b\\\\c\""},
      {"no number for infinity", "x", std::numeric_limits<float>::infinity(),
       "\"average_age\": null"},
      {"a large whole number stays whole", "x", 16777216.0F, "\"average_age\": 16777216,"},
  };
  for (const Case& c : cases) {
    // A fresh sample for each case keeps the paths of earlier cases out of the list.
    BulletinFigures figures = sample();
    figures.files.push_back({"html", c.path});
    figures.average_age = c.average;
    const std::string json = figures_json(figures);
    EXPECT_NE(json.find(c.expected), std::string::npos) << c.name << "\n" << json;
  }
}

}  // namespace
}  // namespace quorbel
