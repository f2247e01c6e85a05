// The window backend under SDL's offscreen "dummy" drivers: events pushed as the desktop would
// send them must arrive in game pixels, the bars must swallow touches, and closing must ask to
// quit.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/audio/WavFile.h"

using namespace cb;

namespace {

// The sound output opens on a thread of its own: true once it plays (within a few seconds).
bool WaitForSound(AudioDevice& device) {
    // Poll is called on the concrete SdlAudio, so any other device makes the cast null, the loop
    // is not entered and the answer is false. Callers take false as a reason to skip or shorten a
    // test, not as a failure.
    auto* sdl = dynamic_cast<SdlAudio*>(&device);
    // At most 500 polls with 10 ms between them, so about 5 seconds pass before giving up.
    for (int i = 0; sdl && i < 500; ++i) {
        if (sdl->Poll()) return true;
        SDL_Delay(10);
    }
    return false;
}

// One second of a 440 Hz tone, 16-bit mono 22050 Hz: converted by the mixer on load.
void WriteTone(const std::filesystem::path& file) {
    const uint32_t rate = 22050;
    std::vector<int16_t> tone(rate);
    // 6.2831853 is two pi, so one wave takes 22050 / 440, about 50 samples. The peak of 8000 stays
    // well inside the 16-bit range of 32767, so the cast cannot overflow.
    for (uint32_t i = 0; i < rate; ++i) tone[i] = int16_t(8000 * std::sin(float(i) * 6.2831853f * 440 / float(rate)));
    test::WriteWav16(file, rate, tone);
}

// Each test gets a fresh world and an open platform attached to it. Tests queue SDL events with
// Push, let PumpEvents turn them into world.input and then read that.
struct Window : ::testing::Test {
    std::unique_ptr<Platform> platform;
    World world;
    void SetUp() override {
        // The driver names must be in the environment before SDL starts its video and audio. The
        // final 1 overwrites a value already set by the caller.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        world.MakeCurrent();
        platform = CreateSdlPlatform();
        PlatformConfig cfg;
        std::string err;
        // A skip here leaves SetUp at once, so Attach is not reached and the test body does not
        // run; TearDown still does.
        if (!platform->Open(cfg, err)) GTEST_SKIP() << "no SDL video here: " << err;
        platform->Attach(world);
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so without this reset the world would go before
        // the platform that is attached to it.
        platform.reset();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        // Screen is static and outlives the fixture: the letterbox test leaves it at 607 by 1080,
        // which later tests would otherwise inherit.
        Screen::Set(540, 960, 160);
    }
    // Only queues the event; nothing reaches world.input until the next PumpEvents. Coordinates
    // are window pixels, which equal game pixels only while the window has the game's size.
    void Push(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        // SDL_Event is a union, so motion and button events must each fill their own member.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
            // Marks the left button as held during the move, which makes it a drag and not a
            // hover.
            e.motion.state = SDL_BUTTON_LMASK;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        }
        SDL_PushEvent(&e);
    }
};

}  // namespace

TEST_F(Window, MousePressesBecomeThePrimaryPointerInGamePixels) {
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 960);
    Push(SDL_MOUSEBUTTONDOWN, 100, 200);
    platform->PumpEvents(world);
    EXPECT_TRUE(world.input.pointer.down);
    EXPECT_TRUE(world.input.pointer.held);
    EXPECT_FLOAT_EQ(world.input.pointer.position.x, 100);
    EXPECT_FLOAT_EQ(world.input.pointer.position.y, 200);
    world.Step(platform->FrameTime(1.0f / 60));
    Push(SDL_MOUSEMOTION, 120, 220);
    platform->PumpEvents(world);
    EXPECT_FALSE(world.input.pointer.down);  // only in the frame it went down
    EXPECT_FLOAT_EQ(world.input.pointer.position.x, 120);
    Push(SDL_MOUSEBUTTONUP, 120, 220);
    platform->PumpEvents(world);
    EXPECT_TRUE(world.input.pointer.up);
    EXPECT_FALSE(world.input.pointer.held);
    world.Step(1.0f / 60);
    platform->Present();
    EXPECT_EQ(platform->frame().width, 540);
}

