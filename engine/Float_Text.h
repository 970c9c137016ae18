// Floats to text and back, locale-free: std::to_chars / from_chars where the C++ library has
// them for floating point, a printf/strtod equivalent where it does not (the browser build's).
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace floattext {

#if defined(__EMSCRIPTEN__)
// The shortest "%.Ng" text that reads back as the same float: what to_chars gives, in %g's layout.
inline char* Shortest(char* first, char* last, float v) {
  for (int digits = 1; digits <= 9; ++digits) {
    const int n = std::snprintf(first, static_cast<size_t>(last - first), "%.*g", digits, v);
    if (n > 0 && first + n < last && std::strtof(first, nullptr) == v) return first + n;
  }
  const int n = std::snprintf(first, static_cast<size_t>(last - first), "%.9g", v);
  return first + std::max(0, n);
}
inline char* General(char* first, char* last, double v, int digits) {
  const int n = std::snprintf(first, static_cast<size_t>(last - first), "%.*g", digits, v);
  return first + std::max(0, n);
}
// Whole text [first, last) as a float; false unless all of it is a number.
inline bool Parse(const char* first, const char* last, float& out) {
  const std::string text(first, last);
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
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
