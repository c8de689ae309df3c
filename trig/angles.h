#pragma once

// The stored angle constants of the trigonometric views, all in one place.
//
// The views use the short value 3.141592 for pi, not pi to full precision, and form every other
// angle from it with double arithmetic. The doubles those sums produce are not always the doubles
// nearest to their decimal spellings: several lie one unit in the last place (ulp) above. The
// pictures depend on exactly these doubles (a sampling loop that runs "while t <= bound" gains or
// loses a sample at one ulp), so each constant is written as the literal that reads back to the
// stored double and checked against the sum it comes from.

#include <cfloat>

namespace kansu::trig {

// Step additions (t += 0.1, t += 0.05) must round to double at every step, not stay in an
// extended register, or the samples drift differently.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");

// --- The short multiples of pi (angle derivation and every view) -------------------------------

// pi/2: upper bound of the first range of the angle; the angle straight above the centre.
inline constexpr double kHalfPi = 1.570796;
// pi: the angle on the axis left of the centre; bound of the tangent curve's piece B.
inline constexpr double kPi = 3.141592;
// 2 pi: the angle never reaches it (6.283184 - atan(|dy| / |dx|) with |dy| >= 1).
inline constexpr double kTwoPi = 6.283184;
static_assert(kTwoPi == 2 * kPi);
// 3 pi/2 as the angle derivation stores it: the double sum pi + pi/2. The sum rounds to the
// double one ulp above the double nearest 4.712388, so the angle straight below the centre is
// 4.712388000000001.
inline constexpr double kThreeHalfPi = 4.712388000000001;
static_assert(kThreeHalfPi == kPi + kHalfPi);
static_assert(kThreeHalfPi > 4.712388);

// --- The tangent view ---------------------------------------------------------------------------

// Upper bound of the tangent view's third range: the double nearest 4.712388, one ulp BELOW the
// derivation's kThreeHalfPi. The two never meet in practice: the one pointer column that yields
// kThreeHalfPi (straight below the centre) is always held at kHoldBelow first.
inline constexpr double kTangentThirdRangeBound = 4.712388;
static_assert(kTangentThirdRangeBound < kThreeHalfPi);

// The hold near the vertical through the centre: the angle is replaced by pi/2 - 0.05 above the
// centre's level and by 3 pi/2 - 0.05 at or below it, so the tangent stays near 20 in size
// instead of growing without bound as the pointer nears the vertical (or meeting the centre,
// which has no angle of its own).
// Below, the difference is taken from kThreeHalfPi and rounds one ulp above the double nearest
// 4.662388.
inline constexpr double kHoldAbove = 1.520796;
static_assert(kHoldAbove == kHalfPi - 0.05);
inline constexpr double kHoldBelow = 4.662388000000001;
static_assert(kHoldBelow == kThreeHalfPi - 0.05);
static_assert(kHoldBelow > 4.662388);
// The hold applies while the pointer is less than this many pixels left or right of x = 100.
inline constexpr long long kHoldHalfWidth = 10;

// Piece A (from 0 towards pi/2) samples up to pi/2 - 0.1, so its last sample (just above 1.45)
// stays 0.12 rad short of the asymptote.
inline constexpr double kPieceABound = 1.470796;
static_assert(kPieceABound == kHalfPi - 0.1);
// Piece B starts at pi/2 + 0.05; the sum rounds one ulp above the double nearest 1.620796.
inline constexpr double kPieceBStart = 1.6207960000000001;
static_assert(kPieceBStart == kHalfPi + 0.05);
static_assert(kPieceBStart > 1.620796);
// Piece C (from pi towards 3 pi/2), in the fourth range, samples up to 3 pi/2 - 0.1; the
// difference from kThreeHalfPi rounds one ulp above the double nearest 4.612388.
inline constexpr double kPieceCBound = 4.612388000000001;
static_assert(kPieceCBound == kThreeHalfPi - 0.1);
static_assert(kPieceCBound > 4.612388);
// Piece D starts at 3 pi/2 + 0.05; the sum from kThreeHalfPi rounds one ulp above the double
// nearest 4.762388.
inline constexpr double kPieceDStart = 4.7623880000000005;
static_assert(kPieceDStart == kThreeHalfPi + 0.05);
static_assert(kPieceDStart > 4.762388);

// --- Steps ---------------------------------------------------------------------------------------

// The arc's step, and the graph's while the angle is at most pi/2.
inline constexpr double kStep = 0.1;
// Every graph piece's step once the tangent view's angle is beyond pi/2.
inline constexpr double kFineStep = 0.05;

}  // namespace kansu::trig
