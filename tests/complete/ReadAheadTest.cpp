// The frames that show much for the first time read nothing then: the run's first frame finds its
// art, texts and frame made with the scene, and the end screen's first frame finds the lines of
// the values it shows (accuracy, the pen bar's percentage) and the pen being earned made and read
// during the burst before it. A shipped picture is played by the bot through the real scenes.
#include <gtest/gtest.h>

#include <string>

#include "app/Bot.h"
#include "app/BotPlayedGame.h"
#include "engine/core/Resources.h"
#include "engine/render/SceneRenderer.h"
#include "game/flow/PlayContext.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

using namespace cb;

TEST(ReadAhead, TheFirstFrameAndTheEndScreensFirstFrameReadNoArtOrText) {
    Resources::SetRoot(COLORBOOK_CONTENT_DIR);
    BotPlayedGame run("readahead", {270, 480, ""}, false);
    keys::CharacterId.Set(0);
    keys::LastFilled.Set(0.4f);  // the bar shows a value other than the one its text is built with
    run.Start(names::kGameplayScene, "trace,paint,next");
    const RenderStats& stats = run.platform->renderer().stats();
    run.Frame();
    EXPECT_EQ(stats.textureUploads, 0) << "the scene's first frame";

    bool showing = false, shown = false;
    for (int f = 0; f < 60 * 120 && !shown && !run.bot->failed(); ++f) {
        run.Frame();
        UIManager* screen = play::Screen();
        const bool now = screen && screen->CompleteScreen && screen->CompleteScreen->activeInHierarchy();
        if (now && !showing) {
            EXPECT_EQ(stats.textureUploads, 0) << "the end screen's first frame (" << f << ")";
            ASSERT_TRUE(screen->accuracyText);
            EXPECT_EQ(screen->accuracyText->text, "100%");
            shown = true;
        }
        showing = now;
    }
    EXPECT_TRUE(shown) << (run.bot->failed() ? run.bot->failure() : "the end screen never came");
}
