// A scene switch: the old scene's objects ask for the unused assets to go as they go; what the
// new scene takes again is kept (not loaded a second time), what it does not take goes once the
// new scene is built.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Resources.h"
#include "engine/core/World.h"

using namespace cb;

namespace {

struct Note {
    std::string path;
};
std::map<std::string, int> g_loads;

// Holds its scene's notes and, like the play scene's level manager, lets them go and asks for
// the unused assets to be unloaded when it is switched off.
struct NoteHolder : Component {
    std::vector<std::shared_ptr<Note>> notes;
    void OnDisable() override {
        notes.clear();
        Resources::UnloadUnusedAssets();
    }
};

void SceneWith(World& w, std::initializer_list<const char*> paths) {
    auto* h = w.CreateObject("holder")->AddComponent<NoteHolder>();
    for (const char* p : paths) h->notes.push_back(Resources::Load<Note>(p));
}

TEST(SceneAssets, ASwitchKeepsWhatTheNextSceneTakesAgainAndDropsTheRest) {
    Resources::ClearCache();
    g_loads.clear();
    Resources::RegisterLoader<Note>([](const std::string& p) {
        ++g_loads[p];
        return std::make_shared<Note>(Note{p});
    });
    World world;
    world.MakeCurrent();
    world.RegisterScene("A", [](World& w) { SceneWith(w, {"shared", "only-a"}); });
    world.RegisterScene("B", [](World& w) { SceneWith(w, {"shared"}); });
    ASSERT_TRUE(world.LoadSceneNow("A"));
    std::weak_ptr<Note> onlyA = Resources::Load<Note>("only-a");
    EXPECT_EQ(Resources::Loaded<Note>("only-a"), onlyA.lock()) << "what is loaded is found without a load";
    EXPECT_EQ(Resources::Loaded<Note>("only-b"), nullptr);
    EXPECT_EQ(g_loads.count("only-b"), 0u) << "and what is not is not loaded for asking";

    ASSERT_TRUE(world.LoadSceneNow("B"));
    EXPECT_EQ(g_loads["shared"], 1) << "taken again by the new scene: not loaded twice";
    EXPECT_TRUE(onlyA.expired()) << "unused by the new scene: gone once it is built";
    EXPECT_EQ(Resources::Loaded<Note>("only-a"), nullptr);

    // Outside a switch an unload is done at once.
    world.Find("holder")->SetActive(false);
    EXPECT_EQ(Resources::Load<Note>("shared").use_count(), 2) << "loaded again after the unload";
    EXPECT_EQ(g_loads["shared"], 2);
    Resources::ClearCache();
}

}  // namespace
