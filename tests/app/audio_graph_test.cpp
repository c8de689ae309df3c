#include "app/audio_graph.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/form_logic.h"
#include "canvas/null_canvas.h"
#include "quadratic/curve_trace.h"
#include "quadratic/extremum_labels.h"
#include "quadratic/range_modes.h"
#include "support/picture_after.h"
#include "trig/angles.h"

namespace kansu::audio {
namespace {

using Picture = testing::ScriptPicture;
using testing::PictureAfter;

AudioGraph SoundAfter(const char* script, int sweepMs = kDefaultSweepMilliseconds) {
  const Picture p = PictureAfter(script);
  return ComputeAudioGraph(p.state, p.X, p.Y, {sweepMs});
}

struct ExpectedCue {
  CueKind kind;
  std::int64_t column;
  bool beyond;
};

struct SweepCase {
  const char* script;
  int sweepMs;
  std::int64_t rangeLeft;
  std::int64_t rangeRight;
  std::vector<ExpectedCue> cues;  // in time order
};

// Three sweeps of the cue table, and the cases that decide the extremes: the vertex inside the
// range, the maximum at an end beyond the drawing area (the label stands at the area's edge, the
// maximum is at 900), the range wholly beyond the area, and a centred range (both ends maximal).
const SweepCase kSweeps[] = {
    {"menu D1; move 300 10", 3000, 280, 450,
     {{CueKind::RangeLeft, 280, false},
      {CueKind::Vertex, 300, false},
      {CueKind::Minimum, 300, false},
      {CueKind::RangeRight, 450, false},
      {CueKind::Maximum, 450, false}}},
    {"menu D2; click 2; up 900 0; move 0 0", 2000, 0, 900,
     {{CueKind::RangeLeft, 0, true},
      {CueKind::Vertex, 365, false},
      {CueKind::RangeRight, 900, true},
      {CueKind::Maximum, 900, true}}},
    {"menu U3; up 165 0; move 729 599", 6500, 729, 929,
     {{CueKind::RangeLeft, 729, true},
      {CueKind::Maximum, 729, true},
      {CueKind::RangeRight, 929, true},
      {CueKind::Minimum, 929, true}}},
    {"menu D1; move 365 0; click 3", 3000, 280, 450,
     {{CueKind::RangeLeft, 280, false},
      {CueKind::Vertex, 365, false},
      {CueKind::Minimum, 365, false},
      {CueKind::RangeRight, 450, false}}},
    // The picture counts a vertex one column off the middle as centred and labels both ends; the
    // right end is the farther one, and only it is the maximum.
    {"menu D1; move 364 0", 3000, 280, 450,
     {{CueKind::RangeLeft, 280, false},
      {CueKind::Vertex, 364, false},
      {CueKind::Minimum, 364, false},
      {CueKind::RangeRight, 450, false},
      {CueKind::Maximum, 450, false}}},
    {"menu U2; up 280 0; move 450 0", 3000, 280, 450,
     {{CueKind::RangeLeft, 280, false},
      {CueKind::Minimum, 280, false},
      {CueKind::Vertex, 365, false},
      {CueKind::Maximum, 365, false},
      {CueKind::RangeRight, 450, false},
      {CueKind::Minimum, 450, false}}},
};

TEST(AudioGraphTest, QuadraticCuesStandAtTheirShareOfTheSweep) {
  for (const SweepCase& c : kSweeps) {
    SCOPED_TRACE(c.script);
    const AudioGraph g = SoundAfter(c.script, c.sweepMs);
    const std::int64_t sweep = std::int64_t{c.sweepMs} * kSampleRate / 1000;
    EXPECT_EQ(g.sweepStart, kLeadFrames);
    EXPECT_EQ(g.sweepFrames, sweep);
    EXPECT_EQ(g.Frames(), kLeadFrames + sweep + kTailFrames);
    ASSERT_EQ(g.cues.size(), c.cues.size()) << CueTable(g);
    for (std::size_t i = 0; i < c.cues.size(); ++i) {
      const Cue& cue = g.cues[i];
      const ExpectedCue& want = c.cues[i];
      EXPECT_EQ(CueName(cue.kind), CueName(want.kind)) << i;
      EXPECT_EQ(cue.at, static_cast<double>(want.column)) << i;
      EXPECT_EQ(cue.beyondPicture, want.beyond) << i;
      // The column's share of the range is the cue's share of the sweep (to the frame).
      const double share = static_cast<double>(want.column - c.rangeLeft) /
                           static_cast<double>(c.rangeRight - c.rangeLeft);
      const double frame = kLeadFrames + share * static_cast<double>(sweep - 1);
      EXPECT_NEAR(static_cast<double>(cue.frame), frame, 1.0) << i;
    }
  }
}

// Where the picture itself puts its labels inside the drawing area, the cue of that extreme
// stands at the same column (the vertex's flat, truncated top aside, where the cue takes the
// vertex column itself).
TEST(AudioGraphTest, ExtremeCuesAgreeWithThePicturesLabels) {
  const char* scripts[] = {"menu D1; move 300 10",  "menu D1; move 200 10", "menu U1; move 500 0",
                           "menu D2; up 100 0; move 250 0", "menu U3; move 500 0",
                           "menu D3; move 20 0", "menu D1; move 365 0", "menu U2; up 280 0; move 450 0"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    const Picture p = PictureAfter(script);
    const auto range = quadratic::RangeForMode(p.state.ViewMode, p.X, p.state.RangeParam);
    ASSERT_TRUE(range);
    NullCanvas probe;
    const quadratic::Extrema found = quadratic::TraceCurve(probe, *range, p.state.CurveA, p.state.VertexY);
    const quadratic::ExtremumLabelPoints labels =
        quadratic::PlaceExtremumLabels(p.state.ViewMode, p.state.ShowChoice, p.X, *range, found);
    const AudioGraph g = ComputeAudioGraph(p.state, p.X, p.Y, {});
    // The cues of points inside the drawing area, and the labels the picture shows there.
    auto check = [&](CueKind kind, const quadratic::LabelPoints& points) {
      std::vector<std::int64_t> columns;
      for (const Cue& c : g.cues)
        if (c.kind == kind && !c.beyondPicture) columns.push_back(static_cast<std::int64_t>(c.at));
      std::vector<std::int64_t> labelled;
      for (int i = 0; i < points.count; ++i) {
        const auto& point = points.points[i];
        if (point.x >= 0 && point.x < 730 && point.y >= 0 && point.y < 600) labelled.push_back(point.x);
      }
      ASSERT_EQ(columns.size(), labelled.size()) << CueTable(g);
      for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columns[i] == range->VertexX) {
          EXPECT_LE(std::llabs(labelled[i] - range->VertexX), 8);
        } else {
          EXPECT_EQ(columns[i], labelled[i]);
        }
      }
    };
    check(CueKind::Maximum, labels.maxima);
    check(CueKind::Minimum, labels.minima);
  }
}

