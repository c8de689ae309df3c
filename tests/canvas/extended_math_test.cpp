// The functions of the extended type against a high-precision reference (MPFR, correctly rounded
// to a 64-bit significand): the angles the views use and random ones.

#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "canvas/extended.h"
#include "extended_test_support.h"

namespace kansu {
namespace {

using Function = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// The extended type's value as an x87 long double and back (both exact), so the same checks run
// whichever type the build computes with.
[[maybe_unused]] long double Wide(long double v) { return v; }
[[maybe_unused]] long double Wide(const SoftExtended& v) { return testing::Hardware(v); }
Extended Narrow(long double v) {
#if KANSU_NATIVE_EXTENDED
  return v;
#else
  return testing::Soft(v);
#endif
}

// f(x) rounded to nearest with a 64-bit significand, as MPFR computes it (correct rounding).
long double Reference(Function f, long double x) {
  mpfr_t in;
  mpfr_t out;
  mpfr_init2(in, 64);
  mpfr_init2(out, 64);
  mpfr_set_ld(in, x, MPFR_RNDN);  // exact
  f(out, in, MPFR_RNDN);
  const long double r = mpfr_get_ld(out, MPFR_RNDN);  // exact: 64 bits
  mpfr_clear(in);
  mpfr_clear(out);
  return r;
}

std::vector<double> Angles() {
  std::vector<double> angles;
  // The step angles (double sums) and the stored angle constants.
  for (double t = 0; t <= 6.4; t += 0.1) angles.push_back(t);
  for (double t = 0; t <= 6.4; t += 0.05) angles.push_back(t);
  for (double a : {3.141592, 1.570796, 4.712388000000001, 6.283184, 1.1071487177940904, 1e-300, -2.5}) {
    angles.push_back(a);
  }
  std::mt19937_64 random(31);
  std::uniform_real_distribution<double> circle(0, 6.283184);
  for (int i = 0; i < 20000; ++i) angles.push_back(circle(random));
  std::uniform_real_distribution<double> far(-1e6, 1e6);
  for (int i = 0; i < 2000; ++i) angles.push_back(far(random));
  return angles;
}

TEST(ExtendedMathTest, SineCosineAndTangentAreCorrectlyRounded) {
  int failures = 0;
  for (double a : Angles()) {
    if (failures > 10) break;
    const struct {
      const char* name;
      long double value;
      long double reference;
    } results[] = {
        {"sin", Wide(ExtendedSin(a)), Reference(mpfr_sin, a)},
        {"cos", Wide(ExtendedCos(a)), Reference(mpfr_cos, a)},
        {"tan", Wide(ExtendedTan(a)), Reference(mpfr_tan, a)},
    };
    for (const auto& r : results) {
      if (r.value != r.reference) {
        ++failures;
        ADD_FAILURE() << r.name << "(" << a << "): " << static_cast<double>(r.value);
      }
    }
  }
}

// The arc tangent of the quotients the pointer gives (|dy| / |dx| in extended precision), and of
// random values.
TEST(ExtendedMathTest, ArcTangentIsCorrectlyRounded) {
  std::vector<long double> arguments;
  for (int dy = 0; dy <= 700; dy += 7) {
    for (int dx = 1; dx <= 700; dx += 3) arguments.push_back(static_cast<long double>(dy) / dx);
  }
  std::mt19937_64 random(5);
  for (int i = 0; i < 20000; ++i) {
    const auto dy = static_cast<long double>(random() % 4294967296ULL);
    const auto dx = static_cast<long double>(random() % 4294967295ULL + 1);
    arguments.push_back(dy / dx);
  }
  int failures = 0;
  for (long double x : arguments) {
    if (Wide(ExtendedAtan(Narrow(x))) != Reference(mpfr_atan, x) && ++failures <= 10) {
      ADD_FAILURE() << "atan(" << static_cast<double>(x) << ")";
    }
  }
}

TEST(ExtendedMathTest, SquareRootIsCorrectlyRounded) {
  for (int d = -40; d <= 40; ++d) {
    const long double x = 6400 - d * d;
    EXPECT_EQ(Wide(ExtendedSqrt(Narrow(x))), Reference(mpfr_sqrt, x)) << static_cast<double>(x);
  }
  // In software too: the same bits as the hardware's.
  std::mt19937_64 random(8);
  for (int i = 0; i < 100000; ++i) {
    const long double x = std::ldexp(static_cast<long double>(random() | (1ULL << 63)), static_cast<int>(random() % 200) - 100 - 63);
    ASSERT_EQ(testing::Hardware(Sqrt(testing::Soft(x))), std::sqrt(x)) << static_cast<double>(x);
  }
}

}  // namespace
}  // namespace kansu
