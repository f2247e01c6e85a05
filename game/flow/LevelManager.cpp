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
#include "engine/render/ParticleBurst.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/Character.h"
#include "game/flow/LevelTextDelegates.h"
#include "game/flow/PlayEvents.h"
#include "game/fx/SpriteFadeAndScale.h"
#include "game/paint/ArtAhead.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenAnimation.h"
#include "game/pens/PenControl.h"
#include "game/ui/CanvasHelper.h"
#include "game/ui/UIManager.h"
#include "game/vocab/Events.h"
#include "game/vocab/Names.h"
#include "game/vocab/StoredKeys.h"

namespace cb {
namespace {

std::string N(int n) { return std::to_string(n); }

void DecodeNow(const std::shared_ptr<Sprite>& sprite) {
    if (sprite && sprite->texture) sprite->texture->EnsureDecoded();
}

using events::SendEvent;

}  // namespace

void LevelManager::Awake() {
    // The newest level manager is the scene's: the one before no longer hears the play.
    if (Instance && Instance != this) PlayEvents<SegmentDone>::Stop(Instance);
    Instance = this;
    PlayEvents<SegmentDone>::Listen(this, [this](const SegmentDone&) { PlayParticleOnLineCompletion(); });
    Application::SetTargetFrameRate(120);
    DecodeStartArt();
}

void LevelManager::DecodeStartArt() {
    // Art is decoded the first time it is drawn, and the frame after the first shows the pen, the
    // first segment's marker and the picture's preview, the first press the ink specks under the
    // pen, the first segment's end the other marker: decoded here, while the scene is built,
    // those frames only draw them. Once decoded they stay so through the next picture's switch.
    for (SpriteFadeAndScale* marker : {Cross.get(), Circle.get()})
        if (marker && marker->Renderer) DecodeNow(marker->Renderer->sprite);
    if (PenControl* pen = PenController.get()) {
        const int selected = keys::SelectedPenIndex.Get();
        if (selected >= 0 && selected < int(pen->Pens.size()) && pen->Pens[size_t(selected)])
            if (auto* r = pen->Pens[size_t(selected)]->GetComponent<SpriteRenderer>()) DecodeNow(r->sprite);
        PenAnimation* anim = pen->Animations.get();
        if (anim && anim->BlackParticle)
            if (auto* specks = anim->BlackParticle->GetComponent<ParticleBurst>()) DecodeNow(specks->sprite);
    }
    if (!play::InScene(names::kGalleryScene)) DecodeNow(PreviewOf(keys::CharacterId.Get()));
}

std::shared_ptr<Sprite> LevelManager::PreviewOf(int characterID) const {
    if (characterImgs.empty()) return nullptr;
    const auto& table = characterImgs[0].charImage;
    return characterID >= 0 && characterID < int(table.size()) ? table[size_t(characterID)] : nullptr;
}

void LevelManager::OnDestroy() {
    PlayEvents<SegmentDone>::Stop(this);
    if (Instance == this) Instance = nullptr;
}

void LevelManager::Start() {
    Tweens().KillAll();
    // The scene's own effect sources start as the sound-effects switch stands.
    if (keys::SFXValue.Get() == 0)
        for (auto& source : otherSource)
            if (source) source->SetEnabled(false);

    // Back from colouring a gallery picture: reopen the gallery where the player left it.
    panels_.ReopenGallery();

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

// ---------------------------------------------------------------- loading (PictureLoader.cpp)

Routine LevelManager::LoadCharacter(int characterID) { return loader_.Load(characterID); }
Routine LevelManager::LoadSpecialCharacter(int characterID) { return loader_.LoadSpecial(characterID); }
void LevelManager::SpecialLevelCheck(int characterID) { offer_.Check(characterID); }

// ---------------------------------------------------------------- caption and advance

void LevelManager::LoadNextAhead(int characterID) {
    offer_.LoadNextAhead(characterID);
    if (auto preview = PreviewOf(CanvasHelper::NextPictureId(characterID))) ArtAhead::Add(preview->texture);
}

void LevelManager::SetCharacterImg(int characterID) {
    if (selectedCharacterImg) {
        if (characterImgs.size() && characterID >= 0 && characterID < int(characterImgs[0].charImage.size())) {
            selectedCharacterImg->sprite = PreviewOf(characterID);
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

// ---------------------------------------------------------------- panels (PlayPanels.cpp)

void LevelManager::OpenSettingPanel() { panels_.OpenSettings(); }
void LevelManager::CloseSettingPanel() { panels_.CloseSettings(); }
void LevelManager::OpenPenSelectionPanel() { panels_.OpenPens(); }
void LevelManager::ClosePenSelectionPanel() { panels_.ClosePens(); }
void LevelManager::OpenGallerySelectionPanel() { panels_.OpenGallery(false); }
void LevelManager::OpenGallerySelectionPanel1() { panels_.OpenGallery(true); }
void LevelManager::CloseGallerySelectionPanel() { panels_.CloseGallery(); }

void LevelManager::BackToGamePlay() {
    if (currentCharacter && currentCharacter->canScaleInGallery) {
        int i = keys::GalleryCharacterIndex.Get();
        size_t areas = paintColors ? paintColors->correctColors.size() : 0;
        // Before the first area is opened the index reads -1: nothing is painted yet. A finished
        // picture has every area painted (the completion sequence leaves the index on its last
        // one) and is finished as its next button would leave it.
        UIManager* screen = play::Screen();
        const bool finished = screen && screen->lastAreaDone();
        int painted = finished ? int(areas) : paintColors ? std::max(paintColors->index, 0) : 0;
        percent = areas > 0 ? float(painted) / float(areas) : 0.0f;
        keys::GalleryPercentage(i).Set(percent);
        keys::GalleryFilled(i).Set(painted);
        if (finished) keys::GalleryCompleted(i).Set(1);
    } else {
        SendEvent(events::SpecialBackTap(keys::SpecialLevel.Get()));
    }
    Tweens().KillAll();
    SceneManager::LoadSceneAsync(names::kGameplayScene);
}

// No mediation debugger of the SDK here: our own panel shows both networks' state.
void LevelManager::MaxDebuger() { AdsDiagnostics::Open(); }

}  // namespace cb