struct TrigCase {
  const char* script;
  std::vector<std::pair<CueKind, double>> cues;  // in time order
};

TEST(AudioGraphTest, TrigonometricCuesAtZerosPeaksAndTheAngle) {
  using trig::kHalfPi, trig::kPi, trig::kThreeHalfPi, trig::kTwoPi;
  const TrigCase cases[] = {
      // The arc stops at the step 0.3 short of the pointer's angle; the marker stands there.
      {"menu S2; move 250 250",
       {{CueKind::Zero, 0}, {CueKind::Angle, 0.30000000000000004}, {CueKind::Maximum, kHalfPi},
        {CueKind::Zero, kPi}, {CueKind::Minimum, kThreeHalfPi}, {CueKind::Zero, kTwoPi}}},
      {"menu C1; click 2; move 20 300",
       {{CueKind::Maximum, 0}, {CueKind::Zero, kHalfPi}, {CueKind::Minimum, kPi},
        {CueKind::Angle, kPi}, {CueKind::Zero, kThreeHalfPi}, {CueKind::Maximum, kTwoPi}}},
      // The pointer straight above the centre: the tangent view holds the angle at pi/2 - 0.05.
      {"menu T1; click 2; move 100 100",
       {{CueKind::Zero, 0}, {CueKind::NoValue, trig::kPieceABound}, {CueKind::Angle, trig::kHoldAbove},
        {CueKind::Zero, kPi}, {CueKind::NoValue, trig::kPieceCBound}, {CueKind::Zero, kTwoPi}}},
  };
  for (const TrigCase& c : cases) {
    SCOPED_TRACE(c.script);
    const AudioGraph g = SoundAfter(c.script);
    ASSERT_EQ(g.cues.size(), c.cues.size()) << CueTable(g);
    for (std::size_t i = 0; i < c.cues.size(); ++i) {
      EXPECT_EQ(CueName(g.cues[i].kind), CueName(c.cues[i].first)) << i;
      EXPECT_EQ(g.cues[i].at, c.cues[i].second) << i;
      const double frame = kLeadFrames + c.cues[i].second / kTwoPi * static_cast<double>(g.sweepFrames - 1);
      EXPECT_NEAR(static_cast<double>(g.cues[i].frame), frame, 1.0) << i;
    }
  }
}

