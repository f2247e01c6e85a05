#pragma once
// The gameplay screen's colouring flow: it opens the palette after the outline and after each
// finished area, with the timed steps that move the area painter on; it fills the colour buttons
// with the area's candidates in a random order; a pick switches the pen to painting and colours
// it; the done button shows once the area is covered enough and fills it; undo steps back under
// a lock that holds while the palette moves. The buttons, the palette and the flags are the
// screen's designer fields (`ColorsPallet`, `ColorBtns`, `CompleteBtn`, `canPress`, `canUndo`,
// `oneTime`, ...); the screen's actions of the same names hand over to this.
//
// Between two areas of a main picture: done pressed; 0.5 s later the next area is current and
// the buttons have new colours; 1 s after that the palette shows and done may be pressed again;
// 1.2 s after that undo is allowed again. Gallery and special pictures never show the palette:
// the same steps pick the area's correct colour for the player.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"

namespace cb {

class UIManager;

class PaletteFlow {
public:
    explicit PaletteFlow(UIManager& screen) : s_(screen) {}

    void Update();  // offers the done button
    void OpenColorsPallet(bool start, float del1, float del2);
    void OpenColorsPalletBackCall(bool start, float del1, float del2);
    void UpdateColors();
    int GetUniqueRandomInteger();
    void InitializeNumbers();
    static void Shuffle(std::vector<int>& list);
    void SelectColor(int index);
    void SelectColor(Color color);
    void CompletePaint();
    void Undo();
    void Delay();
    void HidePen();

    bool paletteOpening() const { return openings_ > 0; }
    bool lastAreaDone() const { return lastAreaDone_; }

private:
    Routine PaletteRoutine(float del1, float del2);
    Routine GalleryRoutine(bool resumed, float del1, float del2);
    Routine BackCallRoutine();
    void Pick(Color c);
    void ShowDone(bool on);
    bool DoneShowing() const;
    // The completion sequence after the last area's done press grows from here.
    void LastAreaCompleted();

    UIManager& s_;
    int openings_ = 0;  // palette openings under way
    bool lastAreaDone_ = false;
};

}  // namespace cb
