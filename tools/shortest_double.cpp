#include "tools/shortest_double.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kansu {

namespace {

struct Decimal {
  std::string digits;  // no leading zero, no trailing zeros
  int exponent = 0;    // value = d.ddd * 10^exponent
};

// v (positive, finite) with `precision` significant digits, correctly rounded.
Decimal Round(double v, int precision) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
  Decimal d;
  const char* p = buf;
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits += *p;
  }
  d.exponent = std::atoi(p + 1);
  return d;
}

double Read(const Decimal& d) {
  const std::string text = d.digits + "e" + std::to_string(d.exponent - static_cast<int>(d.digits.size()) + 1);
  return std::strtod(text.c_str(), nullptr);
}

// The same number of digits, one unit higher or lower in the last place.
Decimal Step(Decimal d, int direction) {
  std::string& s = d.digits;
  int i = static_cast<int>(s.size()) - 1;
  if (direction > 0) {
    while (i >= 0 && s[i] == '9') s[i--] = '0';
    if (i < 0) {
      s.insert(s.begin(), '1');
      s.pop_back();
      ++d.exponent;
    } else {
      ++s[i];
    }
  } else {
    while (i >= 0 && s[i] == '0') s[i--] = '9';
    if (i >= 0) --s[i];
    if (s[0] == '0') {  // 1000 - 1 in the last place: one digit fewer, filled with a 9
      s.erase(s.begin());
      s.push_back('9');
      --d.exponent;
    }
  }
  return d;
}

void TrimZeros(Decimal& d) {
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
}

// The shortest digits that read back as v: the correctly rounded ones where they do, else a
// neighbour in the last place (near a power of two the interval that reads back as v is
// lopsided).
Decimal Shortest(double v) {
  for (int precision = 1; precision <= 17; ++precision) {
    const Decimal nearest = Round(v, precision);
    if (Read(nearest) == v) return nearest;
    for (int direction : {1, -1}) {
      const Decimal other = Step(nearest, direction);
      if (other.digits.size() == nearest.digits.size() && Read(other) == v) return other;
    }
  }
  return Round(v, 17);
}

}  // namespace

std::string ShortestDouble(double v) {
  if (std::isnan(v)) return std::signbit(v) ? "-nan" : "nan";
  const std::string sign = std::signbit(v) ? "-" : "";
  if (std::isinf(v)) return sign + "inf";
  if (v == 0) return sign + "0";

  Decimal d = Shortest(std::fabs(v));
  TrimZeros(d);
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;

  std::string scientific = d.digits.substr(0, 1);
  if (n > 1) scientific += "." + d.digits.substr(1);
  scientific += e < 0 ? "e-" : "e+";
  const int magnitude = e < 0 ? -e : e;
  if (magnitude < 10) scientific += '0';
  scientific += std::to_string(magnitude);

  std::string fixed;
  if (e >= 0) {
    if (n <= e + 1) {
      // A whole number: std::to_chars writes its exact digits here, not the shortest ones padded
      // with zeros (the two have the same length).
      char buf[400];
      std::snprintf(buf, sizeof buf, "%.0f", std::fabs(v));
      fixed = buf;
    } else {
      fixed = d.digits.substr(0, static_cast<std::size_t>(e + 1)) + "." + d.digits.substr(static_cast<std::size_t>(e + 1));
    }
  } else {
    fixed = "0." + std::string(static_cast<std::size_t>(-e - 1), '0') + d.digits;
  }
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

}  // namespace kansu