// The frequency of the sound between two times, from its zero crossings (the sweep's tone is a
// sine and its octave, 3 sin x + sin 2x, which crosses zero only where sin x does).
double HertzBetween(const AudioGraph& g, double fromMs, double toMs, int channel = 0) {
  const auto from = static_cast<std::int64_t>(fromMs * kSampleRate / 1000);
  const auto to = static_cast<std::int64_t>(toMs * kSampleRate / 1000);
  std::int64_t first = -1;
  std::int64_t last = -1;
  int crossings = 0;
  for (std::int64_t i = from + 1; i < to; ++i) {
    const int a = g.samples[2 * (i - 1) + channel];
    const int b = g.samples[2 * i + channel];
    if ((a < 0) != (b < 0)) {
      if (first < 0) first = i;
      last = i;
      ++crossings;
    }
  }
  if (crossings < 3) return 0;
  return (crossings - 1) / 2.0 / (static_cast<double>(last - first) / kSampleRate);
}

// The pitch follows the value: two octaves from 220 Hz over -1..1 for the sine. Measured where no
// cue sounds: at 600-800 ms the angle runs from 0.99 to 1.40 (sine 0.84 to 0.99), at 2000-2300 ms
// from 3.98 to 4.60 (sine -0.75 to -0.99).
TEST(AudioGraphTest, PitchFollowsTheValue) {
  const AudioGraph g = SoundAfter("menu S2; click 2; move 20 300");
  auto expected = [](double a) { return 220 * std::exp2(2 * (std::sin(a) + 1) / 2); };
  auto angleAt = [&](double ms) {
    return (ms * kSampleRate / 1000 - kLeadFrames) / static_cast<double>(g.sweepFrames - 1) * trig::kTwoPi;
  };
  struct Window {
    double from, to;
  };
  for (const Window w : {Window{600, 800}, Window{2000, 2300}}) {
    // The average frequency over the window, from the phase the sweep's frequencies add up to.
    double cycles = 0;
    const int steps = 1000;
    for (int i = 0; i < steps; ++i) {
      const double ms = w.from + (w.to - w.from) * (i + 0.5) / steps;
      cycles += expected(angleAt(ms)) * (w.to - w.from) / 1000 / steps;
    }
    const double want = cycles / ((w.to - w.from) / 1000);
    EXPECT_NEAR(HertzBetween(g, w.from, w.to), want, want * 0.03) << w.from;
  }
  // Quadratic: convex down, so the far end of the range is higher, the vertex the lowest.
  const AudioGraph q = SoundAfter("menu D1; move 300 10", 3000);
  // 300 ms after the vertex cue ends (near column 330), and just before the right end.
  EXPECT_LT(HertzBetween(q, 800, 1000), HertzBetween(q, 2700, 2950));
}

// Left to right: the range's left end sounds in the left speaker, its right end in the right.
TEST(AudioGraphTest, StereoFollowsTheColumn) {
  const AudioGraph g = SoundAfter("menu D3; move 0 0");  // the range 0..130: the left part
  const AudioGraph r = SoundAfter("menu D3; move 599 0");  // 599..729: the right part
  auto energy = [](const AudioGraph& a, int channel, double fromMs, double toMs) {
    double sum = 0;
    for (auto i = static_cast<std::int64_t>(fromMs * kSampleRate / 1000);
         i < static_cast<std::int64_t>(toMs * kSampleRate / 1000); ++i)
      sum += std::pow(a.samples[2 * i + channel], 2);
    return sum;
  };
  EXPECT_GT(energy(g, 0, 200, 3000), 10 * energy(g, 1, 200, 3000));
  EXPECT_GT(energy(r, 1, 200, 3000), 10 * energy(r, 0, 200, 3000));
}

