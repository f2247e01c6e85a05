#pragma once
// What the components of one play scene share: the level manager that places the picture, the
// gameplay screen, and through them the cameras, the pen rig and the picture in play (its
// outline drawer and area painter). The level manager and the screen enter it when they wake
// and leave it when they go; `LevelManager::Instance` and `UIManager::Instance` are names for
// these two entries. Every component asks here, never through a chain of its own:
//
//   if (PaintColors* painter = play::Painter()) painter->FillColor();
//   if (UIManager* screen = play::Screen()) screen->OpenColorsPallet(false, 0.5f, 1);
//
// Each fetch returns nullptr while its piece is missing (no play scene, no picture placed yet,
// a picture without an outline phase).
namespace cb {

class Camera;
class Character;
class DrawOutline;
class LevelManager;
class PaintColors;
class PenControl;
class SoundManager;
class UIManager;

struct PlayContext {
    LevelManager* level = nullptr;  // the scene's controller; it owns the references below
    UIManager* screen = nullptr;    // the gameplay screen

    // The context of the play scene in play.
    static PlayContext& Current();
};

namespace play {

inline LevelManager* Level() { return PlayContext::Current().level; }
inline UIManager* Screen() { return PlayContext::Current().screen; }

Character* Picture();    // the placed picture
PaintColors* Painter();  // its area painter
DrawOutline* Outline();  // its outline drawer (none on gallery and special pictures)
PenControl* Pen();       // the pen controller
Camera* MainCamera();    // the three cameras the segments and areas move
Camera* PenCamera();
Camera* ParticleCamera();
// Analytics event numbers: the picture id read at the last play-scene start, plus one.
int EventNumber();
SoundManager* Sound();  // the game's sounds and music
// Whether the active scene is `scene` ("Gameplay" or "GalleryCharacters").
bool InScene(const char* scene);

}  // namespace play
}  // namespace cb
