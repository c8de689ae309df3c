#include "app/audio_graph.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "canvas/null_canvas.h"
#include "quadratic/curve_trace.h"
#include "quadratic/range_modes.h"
#include "trig/angle.h"
#include "trig/angles.h"
#include "trig/views.h"

namespace kansu::audio {

namespace {

// --- Arithmetic that gives the same bits everywhere ----------------------------------------------
//
// Only + - * / on doubles (correctly rounded by IEEE 754 on every target, evaluated in double:
// trig/angles.h asserts FLT_EVAL_METHOD == 0, and the build turns contraction into fused
// multiply-adds off) and integers. The series below are not the best approximations there are,
// but they are the same everywhere, and an ear does not hear the difference.

constexpr double kTrueHalfPi = 1.57079632679489661923;
constexpr double kTruePi = 3.14159265358979323846;
constexpr double kLn2 = 0.69314718055994530942;

// sin x for |x| <= pi/2, by its Taylor series (the terms fall below 1e-17 by the 11th).
double SeriesSin(double x) {
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 11; ++n) {
    term = -term * x2 / ((2.0 * n) * (2.0 * n + 1));
    sum += term;
  }
  return sum;
}

// sin a for 0 <= a <= 3 pi (the angles of one turn, and a quarter more for the cosine).
double Sine(double a) {
  double r = a;
  if (r > kTruePi) r -= 2 * kTruePi;  // now in (-pi, pi]
  if (r > kTrueHalfPi) r = kTruePi - r;
  if (r < -kTrueHalfPi) r = -kTruePi - r;
  return SeriesSin(r);
}

double Cosine(double a) { return Sine(a + kTrueHalfPi); }

// 2^u for 0 <= u <= 3.
double Exp2(double u) {
  const int n = static_cast<int>(u);
  const double y = (u - n) * kLn2;
  double term = 1;
  double sum = 1;
  for (int k = 1; k <= 18; ++k) {
    term = term * y / k;
    sum += term;
  }
  for (int i = 0; i < n; ++i) sum *= 2;
  return sum;
}

// Rounds a value of either sign to the nearest integer (halves away from zero).
std::int64_t RoundToInteger(double v) {
  return v >= 0 ? static_cast<std::int64_t>(v + 0.5) : -static_cast<std::int64_t>(-v + 0.5);
}

// One period of a sine in 4096 steps, full scale 32767, and the first entry again at the end so
// that interpolation needs no wrap.
constexpr int kTableBits = 12;
constexpr int kTableSize = 1 << kTableBits;
const std::array<std::int32_t, kTableSize + 1>& SineTable() {
  static const std::array<std::int32_t, kTableSize + 1> table = [] {
    std::array<std::int32_t, kTableSize + 1> t{};
    constexpr int kQuarter = kTableSize / 4;
    for (int i = 0; i <= kQuarter; ++i) {
      const auto v =
          static_cast<std::int32_t>(RoundToInteger(SeriesSin(kTrueHalfPi * i / kQuarter) * 32767));
      t[i] = v;                              // first quarter
      t[2 * kQuarter - i] = v;               // second, mirrored
      t[2 * kQuarter + i] = -v;              // third
      t[(4 * kQuarter - i) % kTableSize] = -v;  // fourth (its last entry is the first's 0)
    }
    t[kTableSize] = t[0];
    return t;
  }();
  return table;
}

// The sine at a 32-bit phase (a whole turn is 2^32), full scale 32767, interpolated.
std::int32_t SineAt(std::uint32_t phase) {
  const auto& t = SineTable();
  const std::uint32_t i = phase >> (32 - kTableBits);
  const std::int64_t frac = (phase >> (32 - kTableBits - 16)) & 0xFFFF;
  return static_cast<std::int32_t>(t[i] + ((t[i + 1] - t[i]) * frac) / 65536);
}

// The phase step of a frequency in hertz.
std::uint32_t PhaseStep(double hertz) {
  return static_cast<std::uint32_t>(hertz * (4294967296.0 / kSampleRate));
}

// Gains of the left and right channel for a place from 0 (left) to 1024 (right): a quarter of a
// sine, so the loudness stays even across (0..32767).
std::int32_t LeftGain(int pan) { return SineAt(static_cast<std::uint32_t>(1024 - pan) << 20); }
std::int32_t RightGain(int pan) { return SineAt(static_cast<std::uint32_t>(pan) << 20); }

// The note of a place on the pitch scale, 0 (lowest) to 1 (highest): two octaves from 220 Hz.
constexpr double kLowestHertz = 220;
double ScaleHertz(double s) { return kLowestHertz * Exp2(2 * std::clamp(s, 0.0, 1.0)); }

// A stream of pseudo-random samples (full scale 32767) for the knock and the hiss.
class Noise {
 public:
  std::int32_t Next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<std::int32_t>(state_ >> 16) - 32768;
  }