// Near the tangent's asymptotes there is no tone that jumps from the top to the bottom: a hiss,
// whose zero crossings come at irregular intervals, unlike a tone's.
TEST(AudioGraphTest, TangentHasNoValueNearItsAsymptotes) {
  const AudioGraph g = SoundAfter("menu T1; click 2; move 20 300");
  auto irregularity = [&](double fromA, double toA) {
    const auto at = [&](double a) {
      return kLeadFrames + static_cast<std::int64_t>(a / trig::kTwoPi * static_cast<double>(g.sweepFrames - 1));
    };
    std::vector<double> gaps;
    std::int64_t previous = -1;
    for (std::int64_t i = at(fromA) + 1; i < at(toA); ++i) {
      if ((g.samples[2 * (i - 1)] < 0) != (g.samples[2 * i] < 0)) {
        if (previous >= 0) gaps.push_back(static_cast<double>(i - previous));
        previous = i;
      }
    }
    double mean = 0;
    for (double d : gaps) mean += d;
    mean /= static_cast<double>(gaps.size());
    double variance = 0;
    for (double d : gaps) variance += (d - mean) * (d - mean);
    return std::sqrt(variance / static_cast<double>(gaps.size())) / mean;
  };
  // Inside the gaps the view leaves (pi/2 - 0.1 .. pi/2 + 0.05 and the same at 3 pi/2), and
  // a tone elsewhere (0.5..0.7, and 5.0..5.2 rad).
  EXPECT_GT(irregularity(1.48, 1.61), 0.3);
  EXPECT_GT(irregularity(4.62, 4.75), 0.3);
  EXPECT_LT(irregularity(0.5, 0.7), 0.1);
  EXPECT_LT(irregularity(5.0, 5.2), 0.1);
}

// Any pointer position gives a defined sound of the same length with its cues inside the clip;
// before any view there is nothing to hear.
TEST(AudioGraphTest, ExtremePositionsAndNoView) {
  EXPECT_TRUE(SoundAfter("").samples.empty());
  EXPECT_TRUE(SoundAfter("").cues.empty());
  for (const char* view : {"D1", "U1", "D2", "U2", "D3", "U3", "S2", "C1", "T1"}) {
    for (int x : {INT_MIN, -1, 0, 365, 729, INT_MAX}) {
      for (int y : {INT_MIN, 300, INT_MAX}) {
        Picture p = PictureAfter((std::string("menu ") + view + "; up " + std::to_string(x) + " " +
                           std::to_string(y))
                              .c_str());
        const AudioGraph g = ComputeAudioGraph(p.state, x, y, {kMinSweepMilliseconds});
        const int sweep = kSampleRate / 2;
        ASSERT_EQ(g.Frames(), kLeadFrames + sweep + kTailFrames) << view << x;
        for (const Cue& c : g.cues) {
          EXPECT_GE(c.frame, kLeadFrames);
          EXPECT_LT(c.frame, kLeadFrames + sweep);
        }
        const AudioGraph tone = ComputePointerTone(p.state, x, y);
        EXPECT_EQ(tone.Frames(), kSampleRate / 5);
      }
    }
  }
}

TEST(AudioGraphTest, WavFileHeader) {
  const AudioGraph g = SoundAfter("menu D1", 500);
  const std::string wav = WavFile(g);
  const std::size_t data = g.samples.size() * 2;
  ASSERT_EQ(wav.size(), 44 + data);
  auto u32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v * 256 + static_cast<unsigned char>(wav[at + i]);
    return v;
  };
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(u32(4), 36 + data);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u32(20), 1u | (2u << 16));  // PCM, two channels
  EXPECT_EQ(u32(24), 22050u);
  EXPECT_EQ(u32(28), 22050u * 4);
  EXPECT_EQ(u32(32), 4u | (16u << 16));  // four bytes a frame, 16 bits a sample
  EXPECT_EQ(wav.substr(36, 4), "data");
  EXPECT_EQ(u32(40), data);
  EXPECT_EQ(static_cast<unsigned char>(wav[44]) | static_cast<unsigned char>(wav[45]) << 8,
            static_cast<std::uint16_t>(g.samples[0]));
}

}  // namespace
}  // namespace kansu::audio
