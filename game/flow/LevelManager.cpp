#include "game/flow/LevelManager.h"

#include "game/ads/AdsDiagnostics.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "content/format/ContentJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/Character.h"
#include "game/flow/LevelTextDelegates.h"
#include "game/fx/SoundManager.h"
#include "game/fx/SpriteFadeAndScale.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenControl.h"
#include "game/vocab/Events.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

using names::kGalleryScene;

bool InGalleryScene() { return SceneManager::ActiveSceneName() == kGalleryScene; }

std::string N(int n) { return std::to_string(n); }

using events::SendEvent;
using events::SendGameData;

}  // namespace

void LevelManager::Awake() {
    Instance = this;
    Application::SetTargetFrameRate(120);
}

void LevelManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void LevelManager::Start() {
    Tweens().KillAll();
    // The scene's own effect sources start as the sound-effects switch stands.
    if (keys::SFXValue.Get() == 0)
        for (auto& source : otherSource)
            if (source) source->SetEnabled(false);

    // Back from colouring a gallery picture: reopen the gallery where the player left it.
    if (gallerySelectionPanel && keys::GallerySelected.Get() == 1) {
        keys::GallerySelected.Set(0);
        if (galleryContent) galleryContent->anchoredPosition.y = keys::GallerySelectedPos.Get();
        gallerySelectionPanel->SetActive(true);
    }

    LoadCaptionWords();
    particle = Resources::Load<Prefab>(names::kCompletionParticle);

    categoryIndex = keys::CategoryId.Get();
    characterIndex = keys::CharacterId.Get();
    if (characterIndex < 0 || characterIndex > kCanvasLastPictureId) {
        // No picture has that id: the screen would stay empty at every start.
        Log::Warning("Stored CHARACTER_ID " + N(characterIndex) + " is not a main picture (0 to " +
                     N(kCanvasLastPictureId) + "); starting again from picture 0");
        characterIndex = 0;
        keys::CharacterId.Set(0);
    }
    CurrentLevelForEvent = characterIndex;

    if (LevelTextDelegates::changeLevelText) LevelTextDelegates::changeLevelText.Invoke(levelIndex);

    if (isSpecialUnlock) {
        isSpecialUnlock = false;
        StartCoroutine(LoadSpecialCharacter(keys::SpecialLevel.GetOr(1)));
    } else {
        StartCoroutine(LoadCharacter(characterIndex));
    }
}

void LevelManager::OnDisable() {
    Log::Info("Unloading unused assets");
    // The picture is placed; its template is not needed again, so it can go with the rest.
    characterRequest.reset();
    character.reset();
    Resources::UnloadUnusedAssets();
}

void LevelManager::LoadCaptionWords() {
    for (const std::string& file : Resources::ListFiles(names::kCaptionWords, ".txt")) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            Log::Error("Cannot read the caption words in " + file);
            continue;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        for (std::string& word : ReadWords(ss.str())) aboutText.push_back(std::move(word));
    }
}

// ---------------------------------------------------------------- loading

bool LevelManager::PlaceCharacter(const std::string& path) {
    character = characterRequest ? characterRequest->asset : nullptr;
    if (!character) {
        Log::Error("Failed to load character at path: " + path);
        return false;
    }
    GameObject* root = Instantiate(*character);
    currentCharacter = root ? root->GetComponent<Character>() : nullptr;
    if (!currentCharacter) {
        Log::Error("The template at " + path + " has no picture on its root");
        if (root) world().Destroy(root);
        return false;
    }
    GameObject* first = root->GetChild(0);
    paintColors = first ? first->GetComponent<PaintColors>() : nullptr;
    if (!paintColors) Log::Error("The picture at " + path + " has no area painter on its first child");
    return true;
}

void LevelManager::WirePainter() {
    if (!paintColors || !PenController) return;
    paintColors->pen = PenController->gameObject();
    paintColors->AudioObj = PenController->ColorSfx;
    paintColors->AudioOffObj = PenController->LineSfx;
}

