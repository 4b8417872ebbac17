// Names compared as the case-blind file systems and the BBS packages' own
// readers compare them: ASCII letters without regard to case.
#pragma once

#include <cctype>
#include <string_view>

namespace quorbel {

inline bool same_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(a[k])) !=
        std::tolower(static_cast<unsigned char>(b[k]))) {
      return false;
    }
  }
  return true;
}

}  // namespace quorbel
