#pragma once
// The engine quality level the game selects at start: 0 for low-end devices, 1 otherwise. The
// renderer may read it to pick cheaper settings; the level itself is all the game decides.
namespace cb {

struct QualitySettings {
    static int GetQualityLevel();
    // applyExpensiveChanges: apply at once, even changes that cost a hitch.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
};

}  // namespace cb
