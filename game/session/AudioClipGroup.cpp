/*
 * Turns requests for one-shots and loops into backend voices, with gain and pan worked out from
 * bus levels, listener distance and the room left in the output budget. m_loops keeps what is
 * needed to work a loop out again, while m_voices keeps the gain and peak of started voices for
 * the budget sum. A one-shot gets its gain once, at the start; refreshLoops recomputes the loops
 * on each update and after a bus change. Placed sounds are neither faded nor panned until a
 * listener is set.
 */
#include "game/session/AudioClipGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/CanvasItem.h"
#include "game/content/SoundData.h"

namespace game {

using engine::Vec2;

AudioClipGroup::AudioClipGroup(engine::AudioBackend& backend) : m_backend(backend) {
  for (const char* b : {"Master", "Music", "Sounds", "Atmos", "Stereo_0"}) m_buses[b] = Bus{};
}

float AudioClipGroup::busHeadroomDb(std::string_view bus) {
  // Music and ambience are always on and dense, so they sit well down and leave the budget
  // to what happens; blasts are the loudest recordings.
  if (bus == "Music") return -10;
  if (bus == "Atmos") return -6;
  if (bus == "Stereo_0") return -4;
  if (bus == "Sounds") return -3;
  // "Master" and buses not named above get no trim.
  return 0;
}

float AudioClipGroup::gainFor(std::string_view bus, float db, std::optional<Vec2> at, float reach) const {
  if (busMuted(bus) || (bus != "Master" && busMuted("Master"))) return 0;
  // The master volume is left out when the bus is "Master" itself, or it would count twice. A 0 dB
  // record on "Sounds" with both buses at 0 dB totals -3 dB, a gain of about 0.71; placed 150
  // pixels away with the default range of 600 it keeps 0.75 of that, about 0.53.
  float total = db + busVolumeDb(bus) + (bus != "Master" ? busVolumeDb("Master") : 0) + busHeadroomDb(bus);
  float gain = std::pow(10.0f, total / 20.0f);
  if (at && m_listener) {
    float range = reach > 0 ? reach : HEARING_DISTANCE;
    float d = std::hypot(at->x - m_listener->x, at->y - m_listener->y);
    gain *= std::clamp(1.0f - d / range, 0.0f, 1.0f);
  }
  // Clamped after the distance fade, so a total of +6 dB (gain about 2) stays near full level out
  // to half the range.
  return std::clamp(gain, 0.0f, 1.0f);
}

float AudioClipGroup::panFor(std::optional<Vec2> at) const {
  if (!at || !m_listener) return 0;
  // Only the horizontal offset counts. In a view 640 wide, a sound 320 to the right pans 0.7, and
  // from about 457 on it pans fully.
  return std::clamp((at->x - m_listener->x) / m_panHalfWidth * PAN_AT_EDGE, -1.0f, 1.0f);
}

void AudioClipGroup::setView(const engine::Rect2& view) {
  // Written as negated tests so that NaN is refused too. A zero width would make panFor divide by
  // zero; a refused view leaves the previous listener in place.
  if (!(view.size.x > 0) || !(view.size.y > 0)) return;
  m_listener = view.position + view.size * 0.5f;
  m_panHalfWidth = view.size.x * 0.5f;
}

float AudioClipGroup::outputLevel() {
  float sum = 0;
  for (auto it = m_voices.begin(); it != m_voices.end();) {
    // Apart from reset, finished voices leave m_voices only here. stopLoop keeps the entry, so a
    // voice that is fading out still uses budget for as long as the backend reports it as playing.
    if (!m_backend.isPlaying(it->first)) {
      it = m_voices.erase(it);
      continue;
    }
    sum += it->second.gain * it->second.peak;
    ++it;
  }
  return sum;
}

float AudioClipGroup::fitBudget(float gain, float peak, engine::VoiceId except) {
  // A peak of zero adds nothing to the sum and would be a divisor below.
  if (!(peak > 0)) return gain;
  float others = outputLevel();
  // A loop being refitted must not compete with its own old level. The lookup comes after
  // outputLevel because that call may erase the entry. New voices pass 0, an id that is never
  // stored.
  if (auto it = m_voices.find(except); it != m_voices.end()) others -= it->second.gain * it->second.peak;
  const float room = std::max(0.0f, OUTPUT_BUDGET - others);
  // With others at 0.6 the room is 0.29; a gain of 0.8 on a peak of 0.5 would add 0.4, so the gain
  // drops to 0.58.
  return gain * peak > room ? room / peak : gain;
}

void AudioClipGroup::playSound(const Record* sound, std::optional<Vec2> location, std::string_view bus, float volume,
                               float pitch) {
  auto* s = dynamic_cast<const SoundData*>(sound);
  if (!s || s->file_path.empty()) return;
  std::string busName(bus.empty() ? std::string_view(s->bus.empty() ? DEFAULT_BUS : s->bus) : bus);
  float gain = gainFor(busName, s->volume + volume, location, 0);
  // A muted or out-of-range one-shot is dropped for good: unmuting or moving closer later does not
  // bring it back.
  if (gain <= 0) return;
  const float peak = m_backend.peak(s->file_path);
  gain = fitBudget(gain, peak, 0);
  // No room left at all: the voice would be inaudible under what already plays.
  if (gain <= MIN_AUDIBLE_GAIN) return;
  engine::VoiceParams p;
  p.file = s->file_path;
  p.gain = gain;
  p.speed = std::clamp(s->pitch + pitch, 0.05f, 8.0f);
  p.pan = panFor(location);
  p.bus = busName;
  if (engine::VoiceId v = m_backend.play(p)) m_voices[v] = Voice{peak, gain};
}

LoopHandle AudioClipGroup::startLoop(Loop loop, float speed, double fadeIn) {
  // Noted already here, so that an owner leaving the tree before the first update still ends its
  // loop.
  if (const engine::Node* o = loop.owner.get()) loop.ownerSeenInTree = o->isInsideTree();
  engine::VoiceParams p;
  p.file = loop.file;
  p.loop = true;
  p.fadeIn = fadeIn;
  p.speed = speed;
  p.bus = loop.bus;
  auto at = positionOf(loop);
  loop.peak = m_backend.peak(loop.file);
  // Unlike a one-shot, a loop starts even at gain 0, since refreshLoops can raise it once the
  // listener comes near or the bus is unmuted.
  p.gain = fitBudget(gainFor(loop.bus, loop.db, at, loop.reach), loop.peak, 0);
  p.pan = panFor(at);
  loop.voice = m_backend.play(p);
  if (!loop.voice) return {};
  m_voices[loop.voice] = Voice{loop.peak, p.gain};
  uint32_t id = m_nextLoop++;
  m_loops[id] = std::move(loop);
  return LoopHandle{id};
}

LoopHandle AudioClipGroup::playSoundLoop(const Record* sound, engine::Ref<engine::Node> owner,
                                         std::optional<Vec2> location, std::string_view bus, double fadeIn,
                                         float volume, float factor, float reach) {
  auto* s = dynamic_cast<const SoundData*>(sound);
  if (!s || s->file_path.empty()) return {};
  Loop l;
  l.hasOwner = !(owner == static_cast<engine::Node*>(nullptr));  // a dead owner still counts: its loop ends at once
  l.owner = owner;
  l.location = location;
  l.bus = std::string(bus.empty() ? std::string_view(s->bus.empty() ? DEFAULT_BUS : s->bus) : bus);
  l.file = s->file_path;
  l.db = s->volume + volume;
  l.reach = reach;
  // The factor multiplies the record's pitch, where playSound adds its argument: pitch 1.2 with
  // factor 0.5 plays at 0.6.
  return startLoop(std::move(l), std::clamp(s->pitch * factor, 0.05f, 8.0f), fadeIn);
}

LoopHandle AudioClipGroup::playLoop(const std::string& streamPath, engine::Ref<engine::Node> owner,
                                    std::optional<Vec2> location, std::string_view bus, double fadeIn) {
  if (streamPath.empty()) return {};
  Loop l;
  l.hasOwner = !(owner == static_cast<engine::Node*>(nullptr));  // a dead owner still counts: its loop ends at once
  l.owner = owner;
  l.location = location;
  l.bus = std::string(bus.empty() ? DEFAULT_BUS : bus);
  l.file = streamPath;
  return startLoop(std::move(l), 1, fadeIn);
}

LoopHandle AudioClipGroup::stopLoop(LoopHandle handle, engine::Ref<engine::Node>, double fadeOut) {
  auto it = m_loops.find(handle.id);
  if (it == m_loops.end()) return {};
  m_backend.stop(it->second.voice, fadeOut);
  m_loops.erase(it);
  return {};
}

bool AudioClipGroup::isLoopPlaying(LoopHandle handle) const {
  auto it = m_loops.find(handle.id);
  return it != m_loops.end() && m_backend.isPlaying(it->second.voice);
}

double AudioClipGroup::loopLength(LoopHandle handle) const {
  auto it = m_loops.find(handle.id);
  return it == m_loops.end() ? 0 : m_backend.length(it->second.file);
}

void AudioClipGroup::setLoopSpeed(LoopHandle handle, float factor) {
  auto it = m_loops.find(handle.id);
  if (it != m_loops.end()) m_backend.setSpeed(it->second.voice, std::clamp(factor, 0.05f, 8.0f));
}

void AudioClipGroup::setLoopPaused(LoopHandle handle, bool paused) {
  auto it = m_loops.find(handle.id);
  if (it != m_loops.end()) m_backend.setPaused(it->second.voice, paused);
}

std::optional<Vec2> AudioClipGroup::positionOf(const Loop& l) const {
  // A missing owner, or one that is not a Node2D, leaves the loop at its fixed location, if it has
  // one.
  if (auto* n2 = dynamic_cast<engine::Node2D*>(l.owner.get())) return n2->globalPosition();
  return l.location;
}

void AudioClipGroup::reset() {
  // m_nextLoop keeps counting, so a handle held from before the reset does not match a loop
  // started after it. Bus settings and the listener also stay.
  for (auto& [id, l] : m_loops) m_backend.stop(l.voice, 0);
  m_loops.clear();
  m_voices.clear();
  m_backend.stopAll();
}

void AudioClipGroup::refreshLoops() {
  for (auto& [id, l] : m_loops) {
    auto at = positionOf(l);
    const float gain = fitBudget(gainFor(l.bus, l.db, at, l.reach), l.peak, l.voice);
    m_backend.setGain(l.voice, gain);
    m_backend.setPan(l.voice, panFor(at));
    // Stored before the next loop is fitted, so each loop sees the new levels of those before it;
    // loops with lower ids get their share first.
    if (auto v = m_voices.find(l.voice); v != m_voices.end()) v->second.gain = gain;
  }
}

void AudioClipGroup::update(double delta) {
  for (auto it = m_loops.begin(); it != m_loops.end();) {
    Loop& l = it->second;
    const engine::Node* owner = l.owner.get();
    if (owner && owner->isInsideTree()) l.ownerSeenInTree = true;
    // An owner not yet added to the tree keeps its loop; only one that is gone, or that was seen
    // inside and has left, ends it.
    if (l.hasOwner && (!owner || (l.ownerSeenInTree && !owner->isInsideTree()))) {
      m_backend.stop(it->second.voice, 0.1);
      it = m_loops.erase(it);
    } else {
      ++it;
    }
  }
  refreshLoops();
  m_backend.update(delta);
}

void AudioClipGroup::setBusVolumeDb(std::string_view bus, float db) {
  auto it = m_buses.find(bus);
  if (it == m_buses.end()) it = m_buses.emplace(std::string(bus), Bus{}).first;
  // Minus infinity also becomes 0 dB, so silence a bus with setBusMute instead.
  it->second.db = std::isfinite(db) ? db : 0;
  refreshLoops();
}

void AudioClipGroup::setBusMute(std::string_view bus, bool mute) {
  auto it = m_buses.find(bus);
  if (it == m_buses.end()) it = m_buses.emplace(std::string(bus), Bus{}).first;
  it->second.mute = mute;
  refreshLoops();
}

float AudioClipGroup::busVolumeDb(std::string_view bus) const {
  auto it = m_buses.find(bus);
  return it == m_buses.end() ? 0 : it->second.db;
}

bool AudioClipGroup::busMuted(std::string_view bus) const {
  auto it = m_buses.find(bus);
  return it != m_buses.end() && it->second.mute;
}

}  // namespace game
