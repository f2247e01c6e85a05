#pragma once
#include <memory>

#include "engine/audio/HeadlessAudio.h"
#include "engine/platform/Platform.h"

namespace cb {
// No window and no audio device: the frame is drawn offscreen at --size, sounds are recorded.
std::unique_ptr<Platform> CreateHeadlessPlatform();

class HeadlessPlatform : public Platform {
public:
    ~HeadlessPlatform() override;
    bool Open(const PlatformConfig& config, std::string& error) override;
    bool isHeadless() const override { return true; }
    AudioDevice& Audio() override { return audio_; }
    HeadlessAudio& recorder() { return audio_; }

protected:
    void PollNative(InputState&) override {}

private:
    HeadlessAudio audio_;
};
}  // namespace cb
