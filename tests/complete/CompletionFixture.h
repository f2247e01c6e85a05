#pragma once
// The play scenes with their end screens, on hand-written content: main pictures 0..6 (and 73,
// 74), three gallery pictures, the pen list and the gallery's tile list. Buttons are pressed by
// their object path; time moves in steps of game seconds.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/paint/PaintColors.h"
#include "game/ui/UIManager.h"
#include "tests/flow/FlowFixture.h"

namespace cb::testing {

// Keeps the rating's one parameter, which the flow recorder drops.
struct ParamRecordingSdks : RecordingSdks {
    std::vector<std::pair<std::string, std::string>> withParameter;  // name, "key=value"
    void LogEventWithParameter(const std::string& name, const std::string& key, const std::string& value) override {
        events.push_back({"firebase", name});
        withParameter.emplace_back(name, key + "=" + value);
    }
};

class CompletionFixture : public FlowFixture {
protected:
    ParamRecordingSdks recorder;

    void SetUp() override {
        FlowFixture::SetUp();
        AnalyticsServices::SetFirebase(&recorder);
        AnalyticsServices::SetGameAnalytics(&recorder);
        AnalyticsServices::SetAppMetrica(&recorder);
        for (int id : {0, 1, 2, 3, 4, 5, 6, 73, 74})
            Write("Categories/0/" + std::to_string(id) + ".pic", MainPicture("Pic" + std::to_string(id)));
        for (int x : {0, 1, 2}) Write("Categories/1/" + std::to_string(x) + ".pic", GalleryPicture(4, true));
        Write("Pens/pens.json",
              R"([{"index":0,"name":"Pencil","sprite":"Pens/0"},{"index":1,"name":"Marker","sprite":"Pens/1"},)"
              R"({"index":2,"name":"Crayon","sprite":"Pens/2"},{"index":3,"name":"Brush","sprite":"Pens/3"},)"
              R"({"index":4,"name":"Ink","sprite":"Pens/4"},{"index":5,"name":"Felt","sprite":"Pens/5"}])");
        // Enough tiles to scroll; only the first three have pictures.
        nlohmann::json tiles = nlohmann::json::array();
        for (int n = 1; n <= 24; ++n) tiles.push_back({{"n", n}, {"x", n - 1}, {"FireBaseValue", n}});
        Write("Gallery/tiles.json", tiles.dump());
    }

    std::vector<Event> Journal() {
        Flush();
        return Sorted(std::exchange(recorder.events, {}));
    }
    bool Sent(const std::string& name) {
        for (auto& e : Journal())
            if (e.sink == "firebase" && e.name == name) return true;
        return false;
    }

    UIManager* ui() const { return UIManager::Instance; }
    PaintColors* painter() const { return lm() ? lm()->paintColors.get() : nullptr; }
    Character* picture() const { return lm() ? lm()->currentCharacter.get() : nullptr; }

    GameObject* At(const std::string& path) const { return world->Find(path); }
    bool Shown(const std::string& path) const {
        GameObject* g = At(path);
        return g && g->activeInHierarchy();
    }
    Button* ButtonAt(const std::string& path) const {
        GameObject* g = At(path);
        return g ? g->GetComponent<Button>() : nullptr;
    }
    Image* ImageAt(const std::string& path) const {
        GameObject* g = At(path);
        return g ? g->GetComponent<Image>() : nullptr;
    }
    // A press as the player's finger would make it: only on a showing, pressable button.
    void Press(const std::string& path) {
        Button* b = ButtonAt(path);
        ASSERT_NE(b, nullptr) << path;
        ASSERT_TRUE(b->isActiveAndEnabled() && b->IsInteractable()) << path << " cannot be pressed";
        b->Click();
    }
    void StepSeconds(float seconds) {
        for (int n = int(seconds * 60 + 0.5f); n > 0; --n) world->Step(1.0f / 60);
    }

    // Every area of the current picture picked (correctly unless listed) and the last one's done
    // pressed, as the colouring would leave them.
    void FinishPicture(std::vector<int> wrongAreas = {}) {
        PaintColors* p = painter();
        ASSERT_NE(p, nullptr);
        const int areas = int(p->PaintAreas.size());
        for (int i = 0; i < areas; ++i) {
            p->index = i;
            bool wrong = std::find(wrongAreas.begin(), wrongAreas.end(), i) != wrongAreas.end();
            p->SetSelectedColor(wrong ? Color{0.1f, 0.2f, 0.3f, 1} : p->correctColors[size_t(i)]);
        }
        p->index = areas - 1;
        ui()->canPress = true;
        ui()->CompletePaint();
    }
};

}  // namespace cb::testing