 private:
  std::uint32_t state_ = 0x2545F491u;
};

// --- The mix -------------------------------------------------------------------------------------

class Mix {
 public:
  explicit Mix(std::int64_t frames) : left_(static_cast<std::size_t>(frames)),
                                      right_(static_cast<std::size_t>(frames)) {}

  std::int64_t Frames() const { return static_cast<std::int64_t>(left_.size()); }

  // Adds a mono sample at a place (0 left .. 1024 right).
  void Add(std::int64_t frame, std::int32_t value, int pan) {
    if (frame < 0 || frame >= Frames()) return;
    const auto i = static_cast<std::size_t>(frame);
    left_[i] += static_cast<std::int32_t>(static_cast<std::int64_t>(value) * LeftGain(pan) / 32767);
    right_[i] += static_cast<std::int32_t>(static_cast<std::int64_t>(value) * RightGain(pan) / 32767);
  }

  std::vector<std::int16_t> Samples() const {
    std::vector<std::int16_t> out;
    out.reserve(left_.size() * 2);
    for (std::size_t i = 0; i < left_.size(); ++i) {
      out.push_back(static_cast<std::int16_t>(std::clamp(left_[i], -32767, 32767)));
      out.push_back(static_cast<std::int16_t>(std::clamp(right_[i], -32767, 32767)));
    }
    return out;
  }

 private:
  std::vector<std::int32_t> left_;
  std::vector<std::int32_t> right_;
};

// The tone the sweep is made of: a sine and a softer octave above it (small speakers hardly play
// 220 Hz on its own), at a loudness that leaves room for the cues.
class SweepVoice {
 public:
  // One frame at `hertz`; `level` 0..256 fades the tone in and out without a click.
  std::int32_t Next(double hertz, int level) {
    const std::uint32_t step = PhaseStep(hertz);
    const std::int32_t v = (3 * SineAt(phase_) + SineAt(phase_ * 2)) / 4;
    phase_ += step;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(v) * 9000 / 32767 * level / 256);
  }

 private:
  std::uint32_t phase_ = 0;
};

// The soft hiss of "no value": noise smoothed so that it rustles rather than hisses.
class HissVoice {
 public:
  std::int32_t Next(int level) {
    smooth_ += (noise_.Next() - smooth_) / 4;
    return smooth_ * 5 / 8 * level / 256;
  }

 private:
  Noise noise_;
  std::int32_t smooth_ = 0;
};

// Fades of the sweep: 10 ms at its ends, and the change between tone and hiss.
constexpr int kFadeFrames = kSampleRate / 100;

// --- The cues ------------------------------------------------------------------------------------

constexpr std::int64_t Ms(int milliseconds) {
  return static_cast<std::int64_t>(milliseconds) * kSampleRate / 1000;
}

// A decaying envelope, 0..1024: full at the start, falling as the square of the time left.
std::int32_t Decay(std::int64_t t, std::int64_t length) {
  if (t < 0 || t >= length) return 0;
  const std::int64_t left = length - t;
  return static_cast<std::int32_t>(left * left * 1024 / (length * length));
}

// An envelope with a 5 ms rise, then steady, then a release over its last quarter, 0..1024.
std::int32_t Swell(std::int64_t t, std::int64_t length) {
  if (t < 0 || t >= length) return 0;
  const std::int64_t rise = Ms(5);
  const std::int64_t release = length / 4;
  if (t < rise) return static_cast<std::int32_t>(t * 1024 / rise);
  if (t >= length - release) return static_cast<std::int32_t>((length - t) * 1024 / release);
  return 1024;
}

