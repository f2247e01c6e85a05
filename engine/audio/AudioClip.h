#pragma once
// A sound file known by resource path (".wav" or ".ogg"). The audio device decodes it when it
// first plays; the clip itself only names the file.
#include <memory>
#include <string>

namespace cb {

struct AudioClip {
    std::string name;  // the resource path
    std::string file;  // the file on disk
    float length = 0;  // seconds, when the file says (WAV); 0 when unknown

    static std::shared_ptr<AudioClip> FromFile(const std::string& name, const std::string& file);
};

// Registers the AudioClip loader with Resources.
void RegisterAudioLoaders();

}  // namespace cb
