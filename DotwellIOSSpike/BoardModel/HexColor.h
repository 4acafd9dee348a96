#pragma once
// Hex colour text of a drawing's palette to a packed 24-bit value.
#include <cstdint>
#include <string_view>

namespace dotwell {

/// An optional leading "#", then RRGGBB, or RGB meaning RRGGBB; characters after the sixth are
/// ignored (RRGGBBAA reads as RRGGBB). What remains is scanned as a hex number (leading white
/// space and a "0x" skipped) up to the first character that is not a hex digit. Returns
/// 0x00BBGGRR: red in the low byte, green in the second, blue in the third. Never fails: text
/// without a hex digit to scan gives 0 (black).
std::uint32_t parseHexColor(std::string_view text);

}  // namespace dotwell
