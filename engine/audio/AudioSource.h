#pragma once
// One audio channel: a clip, its loop flag, volume and pitch. A disabled source plays nothing;
// disabling one stops it. Play restarts the clip from its beginning on this channel only.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace cb {

class AudioSource : public Component {
public:
    std::shared_ptr<AudioClip> clip;
    bool loop = false;
    float volume = 1;
    float pitch = 1;
    bool playOnAwake = true;
    bool mute = false;

    void Play();
    void Stop();
    bool isPlaying() const;
    // Holds the clip where it is; UnPause goes on from there.
    void Pause();
    void UnPause();
    bool isPaused() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;  // passes volume changes on
    void DumpInto(nlohmann::json& out) const override;

private:
    int voice_ = -1;
    float sentVolume_ = -1;
};

}  // namespace cb
