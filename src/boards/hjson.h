// The part of HJSON that BBS packages' settings files use (ENiGMA's
// config.hjson; plain JSON such as WWIV's config.json is HJSON too): objects
// with or without their braces, arrays, strings quoted, unquoted or in
// ''' blocks, numbers, booleans, null, and #, // and /* */ comments.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorbel {

struct HjsonMember;

struct HjsonValue {
  enum class Kind : std::uint8_t { kNull, kBoolean, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  std::string text;  // a string's value; a number or boolean as written
  std::vector<HjsonMember> members;
  std::vector<HjsonValue> items;

  // The member named `key` (the last one where it repeats), or null.
  const HjsonValue* member(std::string_view key) const;
  // The member at the end of `path` through nested objects, or null.
  const HjsonValue* find(std::initializer_list<std::string_view> path) const;
};

struct HjsonMember {
  std::string key;
  HjsonValue value;
};

// The value of `text`; a text it cannot read is "Type mismatch", with the
// line named after `file` in the failure's detail.
HjsonValue parse_hjson(std::string_view text, const std::string& file);

}  // namespace quorbel
