/*
 * Drives SoundManager against HeadlessAudio, which records each sound started and can tell what a
 * voice is playing, so the tests can check clip, volume, pitch and channel without hearing
 * anything. The fixture starts from closed preferences and the Splash scene; SceneManagerWithClips
 * then builds the manager that the calls go through. The music and effects switches are read from
 * and written to PlayerPrefs, so values stored before the manager is built decide how it starts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/HeadlessAudio.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/LevelManager.h"
#include "game/fx/SoundManager.h"

using namespace cb;

namespace {

std::shared_ptr<AudioClip> Clip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    return c;
}

struct SoundFixture : ::testing::Test {
    World world;
    HeadlessAudio audio;

    void SetUp() override {
        world.MakeCurrent();
        // Closing the preferences before and after each test keeps stored switches from leaking
        // between tests, which matters for the first-launch case.
        PlayerPrefs::Close();
        AudioDevice::SetCurrent(&audio);
        world.RegisterScene("Splash", [](World&) {});
        world.RegisterScene("Gameplay", [](World&) {});
        world.LoadSceneNow("Splash");
    }
    void TearDown() override {
        // The device is a member of the fixture, so the static pointer to it must be cleared
        // before the fixture goes away.
        AudioDevice::SetCurrent(nullptr);
        PlayerPrefs::Close();
    }

    // The splash scene's sound manager with its six clips, reached as every caller reaches it.
    SoundManager* SceneManagerWithClips() {
        SoundManager* sm;
        {
            // The clips are added before the scope closes, so the manager already has its list
            // when it starts.
            World::BuildScope scope(world);
            sm = world.CreateObject("SoundManager")->AddComponent<SoundManager>();
            // The order is the clip index used by the tests: 0 music, 1 button, 2 pick, 3 line, 4
            // area, 5 end.
            for (const char* n : {"music", "button", "pick", "line", "area", "end"}) sm->audioClips.push_back(Clip(n));
        }
        EXPECT_EQ(Singletons<SoundManager>::instance(), sm);
        return sm;
    }
};

}  // namespace

TEST_F(SoundFixture, FirstLaunchSwitchesEverythingOnAndPlaysTheMusic) {
    SoundManager* sm = SceneManagerWithClips();
    // The fallback of -1 tells a stored 1 from a key that was never written.
    for (const char* key : {"SFXValue", "BGMValue", "VibrationValue"})
        EXPECT_EQ(PlayerPrefs::GetInt(key, -1), 1) << key;

    sm->PlayBGMusic();
    ASSERT_EQ(audio.played.size(), 1u);
    const auto& music = audio.played.back();
    EXPECT_EQ(music.clip, "music");
    EXPECT_TRUE(music.loop);
    EXPECT_FLOAT_EQ(music.volume, 0.7f);
    EXPECT_FLOAT_EQ(music.pitch, 1.2f);

    // Four channels, named after their roles, children of the manager.
    ASSERT_EQ(sm->TotalAudioSources(), 4);
    ASSERT_EQ(sm->AudioSources().size(), 4u);
    const char* names[] = {"BGMusic", "Click", "LineAndColorComplete", "BtnClick"};
    // The order of the channels counts: index 0 is the music and alone has pitch 1.2, the other
    // three use 0.9.
    for (int i = 0; i < 4; ++i) {
        AudioSource* ch = sm->AudioSources()[i].get();
        EXPECT_EQ(ch->gameObject()->name, names[i]);
        EXPECT_EQ(ch->gameObject()->parent(), sm->gameObject());
        EXPECT_FLOAT_EQ(ch->pitch, i == 0 ? 1.2f : 0.9f);
        EXPECT_FALSE(ch->playOnAwake);
    }
}

TEST_F(SoundFixture, EachRoleHasItsChannelAndReplayingCutsOnlyThatChannel) {
    SoundManager* sm = SceneManagerWithClips();
    struct Case {
        std::function<void()> call;
        const char* clip;
        AudioSources channel;
        float volume;
    };
    // Each row gives a call and the clip, channel and volume it must lead to. Clips 3 and 4 share
    // one channel, as do 2 and 5, and the last row shows that the given volume is passed on.
    const Case cases[] = {
        {[&] { sm->PlayButtonSound(1); }, "button", AudioSources::BtnClick, 1},
        {[&] { sm->PlayColorBtn(2, 1.0f); }, "pick", AudioSources::Click, 1},
        {[&] { sm->PlayLineAndColorComplete(3); }, "line", AudioSources::LineAndColorComplete, 1},
        {[&] { sm->PlayLineAndColorComplete(4); }, "area", AudioSources::LineAndColorComplete, 1},
        {[&] { sm->PlayColorBtn(5, 0.5f); }, "end", AudioSources::Click, 0.5f},
    };
    for (const Case& c : cases) {
        c.call();
        const auto& p = audio.played.back();
        EXPECT_EQ(p.clip, c.clip);
        EXPECT_FALSE(p.loop) << c.clip;
        EXPECT_FLOAT_EQ(p.volume, c.volume) << c.clip;
        EXPECT_FLOAT_EQ(p.pitch, 0.9f) << c.clip;
        EXPECT_EQ(sm->Channel(c.channel)->clip->name, c.clip);
    }

    // Two quick picks restart on one voice; a click at the same time still plays beside them.
    sm->PlayColorBtn(2, 1.0f);
    // Voices are compared by number: a repeated pick must come back on this one, while the button
    // sound between them must get another.
    int pickVoice = audio.played.back().voice;
    sm->PlayButtonSound(1);
    int clickVoice = audio.played.back().voice;
    sm->PlayColorBtn(2, 1.0f);
    EXPECT_EQ(audio.played.back().voice, pickVoice);
    EXPECT_NE(clickVoice, pickVoice);
    EXPECT_EQ(audio.PlayingOn(pickVoice), "pick");
    EXPECT_EQ(audio.PlayingOn(clickVoice), "button");

    // A clip index the list does not have is skipped.
    size_t before = audio.played.size();
    // Indexes 17 and -1 lie on either side of the valid range 0 to 5; neither may start a sound.
    sm->PlayButtonSound(17);
    sm->PlayColorBtn(-1, 1);
    EXPECT_EQ(audio.played.size(), before);
}

TEST_F(SoundFixture, MusicSwitchSurvivesASceneLoadAndRestartsTheMusic) {
    SoundManager* sm = SceneManagerWithClips();
    sm->PlayBGMusic();
    int musicVoice = audio.played.back().voice;

    sm->SetBGM();  // off
    EXPECT_EQ(PlayerPrefs::GetInt("BGMValue"), 0);
    // An empty name means that the voice is playing nothing.
    EXPECT_EQ(audio.PlayingOn(musicVoice), "");

    world.LoadSceneNow("Gameplay");
    world.Step(1.0f / 60);
    ASSERT_EQ(Singletons<SoundManager>::instance(), sm);  // kept across the load
    size_t before = audio.played.size();
    sm->PlayBGMusic();  // the play scene's start: nothing heard
    EXPECT_EQ(audio.played.size(), before);
    // While the switch is off the clip is still put on the channel, though nothing starts. That
    // gives SetBGM something to play when it is switched on again.
    EXPECT_EQ(sm->Channel(AudioSources::BGMusic)->clip->name, "music");

    sm->PlayButtonSound(1);  // effects are not touched by the music switch
    EXPECT_EQ(audio.played.back().clip, "button");

    sm->SetBGM();  // on again: from the beginning
    EXPECT_EQ(PlayerPrefs::GetInt("BGMValue"), 1);
    EXPECT_EQ(audio.played.back().clip, "music");
    EXPECT_EQ(audio.PlayingOn(audio.played.back().voice), "music");
}

TEST_F(SoundFixture, EffectsSwitchSilencesEffectsAndThePlaySceneSourcesButNotTheMusic) {
    SoundManager* sm = SceneManagerWithClips();
    sm->PlayBGMusic();
    int musicVoice = audio.played.back().voice;

    world.LoadSceneNow("Gameplay");
    GameObject* extra = world.CreateObject("PaintSound");
    auto* extraSource = extra->AddComponent<AudioSource>();
    auto* lm = world.CreateObject("LevelManager")->AddComponent<LevelManager>();
    // Sources listed in the level manager's otherSource follow the effects switch too, although
    // they are not channels of the sound manager.
    lm->otherSource.push_back(extraSource);

    sm->SetSFX();  // off
    EXPECT_EQ(PlayerPrefs::GetInt("SFXValue"), 0);
    EXPECT_FALSE(extraSource->enabled());
    // The count is taken after switching off; the three calls cover all three effect channels, and
    // none may add to it.
    size_t before = audio.played.size();
    sm->PlayButtonSound(1);
    sm->PlayColorBtn(2, 1);
    sm->PlayLineAndColorComplete(3);
    EXPECT_EQ(audio.played.size(), before);
    EXPECT_EQ(sm->Channel(AudioSources::BtnClick)->clip->name, "button");  // kept, silent
    // The music voice has played on through the scene load and the effects switch.
    EXPECT_EQ(audio.PlayingOn(musicVoice), "music");

    sm->SetSFX();  // on
    EXPECT_EQ(PlayerPrefs::GetInt("SFXValue"), 1);
    EXPECT_TRUE(extraSource->enabled());
    sm->PlayButtonSound(1);
    EXPECT_EQ(audio.played.back().clip, "button");
}

TEST_F(SoundFixture, StoredSwitchesAreAppliedWhenTheManagerStarts) {
    // The switches must be stored before the manager is built, because it reads them when it
    // starts.
    PlayerPrefs::SetInt("SFXValue", 0);
    PlayerPrefs::SetInt("BGMValue", 0);
    SoundManager* sm = SceneManagerWithClips();
    // Only the missing key gets its default of 1; the stored 0 for effects is not overwritten.
    EXPECT_EQ(PlayerPrefs::GetInt("VibrationValue", -1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("SFXValue", -1), 0);
    sm->PlayBGMusic();
    sm->PlayButtonSound(1);
    EXPECT_TRUE(audio.played.empty());
    // With both switches off all four channels are disabled, the music channel included.
    for (auto& ch : sm->AudioSources()) EXPECT_FALSE(ch->enabled());
}

TEST_F(SoundFixture, AskingWithNoManagerMakesAnEmptyOneThatLastsTheRun) {
    // Asking for the instance creates the object when the scene has none, so callers get a usable
    // pointer.
    SoundManager* sm = Singletons<SoundManager>::instance();
    ASSERT_NE(sm, nullptr);
    EXPECT_EQ(sm->gameObject()->name, "SoundManager");
    EXPECT_TRUE(sm->audioClips.empty());
    sm->PlayBGMusic();  // nothing to play, nothing breaks
    sm->PlayButtonSound(1);
    EXPECT_TRUE(audio.played.empty());
    // The object made on demand must also survive a scene load, just like one placed in a scene.
    world.LoadSceneNow("Gameplay");
    world.Step(1.0f / 60);
    EXPECT_EQ(Singletons<SoundManager>::instance(), sm);
    EXPECT_NE(world.Find("SoundManager"), nullptr);
}
