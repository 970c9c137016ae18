// Floats to text and back, locale-free: std::to_chars / from_chars where the C++ library has
// them for floating point (it says so by __cpp_lib_to_chars), a printf/strtod equivalent where it
// does not (the browser build's).
// SPDX-FileCopyrightText: 2026-2027 The Tavik team
// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace floattext {

#if !defined(__cpp_lib_to_chars)
// What to_chars gives: the fewest significant digits that read back as the same float, written
// fixed or scientific, whichever is shorter (fixed on a tie). The text must fit [first, last).
inline char* Shortest(char* first, char* last, float v) {
  char scientific[32];
  int digits = 1;
  for (; digits < 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(v));
    if (std::strtof(scientific, nullptr) == v) break;
  }
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(v));
  const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%.*f", std::max(0, digits - 1 - exponent),
                static_cast<double>(v));
  const std::string_view best = std::strlen(fixed) <= std::strlen(scientific) ? fixed : scientific;
  const size_t n = std::min(best.size(), static_cast<size_t>(last - first));
  std::copy_n(best.data(), n, first);
  return first + n;
}
inline char* General(char* first, char* last, double v, int digits) {
  const int n = std::snprintf(first, static_cast<size_t>(last - first), "%.*g", digits, v);
  return first + std::clamp(n, 0, static_cast<int>(last - first) - 1);
}
// Whole text [first, last) as a float; false unless all of it is a number.
inline bool Parse(const char* first, const char* last, float& out) {
  const std::string text(first, last);
  // from_chars takes neither leading space nor hexadecimal: strtof would.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) ||
      text.find_first_of("xX") != std::string::npos) {
    return false;
  }
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return end == text.c_str() + text.size();
}
#else
inline char* Shortest(char* first, char* last, float v) {
  return std::to_chars(first, last, v).ptr;
}
inline char* General(char* first, char* last, double v, int digits) {
  return std::to_chars(first, last, v, std::chars_format::general, digits).ptr;
}
inline bool Parse(const char* first, const char* last, float& out) {
  auto [p, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && p == last;
}
#endif

}  // namespace floattext
