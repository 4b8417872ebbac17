/*
 * Reads HJSON by recursive descent into a tree of HjsonValue. One cursor, at_, moves through the
 * text: parse_value looks at the next character and picks the reader for that form, and objects
 * and arrays call back into it for what they hold. The readers leave the cursor just past what
 * they took, so their callers can go on with blanks, comments and separators. A problem throws at
 * once, with its line counted from the cursor. HjsonValue's lookups then walk the finished tree.
 */
#include "boards/hjson.h"

#include <utility>

#include "common/cp437.h"
#include "common/run_failure.h"

namespace quorbel {
namespace {

// Deeper nesting than any settings file has is refused before the stack runs out.
constexpr int kDeepestNesting = 64;

// Line ends count as blanks, so skip_space crosses lines; code that must stop at a line end tests
// for '\n' itself.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The characters that end an unquoted key.
bool ends_key(char c) {
  return is_blank(c) || c == ',' || c == ':' || c == '[' || c == ']' || c == '{' || c == '}';
}

// "-1.5e3" is a number; "+1", ".5", "1." and "1e" are not and become strings. Leading zeros are
// let through, so "007" is a number kept as written.
bool is_number(std::string_view text) {
  std::size_t at = 0;
  // Moves past a run of digits and tells whether there was at least one.
  auto digits = [&] {
    const std::size_t start = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at > start;
  };
  if (at < text.size() && text[at] == '-') ++at;
  if (!digits()) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (!digits()) return false;
  }
  // Anything left over, as in "12abc", makes it no number.
  return at == text.size();
}

// Good for one parse: the cursor is not reset, and the text and file name are borrowed from the
// caller.
class Parser {
 public:
  Parser(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  HjsonValue parse_root() {
    skip_space();
    HjsonValue root;
    if (peek() == '{' || peek() == '[') {
      root = parse_value(0);
    } else {
      // No opening bracket means a root without braces. An empty text lands here too and gives an
      // object without members.
      root.kind = HjsonValue::Kind::kObject;
      parse_members(root, 0, false);
    }
    skip_space();
    // Catches a second closing brace, as in "{ a: 1 }" followed by "}". A root without braces has
    // already run to the end.
    if (at_ < text_.size()) fail("text after the end");
    return root;
  }

 private:
  char peek(std::size_t ahead = 0) const {
    // '\0' past the end saves a bounds check at each look ahead. A NUL byte in the text looks the
    // same, so the end itself is tested with at_end().
    return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0';
  }
  bool at_end() const { return at_ >= text_.size(); }

  [[noreturn]] void fail(const std::string& problem) const {
    // The line is that of the cursor, so where a reader stands when it fails decides the line
    // reported.
    int line = 1;
    for (std::size_t k = 0; k < at_ && k < text_.size(); ++k) line += text_[k] == '\n' ? 1 : 0;
    throw RunFailure(Failure::kTypeMismatch, FailureSite::kBoardConfigurationValue,
                     file_ + " line " + std::to_string(line) + ": " + problem);
  }

  // Blanks, line ends and comments.
  void skip_space() {
    while (!at_end()) {
      const char c = peek();
      if (is_blank(c)) {
        ++at_;
      } else if (c == '#' || (c == '/' && peek(1) == '/')) {
        while (!at_end() && peek() != '\n') ++at_;
      } else if (c == '/' && peek(1) == '*') {
        const std::size_t end = text_.find("*/", at_ + 2);
        if (end == std::string_view::npos) fail("a /* comment is not closed");
        at_ = end + 2;
      } else {
        return;
      }
    }
  }

  // Members up to the closing brace (or the end, for a root without braces).
  // The recursion through values is bounded by kDeepestNesting.
  void parse_members(HjsonValue& object, int depth, bool braced) {  // NOLINT(misc-no-recursion)
    // Commas are optional, and one is accepted after a member, the last included. A second comma
    // in a row fails as a missing key.
    while (true) {
      skip_space();
      if (braced && peek() == '}') {
        ++at_;
        return;
      }
      if (at_end()) {
        if (braced) fail("an object is not closed");
        return;
      }
      std::string key = parse_key();
      skip_space();
      if (peek() != ':') fail("no ':' after the key '" + key + "'");
      ++at_;
      HjsonValue value = parse_value(depth + 1);
      // A repeated key is kept as another member; member() settles which one counts.
      object.members.push_back({std::move(key), std::move(value)});
      skip_space();
      if (peek() == ',') ++at_;
    }
  }

  // An unquoted key ends at the first blank, so "my key: 1" fails for want of a ':' after 'my'. A
  // quoted key may hold blanks and may be empty.
  std::string parse_key() {
    if (peek() == '"' || peek() == '\'') return parse_quoted();
    const std::size_t start = at_;
    while (!at_end() && !ends_key(peek())) ++at_;
    if (at_ == start) fail("a key is missing");
    return std::string(text_.substr(start, at_ - start));
  }

  // The root has depth 0, and a value at depth 65 is refused. The test for ''' has to come before
  // the one for a single quote, or a block would be read as an empty string with a quote after it.
  HjsonValue parse_value(int depth) {  // NOLINT(misc-no-recursion)
    if (depth > kDeepestNesting) fail("nested too deeply");
    skip_space();
    HjsonValue value;
    const char c = peek();
    // Separates the real end of the text from a NUL byte, which would otherwise go on to
    // parse_unquoted.
    if (at_end()) fail("a value is missing");
    if (c == '{') {
      ++at_;
      value.kind = HjsonValue::Kind::kObject;
      parse_members(value, depth, true);
    } else if (c == '[') {
      ++at_;
      value.kind = HjsonValue::Kind::kArray;
      parse_items(value, depth);
    } else if (c == '\'' && peek(1) == '\'' && peek(2) == '\'') {
      value.kind = HjsonValue::Kind::kString;
      value.text = parse_block();
    } else if (c == '"' || c == '\'') {
      value.kind = HjsonValue::Kind::kString;
      value.text = parse_quoted();
    } else if (c == ',' || c == ':' || c == ']' || c == '}') {
      fail(std::string("a value is missing before '") + c + "'");
    } else {
      value = parse_unquoted();
    }
    return value;
  }

  // Items may be parted by line ends alone, but unquoted ones on one line need commas: "[1 2]"
  // would take "1 2]" as a string and leave the array open.
  void parse_items(HjsonValue& array, int depth) {  // NOLINT(misc-no-recursion)
    while (true) {
      skip_space();
      if (peek() == ']') {
        ++at_;
        return;
      }
      if (at_end()) fail("an array is not closed");
      array.items.push_back(parse_value(depth + 1));
      skip_space();
      if (peek() == ',') ++at_;
    }
  }

  // "..." or '...', with JSON's escapes.
  std::string parse_quoted() {
    // Steps over the opening quote and remembers it, so the other kind of quote may stand inside
    // unescaped.
    const char quote = text_[at_++];
    std::string out;
    while (true) {
      // A line break inside the quotes ends the reading, which puts the failure on the line where
      // the string began.
      if (at_end() || peek() == '\n') fail("a string is not closed");
      const char c = text_[at_++];
      if (c == quote) return out;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_end()) fail("a string is not closed");
      const char escaped = text_[at_++];
      switch (escaped) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u':
          append_utf8(parse_unicode_escape(), out);
          break;
        case '"':
        case '\'':
        case '\\':
        case '/':
          out += escaped;
          break;
        default:
          fail(std::string("unknown escape \\") + escaped);
      }
    }
  }