Routine LevelManager::LoadCharacter(int characterID) {
    keys::CharacterId.Set(characterID);
    if (currentCharacter) {
        world().Destroy(currentCharacter->gameObject());
        currentCharacter = nullptr;
        co_await EndOfFrame{};
    }

    // The authoring editor's test switch (testing, loadCharacterTest) has no editor to run in here.
    std::string path =
        InGalleryScene() ? names::GalleryPicture(keys::GalleryCharacterIndex.Get()) : names::MainPicture(characterID);
    characterRequest = Resources::LoadAsync<Prefab>(path);
    co_await characterRequest->op;
    if (!PlaceCharacter(path)) co_return;
    co_await EndOfFrame{};
    if (!currentCharacter) co_return;

    if (keys::SetLevelNum.Get() == 0) keys::SetLevelNum.Set(1);
    SendLevelStartEvents();

    if (!InGalleryScene()) SetCharacterImg(characterID);

    if (DrawOutline* outline = currentCharacter->outlines.get(); outline && PenController) {
        outline->OutlineFollower = PenController->gameObject()->GetComponent<SplineFollower>();
        outline->AudioObj = PenController->LineSfx;
    }
    WirePainter();
    if (PenController) {
        PenController->gameObject()->SetActive(true);
        PenController->Initialize();
    } else {
        Log::Error("The play scene has no pen controller");
    }
    SpecialLevelCheck(characterID);
}

Routine LevelManager::LoadSpecialCharacter(int characterID) {
    if (currentCharacter) {
        world().Destroy(currentCharacter->gameObject());
        currentCharacter = nullptr;
        co_await EndOfFrame{};
    }
    std::string path;
    characterRequest.reset();
    if (InGalleryScene()) {
        path = names::SpecialPicture(characterID);
        characterRequest = Resources::LoadAsync<Prefab>(path);
        co_await characterRequest->op;
    }
    if (!PlaceCharacter(path)) co_return;
    co_await EndOfFrame{};
    if (!currentCharacter) co_return;

    if (keys::SetLevelNum.Get() == 0) keys::SetLevelNum.Set(1);
    if (InGalleryScene()) SendEvent(events::SpecialStart(characterID));

    WirePainter();
    if (PenController) {
        PenController->gameObject()->SetActive(true);
        PenController->Initialize();
    }
}