// Writes one cue's sound into the mix from `start`, at `pan`, at `gain` (0..1024).
void SoundCue(Mix& mix, CueKind kind, std::int64_t start, int pan, int gain) {
  auto put = [&](std::int64_t t, std::int64_t v) {
    mix.Add(start + t, static_cast<std::int32_t>(v * gain / 1024), pan);
  };
  std::uint32_t phase = 0;
  switch (kind) {
    case CueKind::RangeLeft:
    case CueKind::RangeRight: {
      // A knock: a burst of noise and a low tone, gone in 40 ms.
      Noise noise;
      const std::int64_t length = Ms(40);
      const std::uint32_t step = PhaseStep(700);
      for (std::int64_t t = 0; t < length; ++t) {
        const std::int64_t v = (noise.Next() / 2 + SineAt(phase)) * Decay(t, length) / 1024;
        phase += step;
        put(t, v * 14000 / 32767);
      }
      break;
    }
    case CueKind::Vertex: {
      // Two short beeps.
      const std::int64_t beep = Ms(45);
      const std::int64_t gap = Ms(25);
      const std::uint32_t step = PhaseStep(1000);
      for (std::int64_t t = 0; t < 2 * beep + gap; ++t) {
        const std::int64_t within = t < beep ? t : t - beep - gap;
        const std::int64_t v = static_cast<std::int64_t>(SineAt(phase)) * Swell(within, beep) / 1024;
        phase += step;
        put(t, v * 12000 / 32767);
      }
      break;
    }
    case CueKind::Maximum:
    case CueKind::Minimum: {
      // A glide of an octave: up to the maximum, down to the minimum.
      const std::int64_t length = Ms(140);
      for (std::int64_t t = 0; t < length; ++t) {
        const double share = static_cast<double>(t) / static_cast<double>(length);
        const double hertz = 660 * Exp2(kind == CueKind::Maximum ? share : 1 - share);
        const std::int64_t v = static_cast<std::int64_t>(SineAt(phase)) * Swell(t, length) / 1024;
        phase += PhaseStep(hertz);
        put(t, v * 13000 / 32767);
      }
      break;
    }
    case CueKind::Zero: {
      // A high tick.
      const std::int64_t length = Ms(25);
      const std::uint32_t step = PhaseStep(2400);
      for (std::int64_t t = 0; t < length; ++t) {
        const std::int64_t v = static_cast<std::int64_t>(SineAt(phase)) * Decay(t, length) / 1024;
        phase += step;
        put(t, v * 12000 / 32767);
      }
      break;
    }
    case CueKind::Angle: {
      // A bell: a note and a softer partial a tenth and an octave above, ringing out.
      const std::int64_t length = Ms(300);
      const std::uint32_t step = PhaseStep(880);
      const std::uint32_t step2 = PhaseStep(2200);
      std::uint32_t phase2 = 0;
      for (std::int64_t t = 0; t < length; ++t) {
        const std::int64_t v =
            (static_cast<std::int64_t>(SineAt(phase)) * 3 + SineAt(phase2)) / 4 * Decay(t, length) / 1024;
        phase += step;
        phase2 += step2;
        put(t, v * 12000 / 32767);
      }
      break;
    }
    case CueKind::NoValue:
      break;  // the hiss itself says it
  }
}

// A cue as it sounds: once, and for a point beyond the drawing area a softer echo after it.
constexpr std::int64_t kEchoDelay = kSampleRate * 9 / 100;  // 90 ms
void SoundCueWithEcho(Mix& mix, const Cue& cue, int pan) {
  SoundCue(mix, cue.kind, cue.frame, pan, 1024);
  if (cue.beyondPicture) SoundCue(mix, cue.kind, cue.frame + kEchoDelay, pan, 400);
}

void SortCues(std::vector<Cue>& cues) {
  std::stable_sort(cues.begin(), cues.end(), [](const Cue& a, const Cue& b) {
    if (a.frame != b.frame) return a.frame < b.frame;
    return static_cast<int>(a.kind) < static_cast<int>(b.kind);
  });
}

std::int64_t SweepFrames(const SoundOptions& options) {
  const int ms =
      std::clamp(options.sweepMilliseconds, kMinSweepMilliseconds, kMaxSweepMilliseconds);
  return Ms(ms);
}

constexpr int kAreaWidth = 730;
constexpr int kAreaHeight = 600;

// The place of a column between the speakers: the drawing area from left to right; columns
// beyond it stay at the side they lie on.
int ColumnPan(std::int64_t x) {
  return static_cast<int>(std::clamp<std::int64_t>(x, 0, kAreaWidth - 1) * 1024 / (kAreaWidth - 1));
}

// --- Quadratic views -----------------------------------------------------------------------------

struct QuadraticSound {
  quadratic::CurveRange range;
  double curveA = 0;
  int vertexY = 0;
  // The pitch scale: rows top (highest note) .. bottom (lowest note).
  std::int64_t top = 0;
  std::int64_t bottom = kAreaHeight - 1;

