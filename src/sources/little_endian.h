// Whole numbers stored little-endian in the packed records of user bases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorbel {

// Goes through unsigned because char may be signed: 0xFF must give 255, not -1. The offset is not
// checked against the record's length.
inline std::uint8_t byte_at(std::string_view record, std::size_t offset) {
  return static_cast<std::uint8_t>(record[offset]);
}

inline std::uint16_t uint16_at(std::string_view record, std::size_t offset) {
  return static_cast<std::uint16_t>(byte_at(record, offset) | byte_at(record, offset + 1) << 8);
}

// Built up unsigned, since a top byte of 0x80 or more does not fit a signed shift by 24; four 0xFF
// bytes give -1.
inline std::int32_t int32_at(std::string_view record, std::size_t offset) {
  const std::uint32_t value = static_cast<std::uint32_t>(byte_at(record, offset)) |
                              static_cast<std::uint32_t>(byte_at(record, offset + 1)) << 8 |
                              static_cast<std::uint32_t>(byte_at(record, offset + 2)) << 16 |
                              static_cast<std::uint32_t>(byte_at(record, offset + 3)) << 24;
  return static_cast<std::int32_t>(value);
}

}  // namespace quorbel
