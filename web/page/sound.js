// The sound of the picture: the module's samples (a sweep across the range, or the function over
// one turn, with cues at the range's ends, the vertex, the maximum and the minimum, the zeros, the
// peaks and the angle) played by Web Audio, nothing fetched. Off until the user turns it on (the
// key O or the bar's button); the choice is remembered (setting "sound"). While it is on, the
// sound plays when a view opens and when the pointer has rested after a movement; with the
// following tone (the key T) a short tone of the value under the pointer sounds at every
// movement. The keys "," and "." make the sweep shorter and longer.
// Owns: SOUND_SWEEPS, soundOn, soundToneOn, soundSweep, toggleSound, toggleSoundTone,
// playPictureSound, soundRedrawn, soundViewOpened, the sound's button and keys, window.kansuSound.
// Uses: form (wasm, image1, failureDialog, afterRest), failures (guarded), keeping (showStatus),
// describing (pointerRestMs), menus (menuOpen), help (HELP_SECTIONS, barDialogOpen), bar
// (barTools, barButtons), settings (readSetting, writeSetting, onSetting, where there are).

var SOUND_RATE = 22050;
var SOUND_SWEEPS = [1000, 1500, 2000, 3000, 5000, 8000, 12000]; // milliseconds
var SOUND_DEFAULT_SWEEP = 3000;

// The settings of the page where they are; the browser's storage otherwise (a page opened from a
// file in a browser that keeps nothing still works, the choice lasting until it is closed).
function soundSetting(name) {
  if (typeof readSetting === "function" && name === "sound") return readSetting(name);
  try {
    return window.localStorage.getItem("kansu." + name);
  } catch (e) {
    return null;
  }
}

function keepSoundSetting(name, value) {
  if (typeof writeSetting === "function" && name === "sound") {
    writeSetting(name, value);
    return;
  }
  try {
    if (value === null) window.localStorage.removeItem("kansu." + name);
    else window.localStorage.setItem("kansu." + name, value);
  } catch (e) {
    // Nothing kept: the choice holds while the page is open.
  }
}

var soundOn = soundSetting("sound") === "on";
var soundToneOn = soundSetting("sound-tone") === "on";
var soundSweep = SOUND_SWEEPS.indexOf(Number(soundSetting("sound-sweep"))) >= 0
  ? Number(soundSetting("sound-sweep")) : SOUND_DEFAULT_SWEEP;
var soundContext = null;
var soundPlaying = null; // the source now sounding
var soundLast = null; // the samples last played (Int16Array, interleaved), for the tests
var soundLastTone = null; // the last following tone played
var soundRest = afterRest(function () { return pointerRestMs; }, function () { playPictureSound(false); });

function audioContext() {
  if (soundContext) return soundContext;
  var Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return null;
  try {
    soundContext = new Context();
  } catch (e) {
    soundContext = null;
  }
  return soundContext;
}

function stopSound() {
  if (!soundPlaying) return;
  try {
    soundPlaying.stop();
  } catch (e) {
    // already ended
  }
  soundPlaying = null;
}

// The module's samples of the picture on the screen (the sweep, or with `tone` the tone of the
// value under the pointer), copied out of its memory: an Int16Array of interleaved frames, or
// null when there is no picture.
function pictureSamples(tone) {
  if (!wasm) return null;
  var samples = null;
  guarded(function () {
    var info = wasm._kansu_picture_sound(soundSweep, tone ? 1 : 0);
    if (!info) return;
    var values = new Int32Array(wasm.HEAPU8.buffer, info, 2);
    var frames = values[0];
    samples = new Int16Array(new Int16Array(wasm.HEAPU8.buffer, values[1], frames * 2));
    wasm._kansu_release_sound();
  });
  return samples;
}

// Plays the picture's sound now (stopping what sounds), when the sound is on.
function playPictureSound(tone) {
  if (!soundOn || (tone && !soundToneOn)) return;
  var samples = pictureSamples(tone);
  if (!samples || samples.length === 0) return;
  var context = audioContext();
  if (!context) {
    showStatus("このブラウザーでは音を鳴らせません。");
    return;
  }
  if (context.state === "suspended" && typeof context.resume === "function") {
    context.resume().then(null, function () {});
  }
  var frames = samples.length / 2;
  var buffer = context.createBuffer(2, frames, SOUND_RATE);
  var left = buffer.getChannelData(0);
  var right = buffer.getChannelData(1);
  for (var i = 0; i < frames; ++i) {
    left[i] = samples[2 * i] / 32768;
    right[i] = samples[2 * i + 1] / 32768;
  }
  stopSound();
  var source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(context.destination);
  source.onended = function () { if (soundPlaying === source) soundPlaying = null; };
  source.start();
  soundPlaying = source;
  soundLast = { samples: samples, buffer: buffer, tone: tone };
  if (tone) soundLastTone = soundLast;
}

function showSoundState() {
  soundButton.textContent = soundOn ? "音を止める" : "音を出す";
  soundButton.setAttribute("aria-pressed", soundOn ? "true" : "false");
}

