/*
 * Checks that each AudioSource acts as a channel of its own on the current AudioDevice. The
 * fixture makes a world and a HeadlessAudio current and loads two silent WAV files as clips. The
 * tests then play sources, advance the world in fixed steps and compare the device's list of
 * started sounds with what the sources report. Time passes only through Steps, so the clip lengths
 * decide exactly which step a sound has ended by.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.h"
#include "engine/audio/HeadlessAudio.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "tests/audio/WavFile.h"

using namespace cb;
namespace fs = std::filesystem;

namespace {

// A silent mono 16-bit WAV of the given length.
std::string WriteWav(const fs::path& dir, const std::string& name, float seconds) {
    // A low rate keeps the files small: 0.25 s is 2000 samples, all zero because the vector
    // value-initialises them.
    const uint32_t rate = 8000;
    fs::path p = dir / (name + ".wav");
    test::WriteWav16(p, rate, std::vector<int16_t>(size_t(float(rate) * seconds)));
    return p.string();
}

struct Channels : ::testing::Test {
    World world;
    HeadlessAudio audio;
    fs::path dir;
    std::shared_ptr<AudioClip> music, click;

    void SetUp() override {
        world.MakeCurrent();
        AudioDevice::SetCurrent(&audio);
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        dir = fs::temp_directory_path() / ("cb_audio_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        music = AudioClip::FromFile("Sounds/music", WriteWav(dir, "music", 2.0f));
        click = AudioClip::FromFile("Sounds/click", WriteWav(dir, "click", 0.25f));
    }
    void TearDown() override {
        // Members are destroyed in reverse order, audio before world, so the device is cleared
        // here; otherwise the current pointer would outlive the object it points to.
        AudioDevice::SetCurrent(nullptr);
        fs::remove_all(dir);
    }
    AudioSource* Source(const std::string& name) {
        auto* s = world.CreateObject(name)->AddComponent<AudioSource>();
        // Off, so that the list of played sounds holds only what a test starts by calling Play.
        s->playOnAwake = false;
        return s;
    }
    // At the default step, 60 steps make one second.
    void Steps(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) world.Step(dt);
    }
};

}  // namespace

TEST_F(Channels, WavLengthIsReadFromTheFile) {
    EXPECT_NEAR(music->length, 2.0f, 1e-3f);
    EXPECT_NEAR(click->length, 0.25f, 1e-3f);
}

TEST_F(Channels, RestartingAClipCutsOnlyItsOwnChannel) {
    AudioSource* bgm = Source("BGMusic");
    AudioSource* pick = Source("Click");
    AudioSource* btn = Source("BtnClick");
    bgm->clip = music;
    bgm->loop = true;
    bgm->volume = 0.7f;
    bgm->pitch = 1.2f;
    bgm->Play();
    pick->clip = click;
    pick->pitch = 0.9f;
    pick->Play();
    btn->clip = click;
    btn->Play();
    Steps(3);
    pick->Play();  // a second quick pick restarts the pick sound
    // Four starts in order: music, pick, button, pick again. The restart is a new entry, but on
    // the voice the pick already had.
    ASSERT_EQ(audio.played.size(), 4u);
    EXPECT_EQ(audio.played[0].clip, "Sounds/music");
    EXPECT_FLOAT_EQ(audio.played[0].volume, 0.7f);
    EXPECT_FLOAT_EQ(audio.played[0].pitch, 1.2f);
    EXPECT_TRUE(audio.played[0].loop);
    EXPECT_FLOAT_EQ(audio.played[1].pitch, 0.9f);
    EXPECT_EQ(audio.played[3].voice, audio.played[1].voice);
    EXPECT_NE(audio.played[2].voice, audio.played[1].voice);
    EXPECT_TRUE(bgm->isPlaying());
    EXPECT_TRUE(btn->isPlaying());
    EXPECT_TRUE(pick->isPlaying());
    // One-shots end after their length (at their pitch); the loop goes on.
    Steps(15);  // 0.3 s in
    // 18 steps are 0.3 s, past the button's 0.25 s. The pick restarted at 0.05 s and lasts 0.25 /
    // 0.9 = 0.28 s, so it ends at about 0.33 s.
    EXPECT_FALSE(btn->isPlaying());
    EXPECT_TRUE(pick->isPlaying());  // restarted 3 frames later, and slower at 0.9
    // Now 23 steps, or 0.38 s, which is past the pick's end.
    Steps(5);
    EXPECT_FALSE(pick->isPlaying());
    // At pitch 1.2 the 2 s of music last 1.67 s, so after another 3.3 s only the loop can keep it
    // playing.
    Steps(200);
    EXPECT_TRUE(bgm->isPlaying());
}

TEST_F(Channels, ADisabledChannelStaysSilentAndKeepsItsSettings) {
    AudioSource* s = Source("Click");
    s->clip = click;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    s->SetEnabled(false);  // switching the channel off stops it
    EXPECT_FALSE(s->isPlaying());
    s->clip = music;
    s->volume = 0.3f;
    s->Play();
    // Play on a disabled source is dropped, not queued: the count stays at 1 here and also after
    // enabling.
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audio.played.size(), 1u);
    s->SetEnabled(true);  // play-on-create is off: enabling alone plays nothing
    EXPECT_EQ(audio.played.size(), 1u);
    s->Play();
    ASSERT_EQ(audio.played.size(), 2u);
    EXPECT_EQ(audio.played[1].clip, "Sounds/music");
    EXPECT_FLOAT_EQ(audio.played[1].volume, 0.3f);
}

TEST_F(Channels, PlayOnCreateAndVolumeChangesWhilePlaying) {
    GameObject* g = world.CreateObject("Ambient");
    AudioSource* s;
    {
        // The clip is set after AddComponent, so the automatic start has to wait until the scope
        // closes; started any earlier, the source would have no clip.
        World::BuildScope scope(world);
        s = g->AddComponent<AudioSource>();
        s->clip = music;
        s->loop = true;
    }
    ASSERT_EQ(audio.played.size(), 1u);
    EXPECT_EQ(audio.played[0].frame, 0);
    // Set on the source alone; the step carries it over to the voice that is already playing.
    s->volume = 0.25f;
    Steps(1);
    EXPECT_FLOAT_EQ(audio.VolumeOf(audio.played[0].voice), 0.25f);
    world.Destroy(g);
    Steps(1);
    EXPECT_EQ(audio.PlayingOn(audio.played[0].voice), "");
}

TEST_F(Channels, NoDeviceMeansSilenceNotACrash) {
    AudioDevice::SetCurrent(nullptr);
    AudioSource* s = Source("Click");
    s->clip = click;
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->Stop();
    nlohmann::json j;
    s->DumpInto(j);
    // The source still describes its clip without a device, because the clip belongs to the
    // source.
    EXPECT_EQ(j["audio"]["clip"], "Sounds/click");
}
