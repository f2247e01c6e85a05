/*
 * Drives the real scenes on the headless platform and saves PNG screenshots under /tmp/cbshot. The
 * environment variables GAL, GALLERYPANEL and FULL pick the scene, the panels and the stored fill
 * level. Asset loaders, content root and prefs are set up before the world is created, and frames
 * are then stepped between shots. Opening the platform is the only thing asserted; the pictures
 * are for looking at.
 */
#include <gtest/gtest.h>
#include <filesystem>
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Texture.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/sdl/SdlAssets.h"
#include "scenes/GameScenes.h"
#include "game/flow/LevelManager.h"
#include "game/paint/PaintColors.h"
#include "game/ui/UIManager.h"
#include "game/services/ThreadDispatcher.h"
using namespace cb;
TEST(ZzTmp, Shot) {
  InstallSdlAssetBackends(); RegisterRenderLoaders();
  Resources::SetRoot(COLORBOOK_CONTENT_DIR);
  std::filesystem::remove_all("/tmp/cbshot"); std::filesystem::create_directories("/tmp/cbshot");
  PlayerPrefs::Open("/tmp/cbshot");
  PlayerPrefs::SetFloat("LastFilled", std::getenv("FULL") ? 0.8f : 0.4f);
  PlayerPrefs::SetInt("RateAppears", 3);
  std::string err; auto p = CreateHeadlessPlatform(); PlatformConfig cfg; cfg.width=540; cfg.height=960; cfg.headless=true; ASSERT_TRUE(p->Open(cfg, err));
  { World world; world.MakeCurrent(); RegisterGameScenes(world); ThreadDispatcher::Initialize(); p->Attach(world); world.LoadSceneNow(std::getenv("GAL") ? "GalleryCharacters" : "Gameplay");
  // One step is 1/60 s, so run(30) plays half a second of game time.
  auto run=[&](int n){ for(int i=0;i<n;++i){ p->PumpEvents(world); world.Step(1.0f/60); p->Present(); } };
  run(30);
  if (std::getenv("GALLERYPANEL")) { PlayerPrefs::SetFloat("GalleryCharacter_1_Percentage", 0.5f); PlayerPrefs::SetInt("GalleryCharacter_0_Completed", 1); LevelManager::Instance->OpenGallerySelectionPanel(); run(5); p->SaveScreenshot("/tmp/cbshot/gallery.png");
    LevelManager::Instance->OpenPenSelectionPanel(); run(5); p->SaveScreenshot("/tmp/cbshot/pens.png"); }
  else {
  auto* pc = LevelManager::Instance->paintColors.get();
  // Area 0 is painted black and the others get their correct colour.
  for (int i=0;i<(int)pc->PaintAreas.size();++i){ pc->index=i; pc->SetSelectedColor(i==0? Color{0,0,0,1}: pc->correctColors[i]); }
  pc->index = (int)pc->PaintAreas.size()-1; UIManager::Instance->canPress=true; UIManager::Instance->CompletePaint();
  run(200); p->SaveScreenshot("/tmp/cbshot/complete.png"); run(60); p->SaveScreenshot("/tmp/cbshot/rate.png");
  }
  // Detach runs while the world still exists; the prefs close after it is gone.
  p->Detach(); }
  PlayerPrefs::Close();
}
