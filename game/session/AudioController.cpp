/*
 * Waits START_DELAY after entering the tree, then starts the ambience and runs the music from a
 * single timer. Each timeout reaches onChangeTimer, which fades out the filled slot, may start a
 * drawn track in the other, and restarts the timer for that track's length or for SILENCE.
 * onPauseMusic empties both slots and restarts the same timer, so the next timeout draws afresh.
 * Leaving the tree stops the sounds and the timer, and entering again begins anew.
 */
#include "game/session/AudioController.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/audio/ReverbEffect.h"
#include "engine/core/CanvasItem.h"
#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/content/ProcGen.h"
#include "game/session/Globals.h"

namespace game {

AudioController::AudioController(Deps deps) : engine::Node("AudioController"), m_deps(std::move(deps)) {
  m_timer = makeChild<engine::Timer>("MusicTimer");
  m_timer->onTimeout.connect(this, [this] { onChangeTimer(); });
}

void AudioController::enterTree() {
  m_startIn = START_DELAY;
  m_started = false;
}

void AudioController::exitTree() {
  // Pairs with the connect in start; without it, entering the tree again would connect the handler
  // a second time.
  m_deps.globals.onPauseMusic.disconnectOwner(this);
  m_timer->stop();
  m_ambience = m_deps.audio.stopLoop(m_ambience, {}, LEAVE_FADE);
  m_music1 = m_deps.audio.stopLoop(m_music1, {}, LEAVE_FADE);
  m_music2 = m_deps.audio.stopLoop(m_music2, {}, LEAVE_FADE);
  m_currentTrack = -1;
  m_reverb = nullptr;
  m_started = false;
  // A negative value keeps process idle until enterTree sets the delay again.
  m_startIn = -1;
}

void AudioController::process(double delta) {
  if (m_started || m_startIn < 0) return;
  m_startIn -= delta;
  // The tolerance absorbs rounding left by repeated subtraction, which could otherwise delay the
  // start by a frame.
  if (m_startIn <= 1e-9) start();
}

void AudioController::start() {
  m_started = true;
  m_startIn = -1;
  m_deps.globals.onPauseMusic.connect(this, [this](double s) { onPauseMusic(s); });
  if (!m_deps.audio.isLoopPlaying(m_ambience))
    m_ambience = m_deps.audio.playSoundLoop(findSound("cave_ambience"), {}, std::nullopt, "Atmos", AMBIENCE_FADE_IN);
  m_timer->start(inMenu ? MENU_FIRST_CHANGE : GAME_FIRST_CHANGE);
  engine::AudioEffect* first = m_deps.busEffect ? m_deps.busEffect("Sounds", 0) : nullptr;
  m_reverb = dynamic_cast<engine::ReverbEffect*>(first);
}

void AudioController::physicsProcess(double) {
  // The local player feeds its depth itself; until a game has one, the camera stands in.
  if (!m_started || inMenu || m_deps.globals.localPlayer.valid()) return;
  bool found = false;
  double depth = depthSource(found);
  if (found) updateReverb(depth);
}

double AudioController::depthSource(bool& found) const {
  found = false;
  if (!parent()) return 0;
  if (auto* cam = dynamic_cast<engine::Node2D*>(parent()->findChild("GameCamera"))) {
    found = true;
    return cam->globalPosition().y;
  }
  return 0;
}

float AudioController::reverbWet(double depth) {
  if (!std::isfinite(depth)) depth = 0;
  // The first ramp is full at depth 600 (0.3), the second at 4000 (0.2). Depth 1000 gives 0.3 +
  // 0.05 = 0.35; negative depths give 0.
  return float(std::clamp(depth * 0.0005, 0.0, 0.3) + std::clamp(depth * 0.00005, 0.0, 0.2));
}

float AudioController::reverbRoomSize(double depth) {
  if (!std::isfinite(depth)) depth = 0;
  // Depth 2000 gives 0.2, and the limit of 0.6 is reached at 10000.
  return float(std::clamp(depth * 0.00005 + 0.1, 0.1, 0.6));
}

void AudioController::updateReverb(double depth) {
  if (!m_started || !m_reverb) return;
  m_reverb->setWet(reverbWet(depth));
  m_reverb->setRoomSize(reverbRoomSize(depth));
}

void AudioController::onPauseMusic(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) {
    engine::Log::warn("Music pause of a bad time (" + std::to_string(seconds) + " s) replaced by 10 s");
    seconds = SILENCE;
  }
  m_music1 = m_deps.audio.stopLoop(m_music1, {}, PAUSE_FADE);
  m_music2 = m_deps.audio.stopLoop(m_music2, {}, PAUSE_FADE);
  // Timer::start reads a time of 0 as "the wait time"; the smallest step changes next frame.
  m_timer->start(std::max(seconds, 1e-6));
}

double AudioController::changeTimeLeft() const { return m_timer->timeLeft(); }

void AudioController::onChangeTimer() {
  m_timer->stop();
  LoopHandle started;
  int track = -1;
  // stopLoop returns an empty handle, so a slot tests false once its track is told to fade. After
  // a silent draw both slots are empty and the next track goes into the first.
  if (!m_music1) {
    m_music2 = m_deps.audio.stopLoop(m_music2, {}, FADE_OUT);
    m_music1 = started = startDrawnTrack(track);
  } else {
    m_music1 = m_deps.audio.stopLoop(m_music1, {}, FADE_OUT);
    if (!m_music2) m_music2 = started = startDrawnTrack(track);
  }
  double wait = SILENCE;
  if (started) {
    m_currentTrack = track;
    // The wait is one pass of the track. Because it plays as a loop, it keeps sounding through its
    // fade-out after the timeout.
    double length = m_deps.audio.loopLength(started);
    // A track of unknown length would otherwise change every frame.
    if (std::isfinite(length) && length > 0) wait = length;
  }
  m_timer->start(wait);
}

int AudioController::drawTrack() {
  uint64_t seed = m_deps.clock ? m_deps.clock()
                               : uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  return ProcGen::getRandomRange(int64_t(seed), 0, 9);
}

LoopHandle AudioController::startDrawnTrack(int& track) {
  track = -1;
  std::string name;
  if (inMenu) {
    track = 0;
    name = "menu";
  } else {
    int draw = drawTrack();
    // Draws from GAME_TRACKS up mean silence; a draw of 2 plays "game_3".
    if (draw >= GAME_TRACKS) return {};
    track = draw + 1;
    name = "game_" + std::to_string(track);
  }
  LoopHandle h = m_deps.audio.playSoundLoop(findSound(name), {}, std::nullopt, "Music", FADE_IN);
  if (!h) track = -1;
  return h;
}

const Record* AudioController::findSound(std::string_view name) const {
  if (!m_deps.globals.services.findData) return nullptr;
  return m_deps.globals.services.findData("Sound", name);
}

}  // namespace game
