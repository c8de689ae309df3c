#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "app/audio_graph.h"

class QAudioSink;
class QBuffer;

namespace kansu {

// Plays the core's samples (audio::AudioGraph: 16-bit stereo at 22050 Hz) on the system's default
// audio output through Qt Multimedia. One clip sounds at a time: a new one stops the last.
//
// A machine without an audio output (a server, CI, Xvfb without a sound server) is no failure:
// Play does nothing, and the first time it is asked to play it says once, on standard error,
// that there is no sound output. Nothing here blocks waiting for a device.
class SoundPlayer : public QObject {
  Q_OBJECT

 public:
  explicit SoundPlayer(QObject* parent = nullptr);
  ~SoundPlayer() override;

  // Stops what sounds and plays `clip` (an empty clip only stops).
  void Play(const audio::AudioGraph& clip);
  void Stop();

  // Whether an output device was found when the player was made.
  bool HasOutput() const { return hasOutput_; }
  // How many clips were handed to the device (for the tests: with no device, none).
  int ClipsPlayed() const { return clipsPlayed_; }
  // The samples of the last clip handed to Play, whether or not a device played them.
  const audio::AudioGraph& LastClip() const { return last_; }

 private:
  bool hasOutput_ = false;
  bool toldNoOutput_ = false;
  int clipsPlayed_ = 0;
  audio::AudioGraph last_;
  QAudioSink* sink_ = nullptr;
  QBuffer* buffer_ = nullptr;
};

}  // namespace kansu
