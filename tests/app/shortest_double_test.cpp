/*
 * Checks that ShortestDouble writes the same text as std::to_chars with no format or precision,
 * which gives the shortest form that reads back to the same double. The checks cover chosen edge
 * values, random bit patterns, random three-place decimals and every power of two, each compared
 * against ToChars.
 */
#include "tools/shortest_double.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace kansu {
namespace {

std::string ToChars(double v) {
  // Room to spare: a double's shortest form takes at most about two dozen characters.
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

TEST(ShortestDoubleTest, WritesWhatToCharsWrites) {
  const double cases[] = {0.015, -0.015, 0.0, -0.0, 1.0, 550, -2147483648.0, 1e22, 1e21, 123456789012345680.0,
                          1e-7, 0.0001, 5e-324, 2.2250738585072014e-308, std::numeric_limits<double>::max(),
                          9007199254740993.0, 0.1 + 0.2, 3.141592, 6.283184, 1e23, 8.41e21, 5e-5,
                          std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double v : cases) EXPECT_EQ(ShortestDouble(v), ToChars(v)) << ToChars(v);
}

TEST(ShortestDoubleTest, MatchesToCharsOnRandomDoublesAndPowersOfTwo) {
  std::mt19937_64 random(42);
  for (int i = 0; i < 20'000; ++i) {
    std::uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // NaN bit patterns are skipped; finite values and infinities are still compared.
    if (std::isnan(v)) continue;
    ASSERT_EQ(ShortestDouble(v), ToChars(v)) << bits;
    // A draw of 1234567 gives (1234567 - 1000000) / 1000 = 234.567, so values span -1000 to 1000
    // in steps of 0.001.
    const double decimal = static_cast<double>(static_cast<std::int64_t>(random() % 2'000'001) - 1'000'000) / 1000;
    ASSERT_EQ(ShortestDouble(decimal), ToChars(decimal));
  }
  // Runs from 2^-1074, the smallest subnormal, to 2^1023; ldexp makes each power exactly.
  for (int e = -1074; e <= 1023; ++e) {
    const double v = std::ldexp(1.0, e);
    ASSERT_EQ(ShortestDouble(v), ToChars(v)) << e;
  }
}

}  // namespace
}  // namespace kansu