  // Takes four digits, so the value stays within 0xFFFF. At the end of the text peek() gives '\0',
  // which is no digit and fails.
  std::uint32_t hex4() {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = peek();
      int digit = -1;
      if (c >= '0' && c <= '9') digit = c - '0';
      if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
      if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
      if (digit < 0) fail("a \\u escape needs four hexadecimal digits");
      value = value * 16 + static_cast<std::uint32_t>(digit);
      ++at_;
    }
    return value;
  }

  char32_t parse_unicode_escape() {
    const std::uint32_t first = hex4();
    // Values outside the surrogate range are characters by themselves.
    if (first < 0xD800 || first > 0xDFFF) return first;
    // A surrogate pair; a lone half is no character.
    if (first < 0xDC00 && peek() == '\\' && peek(1) == 'u') {
      at_ += 2;
      const std::uint32_t second = hex4();
      if (second >= 0xDC00 && second <= 0xDFFF) {
        // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
      }
    }
    // U+FFFD, the replacement character.
    return 0xFFFD;
  }

  // '''...''': the lines between, without the indentation of the opening quotes.
  std::string parse_block() {
    // The indentation is the column of the opening quotes, counted from the start of their line;
    // on the first line of the text there is no '\n' to find.
    std::size_t line_start = text_.rfind('\n', at_);
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    const std::size_t indent = at_ - line_start;
    at_ += 3;
    const std::size_t end = text_.find("'''", at_);
    if (end == std::string_view::npos) fail("a ''' string is not closed");
    std::string_view body = text_.substr(at_, end - at_);
    at_ = end + 3;
    // A first line left empty and the line end before the closing quotes are not part of it.
    const std::size_t first_end = body.find('\n');
    if (first_end != std::string_view::npos &&
        body.substr(0, first_end).find_first_not_of(" \t\r") == std::string_view::npos) {
      body.remove_prefix(first_end + 1);
    }
    std::string out;
    while (!body.empty()) {
      std::size_t skip = 0;
      // Takes off at most `indent` blanks, so deeper indentation stays in the text and a line
      // indented less loses just what it has. A tab counts as one.
      while (skip < indent && skip < body.size() && (body[skip] == ' ' || body[skip] == '\t')) {
        ++skip;
      }
      body.remove_prefix(skip);
      const std::size_t line_end = body.find('\n');
      std::string_view line = body.substr(0, line_end);
      // Text with CRLF line ends gives the same value as text with LF.
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      out.append(line);
      if (line_end == std::string_view::npos) break;
      body.remove_prefix(line_end + 1);
      // A line break is added only when more than blanks follows, which drops the one before the
      // closing quotes. Empty lines in the middle survive, as the '\n' after them is no blank
      // here.
      if (body.find_first_not_of(" \t") != std::string_view::npos) out += '\n';
    }
    return out;
  }

  // A number, true, false or null where the word is followed by nothing but
  // a separator or a comment on its line (JSON's "a":1,"b":2 included);
  // otherwise a string running to the end of the line.
  HjsonValue parse_unquoted() {
    // Looks ahead without moving at_, since the first word alone does not tell the kind: "12" is a
    // number, "12 Monkeys" a string. A value such as "@execute" has an empty word and becomes a
    // string.
    const std::size_t start = at_;
    std::size_t word_end = at_;
    auto is_word = [](char c) {
      return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
             c == '.' || c == '+' || c == '-';
    };
    while (word_end < text_.size() && is_word(text_[word_end])) ++word_end;
    const std::string_view word = text_.substr(start, word_end - start);
    std::size_t after = word_end;
    while (after < text_.size() && (text_[after] == ' ' || text_[after] == '\t')) ++after;
    const std::string_view follow = text_.substr(after);
    const bool word_alone = follow.empty() || follow.front() == '\n' || follow.front() == '\r' ||
                            follow.front() == ',' || follow.front() == '}' ||
                            follow.front() == ']' || follow.front() == '#' ||
                            follow.starts_with("//") || follow.starts_with("/*");
    HjsonValue value;
    if (word_alone && (word == "true" || word == "false")) {
      value.kind = HjsonValue::Kind::kBoolean;
      value.text = std::string(word);
    } else if (word_alone && word == "null") {
      value.kind = HjsonValue::Kind::kNull;
    } else if (word_alone && is_number(word)) {
      value.kind = HjsonValue::Kind::kNumber;
      value.text = std::string(word);
    } else {
      while (!at_end() && peek() != '\n') ++at_;
      // Commas, braces and comment signs up to the line end belong to the string. Trailing blanks
      // do not, nor does the '\r' of a CRLF line end.
      std::string_view rest = text_.substr(start, at_ - start);
      while (!rest.empty() && is_blank(rest.back())) rest.remove_suffix(1);
      value.kind = HjsonValue::Kind::kString;
      value.text = std::string(rest);
      return value;
    }
    // Back to just after the word, so the caller sees the separator or comment that follows.
    at_ = word_end;
    return value;
  }

  std::string_view text_;
  const std::string& file_;
  // The next character to read; it does not go beyond text_.size().
  std::size_t at_ = 0;
};

}  // namespace

// Goes through to the end instead of stopping at a match, so the last one wins. The pointer leads
// into `members` and holds only while that vector is left alone.
const HjsonValue* HjsonValue::member(std::string_view key) const {
  const HjsonValue* found = nullptr;
  for (const HjsonMember& named : members) {
    if (named.key == key) found = &named.value;
  }
  return found;
}

// An empty path gives this value itself. A null in the text is found and returned as a value of
// kind kNull; a null pointer means that the path leads nowhere. Arrays are not entered.
const HjsonValue* HjsonValue::find(std::initializer_list<std::string_view> path) const {
  const HjsonValue* value = this;
  for (const std::string_view key : path) {
    if (value->kind != Kind::kObject) return nullptr;
    value = value->member(key);
    if (value == nullptr) return nullptr;
  }
  return value;
}

// The tree owns its strings, so `text` may go away afterwards.
HjsonValue parse_hjson(std::string_view text, const std::string& file) {
  return Parser(text, file).parse_root();
}

}  // namespace quorbel