  int Row(std::int64_t x) const {
    // Columns beyond the int range are the curve's too; CurveY takes ints, and any column that
    // far from the vertex saturates anyway.
    const int column = static_cast<int>(std::clamp<std::int64_t>(x, INT32_MIN, INT32_MAX));
    return quadratic::CurveY(column, range.VertexX, curveA, vertexY);
  }
  double Hertz(std::int64_t row) const {
    return ScaleHertz(static_cast<double>(bottom - row) / static_cast<double>(bottom - top));
  }
};

std::optional<QuadraticSound> QuadraticFor(const ViewState& state, int X) {
  const std::optional<quadratic::CurveRange> range =
      quadratic::RangeForMode(state.ViewMode, X, state.RangeParam);
  if (!range) return std::nullopt;
  QuadraticSound q{*range, state.CurveA, state.VertexY};
  // The scale takes in the curve over the range: its highest and lowest rows are at the ends and
  // at the vertex.
  auto takeIn = [&](std::int64_t x) {
    const int row = q.Row(x);
    q.top = std::min<std::int64_t>(q.top, row);
    q.bottom = std::max<std::int64_t>(q.bottom, row);
  };
  takeIn(range->RangeLeft);
  takeIn(range->RangeRight);
  if (range->RangeLeft <= range->VertexX && range->VertexX <= range->RangeRight) takeIn(range->VertexX);
  return q;
}

bool Beyond(const QuadraticSound& q, std::int64_t x) {
  const int row = q.Row(x);
  return x < 0 || x >= kAreaWidth || row < 0 || row >= kAreaHeight;
}

AudioGraph QuadraticGraph(const ViewState& state, int X, const SoundOptions& options) {
  const std::optional<QuadraticSound> found = QuadraticFor(state, X);
  if (!found) return {};
  const QuadraticSound& q = *found;
  const std::int64_t left = q.range.RangeLeft;
  const std::int64_t right = q.range.RangeRight;
  const std::int64_t vertex = q.range.VertexX;
  const std::int64_t span = right - left;  // >= 0, below 2^33

  AudioGraph graph;
  graph.sweepStart = kLeadFrames;
  graph.sweepFrames = SweepFrames(options);
  const std::int64_t last = graph.sweepFrames - 1;
  // The sweep's column at frame i, and the frame at which it reaches column x.
  auto columnAt = [&](std::int64_t i) { return left + span * i / last; };
  auto frameOf = [&](std::int64_t x) {
    return graph.sweepStart + (span == 0 ? 0 : (x - left) * last / span);
  };
  auto cue = [&](CueKind kind, std::int64_t x) {
    graph.cues.push_back({kind, frameOf(x), static_cast<double>(x), Beyond(q, x)});
  };

  cue(CueKind::RangeLeft, left);
  cue(CueKind::RangeRight, right);
  const bool holdsVertex = left <= vertex && vertex <= right;
  if (holdsVertex) cue(CueKind::Vertex, vertex);

  // The extremes on the whole range, exactly: the height changes with the square of the distance
  // from the vertex, so the far end holds one extreme (both ends when they are equally far) and
  // the vertex, or the near end when the range does not hold it, the other.
  const std::int64_t toLeft = vertex > left ? vertex - left : left - vertex;
  const std::int64_t toRight = vertex > right ? vertex - right : right - vertex;
  std::vector<std::int64_t> far;
  if (toLeft >= toRight) far.push_back(left);
  if (toRight >= toLeft && right != left) far.push_back(right);
  const std::int64_t nearPoint = holdsVertex ? vertex : (toLeft < toRight ? left : right);
  // A positive coefficient rises away from the vertex (convex down): the far end is the highest.
  const bool farIsMaximum = q.curveA > 0;
  const bool showMaximum = state.ShowChoice != 2;
  const bool showMinimum = state.ShowChoice != 1;
  if (showMaximum) {
    if (farIsMaximum) {
      for (std::int64_t x : far) cue(CueKind::Maximum, x);
    } else {
      cue(CueKind::Maximum, nearPoint);
    }
  }
  if (showMinimum) {
    if (farIsMaximum) {
      cue(CueKind::Minimum, nearPoint);
    } else {
      for (std::int64_t x : far) cue(CueKind::Minimum, x);
    }
  }
  SortCues(graph.cues);

  Mix mix(kLeadFrames + graph.sweepFrames + kTailFrames);
  SweepVoice voice;
  std::int64_t lastColumn = columnAt(0) - 1;
  double hertz = 0;
  for (std::int64_t i = 0; i < graph.sweepFrames; ++i) {
    const std::int64_t x = columnAt(i);
    if (x != lastColumn) {
      hertz = q.Hertz(q.Row(x));
      lastColumn = x;
    }
    const std::int64_t edge = std::min(i, last - i);
    const int level = edge >= kFadeFrames ? 256 : static_cast<int>(edge * 256 / kFadeFrames);
    mix.Add(graph.sweepStart + i, voice.Next(hertz, level), ColumnPan(x));
  }
  for (const Cue& c : graph.cues) SoundCueWithEcho(mix, c, ColumnPan(static_cast<std::int64_t>(c.at)));
  graph.samples = mix.Samples();
  return graph;
}