void LevelManager::SendLevelStartEvents() {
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

void LevelManager::SpecialLevelCheck(int c) {
    // Every fourth picture up to 28 offers its special level, once per number.
    if (c == 0 || c > 28 || c % 4 != 0) return;
    int n = c / 4;
    if (n == keys::SpecialLevel.Get()) return;
    keys::SpecialLevel.Set(n);
    auto setImage = [](Ref<Image>& img, const std::string& path) {
        if (!img) return;
        img->sprite = Resources::Load<Sprite>(path);
        img->SetNativeSize();
    };
    setImage(char1, names::SpecialOfferImage(n));
    setImage(char2, names::SpecialImage(n));
    if (SpecialLevelPanel) SpecialLevelPanel->SetActive(true);
    SendEvent(events::SpecialPanelShow(keys::SpecialLevel.Get()));
}

// ---------------------------------------------------------------- caption and advance

void LevelManager::SetCharacterImg(int characterID) {
    if (selectedCharacterImg) {
        const std::vector<std::shared_ptr<Sprite>>* table =
            characterImgs.empty() ? nullptr : &characterImgs[0].charImage;
        if (table && characterID >= 0 && characterID < int(table->size())) {
            selectedCharacterImg->sprite = (*table)[characterID];
            selectedCharacterImg->SetNativeSize();
        } else {
            Log::Error("No preview image for picture " + N(characterID));
        }
    }
    std::string word;
    if (characterID >= 0 && characterID < int(aboutText.size())) word = aboutText[characterID];
    else Log::Error("No caption word for picture " + N(characterID));
    if (aboutTextComponent) aboutTextComponent->text = "Draw " + word;
}

void LevelManager::LoadNextCharacter() {
    // Seam: the gameplay screen survives loads on its own; its object is destroyed here first
    // (UIManager::Instance) so the reloaded scene starts with a fresh one.
    levelIndex = keys::SetLevelNum.Add(1);
    keys::LevelAppears.Add(1);
    if (LevelTextDelegates::changeLevelText) LevelTextDelegates::changeLevelText.Invoke(levelIndex);

    int id = keys::CharacterId.Get();
    id = id < kLevelManagerLastPictureId ? id + 1 : 0;
    characterIndex = id;
    keys::CharacterId.Set(id);

    Tweens().KillAll();
    SceneManager::LoadSceneAsync(SceneManager::ActiveSceneIndex());
}

// ---------------------------------------------------------------- markers and particle

void LevelManager::SetPosition(Vec3 cross, Vec3 circle) {
    if (Cross) Cross->gameObject()->SetPosition({cross.x, cross.y, -0.15f});
    if (Circle) Circle->gameObject()->SetPosition({circle.x, circle.y, -0.15f});
}

void LevelManager::SetActive(bool cross, bool circle) {
    if (Cross) Cross->gameObject()->SetActive(cross);
    if (Circle) Circle->gameObject()->SetActive(circle);
    if (Cross) Cross->AnimateSprite(0);
    if (Circle) Circle->AnimateSprite(0.25f);
}

void LevelManager::PlayParticleOnLineCompletion() {
    int roll = Random::Range(0, 3);
    if (roll == 1 || !particle) return;
    Vec3 at = Circle ? Circle->gameObject()->position() : Vec3{};
    Instantiate(*particle, at, {-90, 0, 0});
}

// ---------------------------------------------------------------- panels

void LevelManager::PlayButtonSound() {
    if (SoundManager* sound = Singletons<SoundManager>::instance()) sound->PlayButtonSound(1);
}

void LevelManager::OpenSettingPanel() {
    SendEvent(events::kSettingTap);
    PlayButtonSound();
    if (settingPanel) settingPanel->SetActive(true);
}

void LevelManager::CloseSettingPanel() {
    SendEvent(events::kSettingCrossTap);
    PlayButtonSound();
    if (settingPanel) settingPanel->SetActive(false);
}

void LevelManager::OpenPenSelectionPanel() {
    PlayButtonSound();
    SendEvent(events::kPencilTap);
    keys::PenSelectionIndication.Set(0);
    if (penIndication) penIndication->SetActive(false);
    if (penSelectionPanel) penSelectionPanel->SetActive(true);
}

void LevelManager::ClosePenSelectionPanel() {
    SendEvent(events::kPencilBackTap);
    PlayButtonSound();
    if (penSelectionPanel) penSelectionPanel->SetActive(false);
}

void LevelManager::OpenGallerySelectionPanel() {
    keys::Gallerylanded.Set(1);
    PlayButtonSound();
    SendEvent(events::kGalleryTap);
    if (gallerySelectionPanel) gallerySelectionPanel->SetActive(true);
}

void LevelManager::OpenGallerySelectionPanel1() {
    keys::Gallerylanded.Set(1);
    PlayButtonSound();
    SendEvent(events::kGalleryBtnClick);
    SendEvent(events::kGalleryTutorialBtnClick);
    if (gallerySelectionPanel) gallerySelectionPanel->SetActive(true);
}

void LevelManager::CloseGallerySelectionPanel() {
    SendEvent(events::kGalleryBackTap);
    keys::GallerySelectedPos.Set(0.0f);
    PlayButtonSound();
    if (galleryContent) galleryContent->anchoredPosition.y = 0;
    if (gallerySelectionPanel) gallerySelectionPanel->SetActive(false);
}

void LevelManager::BackToGamePlay() {
    if (currentCharacter && currentCharacter->canScaleInGallery) {
        int i = keys::GalleryCharacterIndex.Get();
        // Before the first area is opened the index reads -1: nothing is painted yet.
        int painted = paintColors ? std::max(paintColors->index, 0) : 0;
        size_t areas = paintColors ? paintColors->correctColors.size() : 0;
        percent = areas > 0 ? float(painted) / float(areas) : 0.0f;
        keys::GalleryPercentage(i).Set(percent);
        keys::GalleryFilled(i).Set(painted);
    } else {
        SendEvent(events::SpecialBackTap(keys::SpecialLevel.Get()));
    }
    Tweens().KillAll();
    SceneManager::LoadSceneAsync(names::kGameplayScene);
}

// No mediation debugger of the SDK here: our own panel shows both networks' state.
void LevelManager::MaxDebuger() { AdsDiagnostics::Open(); }

}  // namespace cb
