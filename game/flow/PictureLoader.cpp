/*
 * Runs the two loading coroutines, which destroy the old picture, await the new template, place it
 * and hook it to the pen. Both go through Place, which fills the level manager's character,
 * currentCharacter and paintColors; the wiring steps read those fields afterwards, so they must
 * come after it. Load also sends the start events, wires the outline and deals with the special
 * offer, while LoadSpecial leaves these out.
 */
#include "game/flow/PictureLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "game/flow/Character.h"
#include "game/flow/LevelManager.h"
#include "game/flow/PlayContext.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenControl.h"
#include "game/vocab/Events.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

bool InGalleryScene() { return play::InScene(names::kGalleryScene); }

using events::SendEvent;
using events::SendGameData;

}  // namespace

// Expects characterRequest to be finished, or null, which counts as a failed load. A root without
// a Character is destroyed again so no half-placed object stays in the scene. A missing area
// painter is only logged: the result is still true, and WirePainter then does nothing.
bool PictureLoader::Place(const std::string& path) {
    LevelManager& lm = level_;
    lm.character = lm.characterRequest ? lm.characterRequest->asset : nullptr;
    if (!lm.character) {
        Log::Error("Failed to load character at path: " + path);
        return false;
    }
    GameObject* root = Instantiate(*lm.character);
    lm.currentCharacter = root ? root->GetComponent<Character>() : nullptr;
    if (!lm.currentCharacter) {
        Log::Error("The template at " + path + " has no picture on its root");
        if (root) lm.world().Destroy(root);
        return false;
    }
    GameObject* first = root->GetChild(0);
    lm.paintColors = first ? first->GetComponent<PaintColors>() : nullptr;
    if (!lm.paintColors) Log::Error("The picture at " + path + " has no area painter on its first child");
    return true;
}

// Needs a placed picture, because currentCharacter is used unchecked; Load tests it just before. A
// picture without an outline, or a scene without a pen, is left unwired.
void PictureLoader::WireOutline() {
    PenControl* pen = level_.PenController.get();
    if (DrawOutline* outline = level_.currentCharacter->outlines.get(); outline && pen) {
        outline->OutlineFollower = pen->gameObject()->GetComponent<SplineFollower>();
        outline->AudioObj = pen->LineSfx;
    }
}

void PictureLoader::WirePainter() {
    PaintColors* painter = level_.paintColors.get();
    PenControl* pen = level_.PenController.get();
    if (!painter || !pen) return;
    painter->pen = pen->gameObject();
    painter->AudioObj = pen->ColorSfx;
    painter->AudioOffObj = pen->LineSfx;
}

void PictureLoader::StartPen(bool logMissing) {
    if (PenControl* pen = level_.PenController.get()) {
        // The pen's object is switched on before Initialize, which starts the first phase on what
        // WireOutline and WirePainter have set.
        pen->gameObject()->SetActive(true);
        pen->Initialize();
    } else if (logMissing) {
        Log::Error("The play scene has no pen controller");
    }
}

Routine PictureLoader::Load(int characterID) {
    LevelManager& lm = level_;
    keys::CharacterId.Set(characterID);
    if (lm.currentCharacter) {
        lm.world().Destroy(lm.currentCharacter->gameObject());
        lm.currentCharacter = nullptr;
        // The new template is not requested until the frame that destroyed the old picture has
        // ended. With no old picture this wait is skipped.
        co_await EndOfFrame{};
    }

    // The authoring editor's test switch (testing, loadCharacterTest) has no editor to run in here.
    std::string path =
        InGalleryScene() ? names::GalleryPicture(keys::GalleryCharacterIndex.Get()) : names::MainPicture(characterID);
    lm.characterRequest = Resources::LoadAsync<Prefab>(path);
    co_await lm.characterRequest->op;
    if (!Place(path)) co_return;
    co_await EndOfFrame{};
    // The picture may have been destroyed during the wait, so the reference is tested again before
    // anything uses it.
    if (!lm.currentCharacter) co_return;

    // Must come before the start events, which read this key: on a first run they then report
    // level 1 rather than 0.
    if (keys::SetLevelNum.Get() == 0) keys::SetLevelNum.Set(1);
    SendLevelStartEvents();

    if (!InGalleryScene()) lm.SetCharacterImg(characterID);

    WireOutline();
    WirePainter();
    StartPen(true);
    lm.SpecialLevelCheck(characterID);
    // The main path looks one picture further while this one is played; the gallery has no such
    // sequence.
    if (!InGalleryScene()) lm.LoadNextAhead(characterID);
}

Routine PictureLoader::LoadSpecial(int n) {
    LevelManager& lm = level_;
    if (lm.currentCharacter) {
        lm.world().Destroy(lm.currentCharacter->gameObject());
        lm.currentCharacter = nullptr;
        co_await EndOfFrame{};
    }
    std::string path;
    // Drops the request of an earlier load. Outside the gallery scene no new one is made, so Place
    // finds nothing and the routine ends there instead of placing the earlier template again.
    lm.characterRequest.reset();
    if (InGalleryScene()) {
        path = names::SpecialPicture(n);
        lm.characterRequest = Resources::LoadAsync<Prefab>(path);
        co_await lm.characterRequest->op;
    }
    if (!Place(path)) co_return;
    co_await EndOfFrame{};
    if (!lm.currentCharacter) co_return;

    if (keys::SetLevelNum.Get() == 0) keys::SetLevelNum.Set(1);
    if (InGalleryScene()) SendEvent(events::SpecialStart(n));

    WirePainter();
    StartPen(false);
}

// Keeps start events from repeating. In the gallery the select event goes out on every load, but
// the start events only while the key for that number is not yet 1. On main pictures MainLevel
// remembers the last level sent: loading level 7 twice in a row sends its events once, and level 8
// then sends its own.
void PictureLoader::SendLevelStartEvents() {
    if (InGalleryScene()) {
        int n = keys::GalleryCharacterFBEvent.Get();
        SendEvent(events::GallerySelect(n));
        const IntKey sentKey = keys::GalleryLevel(n);
        if (sentKey.Get() != 1) {
            sentKey.Set(1);
            SendGameData(events::GameDataGallery(n), events::kGameDataStart);
            SendEvent(events::GalleryStart(n));
        }
        return;
    }
    int level = keys::SetLevelNum.Get();
    if (keys::MainLevel.Get() == level) return;  // this level's start was already sent
    keys::MainLevel.Set(level);
    events::SendProgressionStart(events::ProgressionStart(level));
    SendGameData(events::GameDataLevel(level), events::kGameDataStart);
    SendEvent(events::LevelStart(level));
}

}  // namespace cb