// --- Trigonometric views -------------------------------------------------------------------------

// The angle the picture's marker stands at: the pointer's angle (held near the vertical in the
// tangent view), or the last step of the arc where the choice draws the arc.
double PictureAngle(const ViewState& state, int X, int Y) {
  double theta = trig::Theta(X, Y);
  if (state.ViewMode == 300) {
    if (const std::optional<double> held = trig::TangentHold(X, Y)) theta = *held;
  }
  if (state.ShowChoice == 1) return theta;
  NullCanvas probe;
  return trig::DrawAngleArc(probe, theta);
}

// The function's value at angle a, or nothing where the tangent view draws no curve.
std::optional<double> TrigValue(int viewMode, double a) {
  switch (viewMode) {
    case 100:
      return Sine(a);
    case 200:
      return Cosine(a);
    default:
      if ((a > trig::kPieceABound && a < trig::kPieceBStart) ||
          (a > trig::kPieceCBound && a < trig::kPieceDStart))
        return std::nullopt;
      return Sine(a) / Cosine(a);
  }
}

double TrigHertz(int viewMode, double value) {
  const double reach = viewMode == 300 ? 4 : 1;
  return ScaleHertz((std::clamp(value, -reach, reach) + reach) / (2 * reach));
}

AudioGraph TrigGraph(const ViewState& state, int X, int Y, const SoundOptions& options) {
  if (state.ViewMode != 100 && state.ViewMode != 200 && state.ViewMode != 300) return {};
  AudioGraph graph;
  graph.angles = true;
  graph.sweepStart = kLeadFrames;
  graph.sweepFrames = SweepFrames(options);
  const std::int64_t last = graph.sweepFrames - 1;
  const double lastFrames = static_cast<double>(last);
  auto angleAt = [&](std::int64_t i) { return static_cast<double>(i) / lastFrames * trig::kTwoPi; };
  auto frameOf = [&](double a) {
    return graph.sweepStart + static_cast<std::int64_t>(a / trig::kTwoPi * lastFrames);
  };
  auto cue = [&](CueKind kind, double a) { graph.cues.push_back({kind, frameOf(a), a, false}); };

  using trig::kHalfPi, trig::kPi, trig::kThreeHalfPi, trig::kTwoPi;
  switch (state.ViewMode) {
    case 100:
      for (double a : {0.0, kPi, kTwoPi}) cue(CueKind::Zero, a);
      cue(CueKind::Maximum, kHalfPi);
      cue(CueKind::Minimum, kThreeHalfPi);
      break;
    case 200:
      for (double a : {kHalfPi, kThreeHalfPi}) cue(CueKind::Zero, a);
      cue(CueKind::Maximum, 0);
      cue(CueKind::Minimum, kPi);
      cue(CueKind::Maximum, kTwoPi);
      break;
    default:
      for (double a : {0.0, kPi, kTwoPi}) cue(CueKind::Zero, a);
      cue(CueKind::NoValue, trig::kPieceABound);
      cue(CueKind::NoValue, trig::kPieceCBound);
      break;
  }
  cue(CueKind::Angle, PictureAngle(state, X, Y));
  SortCues(graph.cues);

  Mix mix(kLeadFrames + graph.sweepFrames + kTailFrames);
  SweepVoice voice;
  HissVoice hiss;
  int toneLevel = 0;  // 0..256, moving toward the tone or the hiss by a step a frame
  for (std::int64_t i = 0; i < graph.sweepFrames; ++i) {
    const double a = angleAt(i);
    const std::optional<double> value = TrigValue(state.ViewMode, a);
    const int pan = static_cast<int>(i * 1024 / last);
    const std::int64_t edge = std::min(i, last - i);
    const int fade = edge >= kFadeFrames ? 256 : static_cast<int>(edge * 256 / kFadeFrames);
    const int step = 256 / kFadeFrames + 1;
    toneLevel = value ? std::min(256, toneLevel + step) : std::max(0, toneLevel - step);
    if (i == 0) toneLevel = value ? 256 : 0;
    std::int32_t v = voice.Next(value ? TrigHertz(state.ViewMode, *value) : 440, toneLevel * fade / 256);
    v += hiss.Next((256 - toneLevel) * fade / 256);
    mix.Add(graph.sweepStart + i, v, pan);
  }
  for (const Cue& c : graph.cues) {
    SoundCueWithEcho(mix, c, static_cast<int>((c.frame - graph.sweepStart) * 1024 / last));
  }
  graph.samples = mix.Samples();
  return graph;
}

}  // namespace

