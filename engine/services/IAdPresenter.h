#pragma once
// Where an ad network shows its video on this machine: the game lays a full-screen panel over
// everything, counts the video's length down and offers a close button. Main thread only.
#include <functional>
#include <string>

namespace cb {

struct AdPresentation {
    std::string network;  // shown small under the label, so a player can tell the networks apart
    float lengthSeconds = 0;
};

class IAdPresenter {
public:
    virtual ~IAdPresenter() = default;
    // Starts showing. `completed` runs when the countdown reaches its end (the reward is earned),
    // `closed` when the player closes the video, before or after the end. Returns false and calls
    // neither when a video is already showing.
    virtual bool Present(const AdPresentation& video, std::function<void()> completed,
                         std::function<void()> closed) = 0;
};

}  // namespace cb
