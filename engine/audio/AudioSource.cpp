/*
 * Drives one device voice from a component's public fields. The first Play that passes its checks
 * opens the voice, and the source keeps it through stops and disabling until OnDestroy closes it.
 * Stop, the pause calls and the queries need both a device and an open voice; missing either, they
 * do nothing or answer false.
 */
#include "engine/audio/AudioSource.h"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioDevice.h"

namespace cb {

void AudioSource::Play() {
    AudioDevice* d = AudioDevice::Current();
    if (!isActiveAndEnabled() || !clip || !d) return;
    if (voice_ < 0) voice_ = d->OpenVoice();
    // Remembered so that LateUpdate sends a volume only when it differs from this one.
    sentVolume_ = mute ? 0 : volume;
    d->Play(voice_, *clip, loop, sentVolume_, pitch);
}

void AudioSource::Stop() {
    if (AudioDevice* d = AudioDevice::Current(); d && voice_ >= 0) d->Stop(voice_);
}

bool AudioSource::isPlaying() const {
    AudioDevice* d = AudioDevice::Current();
    return d && voice_ >= 0 && d->IsPlaying(voice_);
}

void AudioSource::Pause() {
    if (AudioDevice* d = AudioDevice::Current(); d && voice_ >= 0) d->PauseVoice(voice_, true);
}

void AudioSource::UnPause() {
    if (AudioDevice* d = AudioDevice::Current(); d && voice_ >= 0) d->PauseVoice(voice_, false);
}

bool AudioSource::isPaused() const {
    AudioDevice* d = AudioDevice::Current();
    return d && voice_ >= 0 && d->IsVoicePaused(voice_);
}

void AudioSource::OnEnable() {
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
    if (AudioDevice* d = AudioDevice::Current(); d && voice_ >= 0) d->CloseVoice(voice_);
    voice_ = -1;
}

// Muting at volume 0.8 makes v 0, which differs from the sent 0.8, so 0 goes out once; unmuting
// sends 0.8 again.
void AudioSource::LateUpdate() {
    float v = mute ? 0 : volume;
    if (voice_ >= 0 && v != sentVolume_) {
        if (AudioDevice* d = AudioDevice::Current()) d->SetVolume(voice_, v);
        sentVolume_ = v;
    }
}

void AudioSource::DumpInto(nlohmann::json& out) const {
    out["audio"] = {{"clip", clip ? clip->name : ""},
                    {"playing", isPlaying()},
                    {"paused", isPaused()},
                    {"volume", volume},
                    {"pitch", pitch},
                    {"loop", loop},
                    {"enabled", enabled()}};
}

}  // namespace cb