std::string_view CueName(CueKind kind) {
  switch (kind) {
    case CueKind::RangeLeft:
      return "range-left";
    case CueKind::RangeRight:
      return "range-right";
    case CueKind::Vertex:
      return "vertex";
    case CueKind::Maximum:
      return "maximum";
    case CueKind::Minimum:
      return "minimum";
    case CueKind::Zero:
      return "zero";
    case CueKind::Angle:
      return "angle";
    case CueKind::NoValue:
      return "no-value";
  }
  return "?";
}

AudioGraph ComputeAudioGraph(const ViewState& state, int X, int Y, const SoundOptions& options) {
  if (IsQuadraticMode(state.ViewMode)) return QuadraticGraph(state, X, options);
  if (IsTrigMode(state.ViewMode)) return TrigGraph(state, X, Y, options);
  return {};
}

AudioGraph ComputePointerTone(const ViewState& state, int X, int Y) {
  std::optional<double> hertz;  // nothing: no value (the hiss)
  int pan = 512;
  if (IsQuadraticMode(state.ViewMode)) {
    const std::optional<QuadraticSound> q = QuadraticFor(state, X);
    if (!q) return {};
    hertz = q->Hertz(q->Row(X));
    pan = ColumnPan(X);
  } else if (state.ViewMode == 100 || state.ViewMode == 200 || state.ViewMode == 300) {
    const double a = PictureAngle(state, X, Y);
    if (const std::optional<double> value = TrigValue(state.ViewMode, a)) {
      hertz = TrigHertz(state.ViewMode, *value);
    }
    pan = static_cast<int>(a / trig::kTwoPi * 1024);
  } else {
    return {};
  }
  AudioGraph graph;
  graph.sweepStart = 0;
  graph.sweepFrames = Ms(200);
  Mix mix(graph.sweepFrames);
  SweepVoice voice;
  HissVoice hiss;
  for (std::int64_t i = 0; i < graph.sweepFrames; ++i) {
    const std::int64_t edge = std::min(i, graph.sweepFrames - 1 - i);
    const int level = edge >= 2 * kFadeFrames ? 256 : static_cast<int>(edge * 256 / (2 * kFadeFrames));
    mix.Add(i, hertz ? voice.Next(*hertz, level) : hiss.Next(level), std::clamp(pan, 0, 1024));
  }
  graph.samples = mix.Samples();
  return graph;
}

std::string CueTable(const AudioGraph& graph) {
  std::string out;
  for (const Cue& c : graph.cues) {
    // Tenths of a millisecond, from the exact frame: no rounding of a double into the time.
    const std::int64_t tenths = (c.frame * 10000 * 2 + kSampleRate) / (2 * kSampleRate);
    char text[96];
    std::snprintf(text, sizeof text, "%lld.%lld ", static_cast<long long>(tenths / 10),
                  static_cast<long long>(tenths % 10));
    out += text;
    out += CueName(c.kind);
    if (graph.angles) {
      std::snprintf(text, sizeof text, " %.4f", c.at);
    } else {
      std::snprintf(text, sizeof text, " %lld", static_cast<long long>(c.at));
    }
    out += text;
    if (c.beyondPicture) out += " beyond";
    out += '\n';
  }
  return out;
}

std::string WavFile(const AudioGraph& graph) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(graph.samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  auto u16 = [&](std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  out += "RIFF";
  u32(36 + dataBytes);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(kChannels);
  u32(kSampleRate);
  u32(kSampleRate * kChannels * 2);  // bytes a second
  u16(kChannels * 2);                // bytes a frame
  u16(16);
  out += "data";
  u32(dataBytes);
  for (std::int16_t s : graph.samples) u16(static_cast<std::uint16_t>(s));
  return out;
}

}  // namespace kansu::audio
