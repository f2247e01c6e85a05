/*
 * Simulates voices with bookkeeping and the world's clock instead of sound. A voice id is an index
 * into voices_, so the vector never shrinks and closing a voice only resets its slot. Play and
 * Stop also append to the public logs with the current frame number, or 0 when there is no world.
 */
#include "engine/audio/HeadlessAudio.h"

#include "engine/core/World.h"

namespace cb {

double HeadlessAudio::Now() const {
    World* w = World::Current();
    return w ? w->time.unscaledTime : 0;
}

int HeadlessAudio::OpenVoice() {
    // Closed slots are reused first: with voices 0, 1 and 2 open, closing 1 makes the next
    // OpenVoice return 1, not 3.
    for (size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].open) {
            voices_[i] = Voice{};
            voices_[i].open = true;
            return int(i);
        }
    voices_.push_back(Voice{});
    voices_.back().open = true;
    return int(voices_.size() - 1);
}

void HeadlessAudio::CloseVoice(int v) {
    if (v >= 0 && v < int(voices_.size())) voices_[v] = Voice{};
}

void HeadlessAudio::Play(int v, const AudioClip& clip, bool loop, float volume, float pitch) {
    if (v < 0 || v >= int(voices_.size())) return;
    World* w = World::Current();
    played.push_back({clip.name, v, volume, pitch, loop, w ? w->time.frameCount : 0});
    Voice& s = voices_[v];
    s.playing = true;
    s.paused = false;
    s.loop = loop;
    s.clip = clip.name;
    s.volume = volume;
    // A higher pitch ends sooner: a 3 second clip at pitch 1.5 lasts 2 seconds. A pitch of zero or
    // less keeps the clip's own length, which avoids dividing by zero.
    s.length = pitch > 0 ? clip.length / pitch : clip.length;
    s.startedAt = Now();
}

void HeadlessAudio::Stop(int v) {
    // Stopping a voice that was never started, or was already stopped, leaves no entry in the log.
    if (v < 0 || v >= int(voices_.size()) || !voices_[v].playing) return;
    World* w = World::Current();
    stopped.push_back({v, w ? w->time.frameCount : 0});
    voices_[v].playing = false;
    voices_[v].paused = false;
}

void HeadlessAudio::SetVolume(int v, float volume) {
    if (v >= 0 && v < int(voices_.size())) voices_[v].volume = volume;
}

bool HeadlessAudio::IsPlaying(int v) const {
    if (v < 0 || v >= int(voices_.size())) return false;
    const Voice& s = voices_[v];
    if (!s.playing) return false;
    // A clip of unknown length counts as playing until stopped.
    return s.loop || s.length <= 0 || Now() - s.startedAt < s.length;
}

void HeadlessAudio::PauseVoice(int v, bool paused) {
    if (v >= 0 && v < int(voices_.size())) voices_[v].paused = paused && voices_[v].playing;
}

bool HeadlessAudio::IsVoicePaused(int v) const { return v >= 0 && v < int(voices_.size()) && voices_[v].paused; }

std::string HeadlessAudio::PlayingOn(int v) const { return IsPlaying(v) ? voices_[v].clip : std::string(); }

float HeadlessAudio::VolumeOf(int v) const { return v >= 0 && v < int(voices_.size()) ? voices_[v].volume : 0; }

}  // namespace cb
