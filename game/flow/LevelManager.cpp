#include "game/flow/LevelManager.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "content/format/ContentJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/TweenManager.h"
#include "game/flow/Character.h"
#include "game/flow/LevelTextDelegates.h"
#include "game/fx/SoundManager.h"
#include "game/fx/SpriteFadeAndScale.h"
#include "game/outline/DrawOutline.h"
#include "game/paint/PaintColors.h"
#include "game/pens/PenControl.h"
#include "game/services/AppmetricaAnalytics.h"
#include "game/services/GameAnalyticsHandler.h"
#include "game/services/InitializeFirebase_CB.h"

namespace cb {
namespace {

const char* kGalleryScene = "GalleryCharacters";

bool InGalleryScene() { return SceneManager::ActiveSceneName() == kGalleryScene; }

std::string N(int n) { return std::to_string(n); }

// The main pictures are "Categories/0/0" to "Categories/0/74".
constexpr int kLastMainPicture = 74;

// The analytics sinks live on objects that survive loads; a run without them sends nothing.
void SendEvent(const std::string& name) {
    if (InitializeFirebase_CB::_Instance) InitializeFirebase_CB::_Instance->LogFirebaseEvent(name);
}
void SendGameData(const std::string& key, const std::string& value) {
    AppmetricaAnalytics::ReportCustomEvent(AppmetricaAnalytics::GameData, std::vector<std::string>{key, value});
}
void SendProgressionStart(const std::string& level) {
    if (GameAnalyticsHandler::instance)
        GameAnalyticsHandler::instance->LogProgressionEvent(GAProgressionStatus::Start, level, std::nullopt,
                                                            std::nullopt, -1);
}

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

    // Back from colouring a gallery picture: reopen the gallery where the player left it.
    if (gallerySelectionPanel && PlayerPrefs::GetInt("GallerySelected") == 1) {
        PlayerPrefs::SetInt("GallerySelected", 0);
        if (galleryContent) galleryContent->anchoredPosition.y = PlayerPrefs::GetFloat("GallerySelectedPos");
        gallerySelectionPanel->SetActive(true);
    }

    LoadCaptionWords();
    particle = Resources::Load<Prefab>("Particles/CompletionParticle");

    categoryIndex = PlayerPrefs::GetInt("CATEGORY_ID");
    characterIndex = PlayerPrefs::GetInt("CHARACTER_ID");
    if (characterIndex < 0 || characterIndex > kLastMainPicture) {
        // No picture has that id: the screen would stay empty at every start.
        Log::Warning("Stored CHARACTER_ID " + N(characterIndex) + " is not a main picture (0 to " +
                     N(kLastMainPicture) + "); starting again from picture 0");
        characterIndex = 0;
        PlayerPrefs::SetInt("CHARACTER_ID", 0);
    }
    CurrentLevelForEvent = characterIndex;

    if (LevelTextDelegates::changeLevelText) LevelTextDelegates::changeLevelText.Invoke(levelIndex);

