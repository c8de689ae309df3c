/*
 * Plays a clip of 16-bit samples through the default audio output. Each Play stops the previous
 * sound, keeps the clip in last_, copies its samples into a QBuffer and has a QAudioSink read from
 * it. When no usable output exists, this is reported once on standard error and nothing plays.
 */
#include "app/window/sound_player.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QByteArray>
#include <QMediaDevices>

#include <cstdio>
#include <cstring>

namespace kansu {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {
  // This is checked once at construction; Play checks the device again against the format it
  // needs.
  hasOutput_ = !QMediaDevices::defaultAudioOutput().isNull();
}

SoundPlayer::~SoundPlayer() { Stop(); }

void SoundPlayer::Stop() {
  if (sink_) {
    sink_->stop();
    // Deleted through the event loop, and the pointers are cleared, so calling Stop twice or from
    // the destructor does nothing more.
    sink_->deleteLater();
    sink_ = nullptr;
  }
  if (buffer_) {
    buffer_->deleteLater();
    buffer_ = nullptr;
  }
}

void SoundPlayer::Play(const audio::AudioGraph& clip) {
  Stop();
  // The clip is kept even when nothing is heard: it is empty or there is no output.
  last_ = clip;
  if (clip.samples.empty()) return;
  if (!hasOutput_) {
    // One flag covers both failures, so a player prints at most one such line.
    if (!toldNoOutput_) {
      std::fputs("kansu: no sound output: the picture's sound is not heard on this machine\n",
                 stderr);
      toldNoOutput_ = true;
    }
    return;
  }
  QAudioFormat format;
  format.setSampleRate(audio::kSampleRate);
  format.setChannelCount(audio::kChannels);
  format.setSampleFormat(QAudioFormat::Int16);
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull() || !device.isFormatSupported(format)) {
    if (!toldNoOutput_) {
      std::fputs("kansu: no sound output that plays 16-bit stereo at 22050 Hz: the picture's "
                 "sound is not heard on this machine\n",
                 stderr);
      toldNoOutput_ = true;
    }
    return;
  }
  // The samples are little-endian 16-bit values in memory on every machine Qt plays them on.
  QByteArray bytes(static_cast<qsizetype>(clip.samples.size() * sizeof(std::int16_t)), Qt::Uninitialized);
  std::memcpy(bytes.data(), clip.samples.data(), static_cast<std::size_t>(bytes.size()));
  buffer_ = new QBuffer(this);
  buffer_->setData(bytes);
  buffer_->open(QIODevice::ReadOnly);
  sink_ = new QAudioSink(device, format, this);
  sink_->start(buffer_);
  // Counts only clips handed to a sink.
  ++clipsPlayed_;
}

}  // namespace kansu