function setSound(on) {
  soundOn = on;
  if (!on) {
    stopSound();
    soundRest.cancel();
  }
  showSoundState();
}

function toggleSound() {
  setSound(!soundOn);
  keepSoundSetting("sound", soundOn ? "on" : null);
  showStatus(soundOn ? "音を出します。止まったときに、絵の音が鳴ります（O で止める）。" : "音を止めました。");
  if (soundOn) playPictureSound(false);
}

function toggleSoundTone() {
  soundToneOn = !soundToneOn;
  keepSoundSetting("sound-tone", soundToneOn ? "on" : null);
  showStatus(soundToneOn ? "動かしている間、その位置の値の音を鳴らします。" : "動かしている間の音をやめました。");
}

function changeSweep(step) {
  var at = SOUND_SWEEPS.indexOf(soundSweep) + step;
  at = Math.max(0, Math.min(SOUND_SWEEPS.length - 1, at));
  soundSweep = SOUND_SWEEPS[at];
  keepSoundSetting("sound-sweep", soundSweep === SOUND_DEFAULT_SWEEP ? null : String(soundSweep));
  showStatus("音の長さ " + soundSweep / 1000 + " 秒");
  playPictureSound(false);
}

// A redraw: the following tone sounds as soon as the module's handler has returned (this is
// called from inside it, and the tone is the module's too), the picture's sound when the pointer
// rests.
var soundTonePending = false;
function soundRedrawn() {
  if (!soundOn) return;
  if (soundToneOn && !soundTonePending) {
    soundTonePending = true;
    Promise.resolve().then(function () {
      soundTonePending = false;
      playPictureSound(true);
    });
  }
  soundRest.restart();
}

// A view opened: its sound plays at once.
function soundViewOpened() {
  if (!soundOn) return;
  soundRest.cancel();
  playPictureSound(false);
}

// The button, in the bar before its help.
var soundButton = document.createElement("button");
soundButton.type = "button";
soundButton.id = "bar-sound";
soundButton.className = "bar-button";
soundButton.title = "絵を音で聞く（O）";
soundButton.addEventListener("click", function () {
  if (!wasm) return;
  closeFoldedBar(false);
  toggleSound();
});
(function () {
  var help = document.getElementById("bar-help");
  barTools.insertBefore(soundButton, help);
  var at = barButtons.indexOf(help);
  barButtons.splice(at < 0 ? barButtons.length : at, 0, soundButton);
})();
showSoundState();

if (typeof onSetting === "function") {
  onSetting("sound", function (value) { setSound(value === "on"); });
}

HELP_SECTIONS.push({ title: "音", rows: [
  ["O、音を出す", "絵を音で聞きます。範囲を左端から右端へ（三角関数は 1 回転を）音の高さで表し、端・頂点・最大値・最小値（三角関数では 0 になる所、山と谷、角度の位置）で短い合図が鳴ります。もう一度押すと止まります。"],
  ["T", "音を出しているとき、動かしている間その位置の値を音の高さで鳴らします。もう一度押すとやめます。"],
  [", と .", "音を短く（速く）、長く（ゆっくり）します。"],
  ["合図", "端はコツ、頂点はピッピッ、最大値は上がる音、最小値は下がる音、0 はチッ、角度は鐘の音です。図の外の点の合図はこだまのように 2 回鳴ります。正接の漸近線の近くの「ザー」は値がないことを表します。"] ] });

document.addEventListener("keydown", function (event) {
  if (!wasm || failureDialog.open || barDialogOpen() || menuOpen()) return;
  if (event.ctrlKey || event.metaKey || event.altKey) return;
  var target = event.target;
  // Letters typed into a text field are the field's (the choice buttons are inputs too: not those).
  var typing = target && ((target.tagName === "INPUT" && !/^(radio|checkbox|button)$/.test(target.type)) ||
    target.tagName === "TEXTAREA" || target.isContentEditable);
  if (typing) return;
  if (event.key === "o" || event.key === "O") {
    event.preventDefault();
    toggleSound();
  } else if ((event.key === "t" || event.key === "T") && soundOn) {
    event.preventDefault();
    toggleSoundTone();
  } else if ((event.key === "," || event.key === ".") && soundOn) {
    event.preventDefault();
    changeSweep(event.key === "," ? -1 : 1);
  }
});

// What the browser tests read: the samples last played and the last following tone, as played
// (read back from the buffers handed to Web Audio).
function playedSamples(played) {
  if (!played) return null;
  var left = played.buffer.getChannelData(0);
  var right = played.buffer.getChannelData(1);
  var out = new Array(left.length * 2);
  for (var i = 0; i < left.length; ++i) {
    out[2 * i] = Math.round(left[i] * 32768);
    out[2 * i + 1] = Math.round(right[i] * 32768);
  }
  return { samples: out, tone: played.tone, rate: played.buffer.sampleRate };
}

window.kansuSound = {
  lastPlayed: function () { return playedSamples(soundLast); },
  lastTone: function () { return playedSamples(soundLastTone); },
  on: function () { return soundOn; },
  sweep: function () { return soundSweep; },
};