    if (isSpecialUnlock) {
        isSpecialUnlock = false;
        StartCoroutine(LoadSpecialCharacter(PlayerPrefs::GetInt("SpecialLevel", 1)));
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
    for (const std::string& file : Resources::ListFiles("Categories/TestFolder/Words", ".txt")) {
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
    PlayerPrefs::SetInt("CHARACTER_ID", characterID);
    if (currentCharacter) {
        world().Destroy(currentCharacter->gameObject());
        currentCharacter = nullptr;
        co_await EndOfFrame{};
    }

    // The authoring editor's test switch (testing, loadCharacterTest) has no editor to run in here.
    std::string path = InGalleryScene() ? "Categories/1/" + N(PlayerPrefs::GetInt("GalleryCharacterIndex"))
                                        : "Categories/0/" + N(characterID);
    characterRequest = Resources::LoadAsync<Prefab>(path);
    co_await characterRequest->op;
    if (!PlaceCharacter(path)) co_return;
    co_await EndOfFrame{};
    if (!currentCharacter) co_return;

    if (PlayerPrefs::GetInt("SET_LEVEL_NUM") == 0) PlayerPrefs::SetInt("SET_LEVEL_NUM", 1);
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
        path = "Categories/2/" + N(characterID);
        characterRequest = Resources::LoadAsync<Prefab>(path);
        co_await characterRequest->op;
    }
    if (!PlaceCharacter(path)) co_return;
    co_await EndOfFrame{};
    if (!currentCharacter) co_return;

    if (PlayerPrefs::GetInt("SET_LEVEL_NUM") == 0) PlayerPrefs::SetInt("SET_LEVEL_NUM", 1);
    if (InGalleryScene()) SendEvent("SL_" + N(characterID) + "_Start");

    WirePainter();
    if (PenController) {
        PenController->gameObject()->SetActive(true);
        PenController->Initialize();
    }
}

void LevelManager::SendLevelStartEvents() {
    if (InGalleryScene()) {
        int n = PlayerPrefs::GetInt("GalleryCharacter_FBEvent");
        SendEvent("Gallery_G" + N(n) + "_Select");
        std::string sentKey = "GalleryLevel" + N(n);
        if (PlayerPrefs::GetInt(sentKey) != 1) {
            PlayerPrefs::SetInt(sentKey, 1);
            SendGameData("Level_" + N(n) + "_Gallery", "Start");
            SendEvent("Gallery_G" + N(n) + "_Start");
        }
        return;
    }
    int level = PlayerPrefs::GetInt("SET_LEVEL_NUM");
    if (PlayerPrefs::GetInt("MainLevel") == level) return;  // this level's start was already sent
    PlayerPrefs::SetInt("MainLevel", level);
    SendProgressionStart("Start_Level_" + N(level));
    SendGameData("Level_" + N(level), "Start");
    SendEvent("Level_" + N(level) + "_Start");
}

void LevelManager::SpecialLevelCheck(int c) {
    // Every fourth picture up to 28 offers its special level, once per number.
    if (c == 0 || c > 28 || c % 4 != 0) return;
    int n = c / 4;
    if (n == PlayerPrefs::GetInt("SpecialLevel")) return;
    PlayerPrefs::SetInt("SpecialLevel", n);
    auto setImage = [](Ref<Image>& img, const std::string& path) {
        if (!img) return;
        img->sprite = Resources::Load<Sprite>(path);
        img->SetNativeSize();
    };
    setImage(char1, "Gallery updated/SPECIAL LEVEL/images/0" + N(n));
    setImage(char2, "Gallery updated/SPECIAL LEVEL/images/" + N(n));
    if (SpecialLevelPanel) SpecialLevelPanel->SetActive(true);
    SendEvent("SL_" + N(PlayerPrefs::GetInt("SpecialLevel")) + "_PanelShow");
}

// ---------------------------------------------------------------- caption and advance

void LevelManager::SetCharacterImg(int characterID) {
    if (selectedCharacterImg) {
        const std::vector<std::shared_ptr<Sprite>>* table = characterImgs.empty() ? nullptr : &characterImgs[0].charImage;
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
    levelIndex = PlayerPrefs::AddInt("SET_LEVEL_NUM", 1);
    PlayerPrefs::AddInt("LevelAppears", 1);
    if (LevelTextDelegates::changeLevelText) LevelTextDelegates::changeLevelText.Invoke(levelIndex);

    int id = PlayerPrefs::GetInt("CHARACTER_ID");
    id = id < 73 ? id + 1 : 0;
    characterIndex = id;
    PlayerPrefs::SetInt("CHARACTER_ID", id);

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
    SendEvent("Setting_Tap");
    PlayButtonSound();
    if (settingPanel) settingPanel->SetActive(true);
}

void LevelManager::CloseSettingPanel() {
    SendEvent("Setting_Cross_Tap");
    PlayButtonSound();
    if (settingPanel) settingPanel->SetActive(false);
}

void LevelManager::OpenPenSelectionPanel() {
    PlayButtonSound();
    SendEvent("Pencil_Tap");
    PlayerPrefs::SetInt("PenSelectionIndication", 0);
    if (penIndication) penIndication->SetActive(false);
    if (penSelectionPanel) penSelectionPanel->SetActive(true);
}

void LevelManager::ClosePenSelectionPanel() {
    SendEvent("Pencil_Back_Tap");
    PlayButtonSound();
    if (penSelectionPanel) penSelectionPanel->SetActive(false);
}

void LevelManager::OpenGallerySelectionPanel() {
    PlayerPrefs::SetInt("Gallerylanded", 1);
    PlayButtonSound();
    SendEvent("Gallery_Tap");
    if (gallerySelectionPanel) gallerySelectionPanel->SetActive(true);
}

void LevelManager::OpenGallerySelectionPanel1() {
    PlayerPrefs::SetInt("Gallerylanded", 1);
    PlayButtonSound();
    SendEvent("Gallery_Btn_Click");
    SendEvent("Gallery_Tutorial_Btn_Click");
    if (gallerySelectionPanel) gallerySelectionPanel->SetActive(true);
}

void LevelManager::CloseGallerySelectionPanel() {
    SendEvent("Gallery_Back_Tap");
    PlayerPrefs::SetFloat("GallerySelectedPos", 0.0f);
    PlayButtonSound();
    if (galleryContent) galleryContent->anchoredPosition.y = 0;
    if (gallerySelectionPanel) gallerySelectionPanel->SetActive(false);
}

void LevelManager::BackToGamePlay() {
    if (currentCharacter && currentCharacter->canScaleInGallery) {
        int i = PlayerPrefs::GetInt("GalleryCharacterIndex");
        // Before the first area is opened the index reads -1: nothing is painted yet.
        int painted = paintColors ? std::max(paintColors->index, 0) : 0;
        size_t areas = paintColors ? paintColors->correctColors.size() : 0;
        percent = areas > 0 ? float(painted) / float(areas) : 0.0f;
        PlayerPrefs::SetFloat("GalleryCharacter_" + N(i) + "_Percentage", percent);
        PlayerPrefs::SetInt("GalleryCharacter_" + N(i) + "_Filled", painted);
    } else {
        SendEvent("SL_" + N(PlayerPrefs::GetInt("SpecialLevel")) + "_Back_Tap");
    }
    Tweens().KillAll();
    SceneManager::LoadSceneAsync("Gameplay");
}

void LevelManager::MaxDebuger() {
    // Seam: opens the second ad stack's mediation debugger once that stack exists.
    Log::Info("Mediation debugger requested");
}

}  // namespace cb
