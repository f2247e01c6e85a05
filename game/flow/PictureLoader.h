#pragma once
// The level manager's loading of a picture: the template of the current main, gallery or
// special picture is loaded and placed, the level-start events go out, and the picture is wired
// to the pen, which starts its first phase. Three steps separated by two end-of-frame waits
// (after destroying the picture placed before, if any, and after placing the new one). What it
// places it records in the level manager's `currentCharacter` and `paintColors`.
#include <string>

#include "engine/core/Routine.h"

namespace cb {

class LevelManager;

class PictureLoader {
public:
    explicit PictureLoader(LevelManager& level) : level_(level) {}

    // Main picture `characterID` ("Categories/0/"), or in the gallery scene the chosen tile
    // ("Categories/1/"); ends with the special-level offer check.
    Routine Load(int characterID);
    // Special picture `n` ("Categories/2/"), in the gallery scene only; no outline phase.
    Routine LoadSpecial(int n);

private:
    // Places the template just loaded from `path`; false (with the log line) when there is none.
    bool Place(const std::string& path);
    void WireOutline();
    void WirePainter();
    void StartPen(bool logMissing);
    void SendLevelStartEvents();

    LevelManager& level_;
};

}  // namespace cb
