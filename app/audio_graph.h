#pragma once

// The sound of the picture: what DrawView(state, X, Y) draws, as a short piece of audio that a
// student who cannot see the picture can hear, computed by the core so that every front end
// plays the same samples and `kansu-render --wav` writes them.
//
// Format: 22050 frames a second, two channels (left, right), signed 16-bit samples. Every sample
// is made with integer arithmetic and the basic double operations (+ - * /), which IEEE 754
// rounds the same way on every target; no function of the C library (sin, exp, pow) is called,
// so the native and the WebAssembly builds give the same bytes.
//
// Quadratic views: a sweep across the range from its left end to its right end, the pitch
// following the curve's height (two octaves, 220 to 880 Hz, over the drawing area's height; the
// scale widens to take in a curve that leaves the area, so the sweep's highest point is always
// the highest note), the sound moving from the left speaker to the right as the column does
// (columns beyond the area stay at the side they lie on). Short cues, each its own sound, mark
// the range's ends, the vertex (when the range holds it) and the points where the function takes
// its maximum and its minimum on the range, by exact integer comparison over the whole range,
// also beyond the drawing area; the cues of the choice shown only (both, the maximum only, the
// minimum only). A cue whose point lies beyond the drawing area sounds twice, the second time
// softer, like an echo from far away.
//
// Trigonometric views: the function over one turn, angle 0 to 2 pi (the views' pi, 3.141592),
// pitch following the value (-1 to 1 for sine and cosine, -4 to 4 for tangent, held at the top
// and bottom note beyond), from left to right. Cues at the zeros, the peaks (maximum and
// minimum) and the angle the picture shows (the tangent view's held angle near the vertical).
// Where the tangent view draws no curve around its asymptotes (pi/2 - 0.1 to pi/2 + 0.05, and
// 3 pi/2 - 0.1 to 3 pi/2 + 0.05) a soft hiss replaces the tone: there is no value to hear.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/view_state.h"

namespace kansu::audio {

inline constexpr int kSampleRate = 22050;
inline constexpr int kChannels = 2;

// The sweep's length in milliseconds: the default, and the shortest and longest allowed (the
// sweep's speed is the range, or the turn, divided by it).
inline constexpr int kDefaultSweepMilliseconds = 3000;
inline constexpr int kMinSweepMilliseconds = 500;
inline constexpr int kMaxSweepMilliseconds = 30000;

// Silence before the sweep starts and after it ends (the last cue's sound and echo fit in it).
inline constexpr int kLeadFrames = kSampleRate / 10;    // 100 ms
inline constexpr int kTailFrames = kSampleRate * 4 / 10;  // 400 ms

struct SoundOptions {
  // Clamped to kMinSweepMilliseconds..kMaxSweepMilliseconds.
  int sweepMilliseconds = kDefaultSweepMilliseconds;
};

enum class CueKind {
  RangeLeft,   // the range's left end (the sweep's start)
  RangeRight,  // the range's right end (the sweep's end)
  Vertex,
  Maximum,
  Minimum,
  Zero,     // the function's value is 0
  Angle,    // the angle the picture shows
  NoValue,  // the tangent has no value from here to the next piece of its curve
};

// The cue's name as the cue table writes it ("range-left", "vertex", "no-value", ...).
std::string_view CueName(CueKind kind);

struct Cue {
  CueKind kind = CueKind::Vertex;
  // The frame (from the clip's first frame) at which the cue starts sounding.
  std::int64_t frame = 0;
  // Where it is: the column (quadratic views) or the angle in radians (trigonometric views).
  double at = 0;
  // The point lies beyond the drawing area (the cue has its echo).
  bool beyondPicture = false;
};

struct AudioGraph {
  // Interleaved frames: left, right, left, right, ...
  std::vector<std::int16_t> samples;
  // The first frame of the sweep and how many frames it lasts (0 and 0 when nothing sounds).
  std::int64_t sweepStart = 0;
  std::int64_t sweepFrames = 0;
  // In time order (equal times in the order of CueKind).
  std::vector<Cue> cues;
  // The cues' places are angles (a trigonometric view), not columns.
  bool angles = false;

  std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size()) / kChannels; }
};

// The sound of the picture DrawView(state, X, Y) draws (any int X, Y). Before any view
// (ViewMode 0) it is empty: no samples, no cues.
AudioGraph ComputeAudioGraph(const ViewState& state, int X, int Y, const SoundOptions& options);

// A short tone (a fifth of a second, faded in and out) for the value under the pointer: the
// curve's height at the pointer's column, or the function's value at the picture's angle, at the
// sweep's pitch for it and from the pointer's side; a hiss where the tangent has no value.
// Played at each pointer movement, one after the other, it follows the pointer. Empty before
// any view.
AudioGraph ComputePointerTone(const ViewState& state, int X, int Y);

// The cue table: one line per cue, "MILLISECONDS KIND AT" plus " beyond" for a point beyond the
// drawing area, the time from the clip's start to one decimal, AT a column or an angle in
// radians to four decimals.
std::string CueTable(const AudioGraph& graph);

// The clip as a WAV file: RIFF, PCM, 16 bits, 22050 Hz, two channels.
std::string WavFile(const AudioGraph& graph);

}  // namespace kansu::audio
