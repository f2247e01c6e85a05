// The video as the player meets it: over everything, taking every press, the music waiting, the
// countdown, and the reward only at the end.
#include "engine/audio/HeadlessAudio.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/fx/SoundManager.h"
#include "tests/ads/AdsFixture.h"

namespace cb::test {
namespace {

// Plays a rewarded video over a small scene with a full-screen button and music, and checks who
// gets the presses, whether the music waits and when the reward comes. It adds an event system and
// an audio device to the ads fixture's world, and Tap() sends presses through the pointer as a
// player would.
class VideoOverlay : public AdsFixture {
protected:
    EventSystem events;
    HeadlessAudio audio;

    void SetUp() override {
        AdsFixture::SetUp();
        Screen::Set(540, 960, 160);
        world.AddSystem(&events);
        AudioDevice::SetCurrent(&audio);
    }
    // Both objects are members here and are destroyed before the base fixture's world, so the
    // world and the audio device must let go of them first.
    void TearDown() override {
        AdsFixture::TearDown();
        AudioDevice::SetCurrent(nullptr);
        world.RemoveSystem(&events);
    }
    // Press and release each get their own frame. The last state is set without a step, so the
    // next frame does not see a second release.
    void Tap(Vec2 at) {
        auto& p = world.input.pointer;
        p = {true, false, true, at, 1};
        Step();
        p = {false, true, false, at, 0};
        Step();
        p = {false, false, false, at, 0};
    }
};

TEST_F(VideoOverlay, CoversTheGameTakesItsPressesAndPausesTheMusicUntilClosed) {
    Start();
    // The game below: a full-screen button of the play scene and the music.
    GameObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // Stretched over the whole canvas, so a press at (270, 700) reaches this button unless
    // something above takes it.
    GameObject* g = world.CreateObject("Play", canvas);
    g->AddComponent<RectTransform>()->Stretch();
    g->AddComponent<Image>();
    int pressed = 0;
    g->AddComponent<Button>()->AddListener([&] { ++pressed; });
    SoundManager* sound = world.CreateObject("SoundManager")->AddComponent<SoundManager>();
    auto clip = std::make_shared<AudioClip>();
    clip->name = "music";
    sound->audioClips.push_back(clip);
    sound->PlayBGMusic();
    AudioSource* music = sound->Channel(AudioSources::BGMusic);
    ASSERT_TRUE(music && music->isPlaying());

    StepSeconds(25);
    int rewarded = 0;
    ads->ShowRewardedAd([&] { ++rewarded; });
    StepSeconds(0.1);
    ASSERT_TRUE(overlay()->showing());
    EXPECT_TRUE(music->isPaused());
    // At 0.1 seconds about 5.9 remain, shown as 6; after three more about 2.9 remain, shown as 3.
    EXPECT_EQ(overlay()->countdown->text, "6");
    Tap({270, 700});
    EXPECT_EQ(pressed, 0) << "the video takes the press";
    EXPECT_TRUE(overlay()->showing());

    StepSeconds(3);
    EXPECT_EQ(overlay()->countdown->text, "3");
    EXPECT_EQ(rewarded, 0);
    StepSeconds(3);
    EXPECT_EQ(overlay()->countdown->text, "REWARD EARNED");
    // The reward comes before the video is closed: the overlay stays up until its close button is
    // tapped.
    EXPECT_EQ(rewarded, 1) << "earned at the end of the countdown";

    Rect close =
        world.Find("AdsManager/AdsCanvas/RewardedVideo/CloseButton")->GetComponent<RectTransform>()->ScreenRect();
    Tap({close.x + close.w / 2, close.y + close.h / 2});
    EXPECT_FALSE(overlay()->showing());
    EXPECT_FALSE(music->isPaused());
    // The same point as the press the video took, so only the closed overlay makes the difference.
    Tap({270, 700});
    EXPECT_EQ(pressed, 1) << "the game takes presses again";
    EXPECT_EQ(rewarded, 1);
}

}  // namespace
}  // namespace cb::test
