#pragma once
// The engine quality level the game selects at start: 0 for low-end devices, 1 otherwise. The
// renderer may read it to pick cheaper settings; the level itself is all the game decides.
namespace cb {

struct QualitySettings {
    // What a level changes: at level 0 (devices with 3 GB of memory or less) every particle burst
    // flies with half its particles (at least one); level 1 keeps them all.
    static float ParticleShare();
    static int ParticleCount(int count);

    static int GetQualityLevel();
    // applyExpensiveChanges: apply at once, even changes that cost a hitch.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
};

}  // namespace cb
