/*
 * Feeds small texts to parse_hjson and compares what comes out: values and their kinds for
 * readable text, and the exact failure detail, line number included, for the rest. The helper at()
 * folds a lookup into one comparable pair, so that the tables can state text and kind together.
 */
#include "boards/hjson.h"

#include <gtest/gtest.h>

#include "common/run_failure.h"
#include "support/failure_of.h"

namespace quorbel {
namespace {

using Kind = HjsonValue::Kind;

// The text of the value at `path`, "<none>" when it is missing, and its kind.
std::pair<std::string, Kind> at(const HjsonValue& root,
                                std::initializer_list<std::string_view> path) {
  const HjsonValue* value = root.find(path);
  if (value == nullptr) return {"<none>", Kind::kNull};
  return {value->text, value->kind};
}

TEST(HjsonTest, ReadsTheFormsOfTheStockTemplates) {
  const struct {
    const char* text;
    std::pair<std::string, Kind> value;  // of general.boardName
  } cases[] = {
      {"{\n general: {\n  boardName: My Board\n }\n}", {"My Board", Kind::kString}},
      {"general: {\n boardName: Braceless Root\n}", {"Braceless Root", Kind::kString}},
      {"{\n general: {\n  boardName: \"Quoted \\\"One\\\"\"\n }\n}",
       {"Quoted \"One\"", Kind::kString}},
      {"{\n general: {\n  boardName: 'Single'\n }\n}", {"Single", Kind::kString}},
      {"{\n general: {\n  \"boardName\": \"JSON\",\n },\n}", {"JSON", Kind::kString}},
      {"{\n general: {\n  boardName: ENiGMA\\u00BD Board\n }\n}",
       {"ENiGMA\\u00BD Board", Kind::kString}},
      {"{\n general: {\n  boardName: \"ENiGMA\\u00BD\"\n }\n}", {"ENiGMA\xC2\xBD", Kind::kString}},
      {"{\n general: {\n  boardName: \"\\ud83d\\ude00\"\n }\n}",
       {"\xF0\x9F\x98\x80", Kind::kString}},
      // Comments of every kind; in an unquoted value a # is part of the text.
      {"# top\n{\n // a\n general: { /* b */\n  boardName: Board # 1 // two\n }\n}",
       {"Board # 1 // two", Kind::kString}},
      {"{\n general: {\n  boardName:\n   '''\n   Two\n   Lines\n   '''\n }\n}",
       {"Two\nLines", Kind::kString}},
      {"{\n general: {\n  boardName: 1234\n }\n}", {"1234", Kind::kNumber}},
      {"{\n general: {\n  boardName: 12 Monkeys\n }\n}", {"12 Monkeys", Kind::kString}},
      {"{\n general: {\n  boardName: true, // yes\n }\n}", {"true", Kind::kBoolean}},
      {"{\n general: {\n  boardName: null\n }\n}", {"", Kind::kNull}},
      {"{\n general: {\n  boardName: first\n  boardName: second\n }\n}", {"second", Kind::kString}},
      {"{\n general: {\n  prettyBoardName: x\n }\n}", {"<none>", Kind::kNull}},
      {"{\n general: []\n}", {"<none>", Kind::kNull}},
      {"{\r\n general: {\r\n  boardName: CRLF Board\r\n }\r\n}\r\n", {"CRLF Board", Kind::kString}},
  };
  // The whole text is printed on a mismatch, as the rows have no names.
  for (const auto& c : cases) {
    EXPECT_EQ(at(parse_hjson(c.text, "config.hjson"), {"general", "boardName"}), c.value) << c.text;
  }
}

TEST(HjsonTest, JsonOnOneLineAndArrays) {
  // With everything on one line, the numbers and the boolean must end at the comma or brace after
  // them; read as unquoted strings they would swallow the rest of the document.
  const HjsonValue root = parse_hjson(
      R"({"version":1,"config":{"systemname":"One Line","maxusers":500,"flag":false}})", "c.json");
  EXPECT_EQ(at(root, {"version"}), (std::pair<std::string, Kind>{"1", Kind::kNumber}));
  EXPECT_EQ(at(root, {"config", "systemname"}).first, "One Line");
  EXPECT_EQ(at(root, {"config", "maxusers"}).first, "500");
  EXPECT_EQ(at(root, {"config", "flag"}).second, Kind::kBoolean);

  // The unquoted values here hold colons, blanks and a leading '@', and must still run to the line
  // end as strings. Between the second and third argument there is no comma, just a line break.
  const HjsonValue event = parse_hjson(
      "events: {\n  bulletin: {\n    schedule: at 4:10 am\n"
      "    action: @execute:/usr/bin/quorbel\n    args: [\n      \"--bbs\", 'enigma:/bbs'\n"
      "      -q\n    ]\n  }\n}\n",
      "event.hjson");
  EXPECT_EQ(at(event, {"events", "bulletin", "schedule"}).first, "at 4:10 am");
  EXPECT_EQ(at(event, {"events", "bulletin", "action"}).first, "@execute:/usr/bin/quorbel");
  const HjsonValue* args = event.find({"events", "bulletin", "args"});
  // Both assertions end the test before a null pointer or a missing item would be used.
  ASSERT_NE(args, nullptr);
  ASSERT_EQ(args->items.size(), 3u);
  EXPECT_EQ(args->items[0].text, "--bbs");
  EXPECT_EQ(args->items[1].text, "enigma:/bbs");
  // '-' can begin a number, but "-q" is none, so it stays a string.
  EXPECT_EQ(args->items[2].text, "-q");
}

TEST(HjsonTest, UnreadableTextNamesTheFileAndLine) {
  const struct {
    const char* text;
    const char* detail;
  } cases[] = {
      {"{\n general: {\n  boardName: x\n", "config.hjson line 4: an object is not closed"},
      // An unquoted value runs to the end of its line, braces and all.
      {"{ general: { boardName: My Board } }", "config.hjson line 1: an object is not closed"},
      {"{\n a: \"open\n}", "config.hjson line 2: a string is not closed"},
      {"{\n a b\n}", "config.hjson line 2: no ':' after the key 'a'"},
      {"{\n a: [1, 2\n}", "config.hjson line 3: a value is missing before '}'"},
      {"{\n a: [1, 2\n", "config.hjson line 3: an array is not closed"},
      {"{ /* never closed\n}", "config.hjson line 1: a /* comment is not closed"},
      {"{\n a: \"\\q\"\n}", "config.hjson line 2: unknown escape \\q"},
      {"{\n a: '''\n open\n}", "config.hjson line 2: a ''' string is not closed"},
      {"{ a: 1 }\n}", "config.hjson line 2: text after the end"},
      {"{\n a: ,\n}", "config.hjson line 2: a value is missing before ','"},
  };
  for (const auto& c : cases) {
    const std::optional<RunFailure> failure =
        failure_of([&] { parse_hjson(c.text, "config.hjson"); });
    // Without a failure there is no number or detail to compare, so the test stops here.
    ASSERT_TRUE(failure) << c.text;
    EXPECT_EQ(failure->number(), static_cast<int>(Failure::kTypeMismatch));
    EXPECT_EQ(failure->detail(), c.detail) << c.text;
  }
  // Nesting deeper than any settings file is refused, not followed down the stack.
  EXPECT_EQ(failure_number_of([] { parse_hjson(std::string(100000, '['), "deep.hjson"); }),
            static_cast<int>(Failure::kTypeMismatch));
}

}  // namespace
}  // namespace quorbel
