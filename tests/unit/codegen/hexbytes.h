// Bytes as the tests of the code generator compare them: "8B 04 8D".
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

inline std::string hex(const uint8_t *a, size_t n) {
  std::string s;
  char t[4];
  for (size_t i = 0; i < n; i++) {
    snprintf(t, sizeof t, "%02X ", a[i]);
    s += t;
  }
  if (!s.empty()) s.pop_back();
  return s;
}
inline std::string hex(const uint8_t *a, const uint8_t *b) { return hex(a, (size_t)(b - a)); }
inline std::string hex(const std::vector<uint8_t> &v) { return hex(v.data(), v.size()); }
