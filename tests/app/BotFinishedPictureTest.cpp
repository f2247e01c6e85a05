// The bot reads a picture it has finished for faults a frame an area at a time, beside its next
// moves: a fault still fails the run, and the bot presses nothing before the reading is over.
#include <gtest/gtest.h>

#include <string>

#include "app/Bot.h"
#include "app/BotPlayedGame.h"
#include "engine/core/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayContext.h"
#include "game/paint/PaintColors.h"
#include "game/paint/PaintPhaseQuery.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

using namespace cb;

namespace {

// Once the picture is finished, its first area shows red over whatever was painted.
struct SpoilFirstArea : WorldSystem {
    Ref<LevelManager> level;
    void Tick(World&) override {
        if (PaintPhaseQuery::Read().phase != PlayPhase::Completed) return;
        PaintColors* painter = play::Painter();
        if (!painter || painter->PaintAreas.empty() || !painter->PaintAreas[0]) return;
        if (!level) level = play::Level();
        if (auto* r = painter->PaintAreas[0]->gameObject()->GetComponent<MeshRenderer>()) r->color = {1, 0, 0, 1};
    }
};

TEST(BotFinishedPicture, AFaultInThePictureFailsTheRunOnThatPicture) {
    Resources::SetRoot(COLORBOOK_CONTENT_DIR);
    BotPlayedGame run("finished", {270, 480, ""}, false);
    keys::CharacterId.Set(0);
    run.Start(names::kGameplayScene, "trace,paint,next");
    run.world->RemoveSystem(&run.platform->renderer());
    SpoilFirstArea spoil;
    run.world->AddSystem(&spoil);
    for (int f = 0; f < 60 * 120 && !run.bot->failed() && !run.bot->done(); ++f) run.Step();
    run.world->RemoveSystem(&spoil);
    ASSERT_TRUE(run.bot->failed()) << "a red area passed for the picked colour";
    EXPECT_NE(run.bot->failure().find("the finished picture is not whole"), std::string::npos) << run.bot->failure();
    EXPECT_TRUE(spoil.level && spoil.level == play::Level()) << "the run went on to the next picture";
}

}  // namespace
