/*
 * Plays clips by index on child audio sources and applies the stored sound switches to them. The
 * named play methods go through PlayClip, which checks the index, then Channel, which finds the
 * source, and PlayAudio, which sets it up and starts it. The sources are built the first time
 * anything asks for them, be it a sound or a switch. Switching works by enabling or disabling
 * sources, and PlayAudio starts only an enabled one.
 */
#include "game/fx/SoundManager.h"
#include "game/flow/PlayContext.h"

#include <string>

#include "engine/core/Log.h"
#include "game/flow/LevelManager.h"
#include "game/vocab/StoredKeys.h"

namespace cb {

// A filled list is returned as it is, so the children are created once. They are added in the
// order of kAudioSourcesNames, which must match the enum because Channel uses the enum value as
// the index.
const std::vector<Ref<AudioSource>>& SoundManager::AudioSources() {
    if (!audioSources.empty()) return audioSources;
    Log::Info("Initializing AudioSources");
    audioSources.clear();
    for (int a = 0; a < TotalAudioSources(); ++a) {
        Log::Info("Creating AudioSource " + std::to_string(a));
        GameObject* child = world().CreateObject(std::string(kAudioSourcesNames[a]), gameObject());
        auto* source = child->AddComponent<AudioSource>();
        source->playOnAwake = false;
        audioSources.push_back(source);
        source->pitch = child->name == "BGMusic" ? 1.2f : 0.9f;
    }
    return audioSources;
}

// The parameter type needs its cb:: prefix, as the member function AudioSources hides the enum of
// that name inside the class. A value outside the list gives null, which PlayAudio ignores.
AudioSource* SoundManager::Channel(cb::AudioSources which) {
    const auto& list = AudioSources();
    int i = int(which);
    return (i >= 0 && i < int(list.size())) ? list[i].get() : nullptr;
}

void SoundManager::PlayAudio(AudioSource* audioSource, std::shared_ptr<AudioClip> clip, bool isLoop, float volume) {
    if (!audioSource) return;
    audioSource->loop = isLoop;
    audioSource->clip = std::move(clip);
    audioSource->volume = volume;
    // Loop, clip and volume are set even on a disabled source; only the start is skipped.
    if (audioSource->enabled()) audioSource->Play();
}

void SoundManager::PlayClip(cb::AudioSources channel, int clipIndex, bool isLoop, float volume) {
    if (clipIndex < 0 || clipIndex >= int(audioClips.size()) || !audioClips[clipIndex]) {
        // A sound manager made on demand has no clips; its callers go on silently.
        Log::Info("SoundManager: no clip at index " + std::to_string(clipIndex));
        return;
    }
    PlayAudio(Channel(channel), audioClips[clipIndex], isLoop, volume);
}

void SoundManager::PlayBGMusic() { PlayClip(cb::AudioSources::BGMusic, 0, true, 0.7f); }

void SoundManager::PlayColorBtn(int clipIndex, float volume) {
    PlayClip(cb::AudioSources::Click, clipIndex, false, volume);
}

void SoundManager::PlayLineAndColorComplete(int clipIndex) {
    PlayClip(cb::AudioSources::LineAndColorComplete, clipIndex, false, 1);
}

void SoundManager::PlayButtonSound(int clipIndex) { PlayClip(cb::AudioSources::BtnClick, clipIndex, false, 1); }

void SoundManager::DisableBgm() {
    keys::BGMValue.Set(0);
    if (AudioSource* music = Channel(cb::AudioSources::BGMusic)) music->SetEnabled(false);
}

void SoundManager::EnableBgm() {
    keys::BGMValue.Set(1);
    // The source has to be enabled before PlayBGMusic, or PlayAudio would set the clip without
    // starting it.
    if (AudioSource* music = Channel(cb::AudioSources::BGMusic)) music->SetEnabled(true);
    PlayBGMusic();
}

void SoundManager::SwitchEffects(bool on) {
    keys::SFXValue.Set(on ? 1 : 0);
    const auto& list = AudioSources();
    // Starts at 1 to leave index 0, the music channel, to its own switch.
    for (size_t i = 1; i < list.size(); ++i)
        if (list[i]) list[i]->SetEnabled(on);
    // The play scene's own effect sources follow the same switch; outside it there are none.
    if (LevelManager* lm = play::Level())
        for (auto& source : lm->otherSource)
            if (source) source->SetEnabled(on);
}

void SoundManager::DisableSfx() { SwitchEffects(false); }
void SoundManager::EnableSfx() { SwitchEffects(true); }

// Flips the stored switch: 1 turns the music off, and any other value turns it on and starts it
// again.
void SoundManager::SetBGM() {
    if (keys::BGMValue.Get() == 1) DisableBgm();
    else EnableBgm();
}

void SoundManager::SetSFX() {
    if (keys::SFXValue.Get() == 1) DisableSfx();
    else EnableSfx();
}

// Has() tells a setting never stored from a stored 0, so the defaults switch everything on without
// overwriting the player's choice. Nothing here starts the music; that takes a call to PlayBGMusic
// or EnableBgm.
void SoundManager::OnEnable() {
    if (!keys::SFXValue.Has()) {
        keys::SFXValue.Set(1);
        Log::Info("Causing Issue In Sounds SFX");
    }
    if (!keys::BGMValue.Has()) keys::BGMValue.Set(1);
    if (!keys::VibrationValue.Has()) keys::VibrationValue.Set(1);
    // Channels start switched on, so only a stored 0 needs acting on.
    if (keys::SFXValue.Get() == 0) DisableSfx();
    if (keys::BGMValue.Get() == 0) DisableBgm();
}

void SoundManager::OnDestroy() {
    // Only the shared instance clears the handle, so destroying a second copy leaves the real one
    // reachable.
    if (_instance.get() == this) _instance.reset();
}

}  // namespace cb