TEST_F(Window, AWideWindowLetterboxesAndIgnoresTheBars) {
    SDL_Window* w = nullptr;
    // Platform hands out no SDL window here, so the ids are tried in turn from 1; 0 is not a valid
    // window id.
    for (Uint32 id = 1; id < 256 && !w; ++id) w = SDL_GetWindowFromID(id);
    if (!w) GTEST_SKIP() << "window not reachable";
    SDL_SetWindowSize(w, 1920, 1080);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = SDL_GetWindowID(w);
    // Pushed by hand so that the pump sees a resize whether or not the driver reports one itself.
    SDL_PushEvent(&e);
    platform->PumpEvents(world);
    int dw = 0, dh = 0;
    SDL_GetWindowSize(w, &dw, &dh);
    // Without the new size the figures below would not hold, so the test gives up here.
    if (dw != 1920) GTEST_SKIP() << "the dummy driver kept the window size";
    EXPECT_EQ(Screen::height(), 1080);
    // The height fills the window and the width follows 540:960, so 1080 * 540 / 960 = 607.5, cut
    // to 607. The remaining 1313 pixels split into bars, the left one 656 wide.
    EXPECT_EQ(Screen::width(), 607);
    Push(SDL_MOUSEBUTTONDOWN, 50, 500);  // on the left bar
    platform->PumpEvents(world);
    EXPECT_FALSE(world.input.pointer.down);
    // 956 in the window less the 656 of the left bar is 300 in the game. The y stays 540, as there
    // is no bar above and the scale is 1.
    Push(SDL_MOUSEBUTTONDOWN, 656 + 300, 540);
    platform->PumpEvents(world);
    EXPECT_TRUE(world.input.pointer.down);
    EXPECT_FLOAT_EQ(world.input.pointer.position.x, 300);
    EXPECT_FLOAT_EQ(world.input.pointer.position.y, 540);
}

TEST_F(Window, EscapeIsBackAndClosingAsksToQuit) {
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&k);
    platform->PumpEvents(world);
    EXPECT_TRUE(world.input.backPressed);
    EXPECT_FALSE(world.input.quitRequested);
    // Nothing new is queued, so this pump shows that the back press lasts for a single pump.
    platform->PumpEvents(world);
    EXPECT_FALSE(world.input.backPressed);
    SDL_Event q{};
    q.type = SDL_QUIT;
    SDL_PushEvent(&q);
    platform->PumpEvents(world);
    EXPECT_TRUE(world.input.quitRequested);
}

TEST_F(Window, MixerChannelsRestartAndStopOnlyThemselvesAtAnyPitch) {
    if (!WaitForSound(platform->Audio())) GTEST_SKIP() << "no SDL audio here";
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time from writing or removing each
    // other's file.
    fs::path file = fs::temp_directory_path() / ("cb_mix_" + std::to_string(::getpid()) + ".wav");
    WriteTone(file);
    auto clip = AudioClip::FromFile("Sounds/tone", file.string());
    auto source = [&](const char* name, float pitch) {
        auto* s = world.CreateObject(name)->AddComponent<AudioSource>();
        // With playOnAwake off, the explicit Play calls below decide when each voice starts.
        s->playOnAwake = false;
        s->clip = clip;
        s->pitch = pitch;
        return s;
    };
    AudioSource* music = source("BGMusic", 1.2f);
    AudioSource* click = source("Click", 0.9f);
    // The tone is only a second long; looping keeps the music from ending by itself while its
    // state is checked.
    music->loop = true;
    music->Play();
    click->Play();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_TRUE(click->isPlaying());
    click->Play();  // restart
    EXPECT_TRUE(music->isPlaying());
    // Disabling the component must silence its own voice and leave the music alone.
    click->SetEnabled(false);
    EXPECT_FALSE(click->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    fs::remove(file);
}

// The output opens while the first frames are made: the music asked for meanwhile starts when it
// is there, paused if it was paused; a voice stopped meanwhile stays quiet.
TEST(SdlAudioOpening, LoopsAskedForWhileTheOutputOpensStartWhenItIsThere) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("cb_open_" + std::to_string(::getpid()) + ".wav");
    WriteTone(file);
    AudioClip clip{"Sounds/tone", file.string(), 1};
    {
        // The inner scope destroys the device before the tone file is removed and the driver
        // variable is cleared, as the opener's thread may still need both.
        SdlAudio audio;
        audio.Open();
        int music = audio.OpenVoice(), held = audio.OpenVoice(), stopped = audio.OpenVoice();
        audio.Play(music, clip, true, 0.5f, 1.0f);
        audio.Play(held, clip, true, 0.5f, 1.2f);
        audio.PauseVoice(held, true);
        audio.Play(stopped, clip, true, 0.5f, 1.0f);
        audio.Stop(stopped);
        // The voice states must answer from what was asked for, even if the output is not open
        // yet.
        EXPECT_TRUE(audio.IsPlaying(music));
        EXPECT_TRUE(audio.IsVoicePaused(held));
        EXPECT_FALSE(audio.IsPlaying(stopped));
        // No skip here: the checks above count even on a machine without sound, and those below
        // ask for the same states once the output plays.
        if (WaitForSound(audio)) {
            EXPECT_TRUE(audio.IsPlaying(music));
            EXPECT_FALSE(audio.IsVoicePaused(music));
            EXPECT_TRUE(audio.IsPlaying(held));
            EXPECT_TRUE(audio.IsVoicePaused(held));
            EXPECT_FALSE(audio.IsPlaying(stopped));
        }
    }  // closing waits for the opener and lets the output go
    fs::remove(file);
    unsetenv("SDL_AUDIODRIVER");
}
