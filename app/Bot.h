#pragma once
// The automation bot: plays a plan of steps through the real pointer path, pressing and
// releasing at screen positions as a finger would. It may read the game's state to know what a
// player would see (where a button is, which colour is right), but it only acts by pointer.
//
// Plan: comma-separated steps
//   trace             trace the whole outline
//   paint             paint every remaining area in its correct colour, pressing done each time
//                     (a finished picture must then show whole: CompletionCheck)
//   paint-wrong:K     the same, picking a wrong colour for the first K areas
//   scribble[:SEED]   paint as `paint` does, rubbing with quick random strokes (BotScribble); SEED
//                     picks another run of strokes (default 0)
//   area-limit:S      give up an area after S seconds of rubbing (default 180)
//   next              press the completion screen's next button
//   picture           trace, paint, next
//   picture-wrong:K   trace, paint-wrong:K, next
//   gallery:T:A       open the gallery, tap tile T, paint A areas (or all) and go back (or next)
//                     (a finished tile through its retry offer)
//   tap:PATH          tap the UI element at that object path
//   wait:SECONDS      do nothing for that long
//   watch             wait for the rewarded video, let it play to its end, then close it
//   close-video       wait for the rewarded video and close it at once (no reward)
//   skip, eraser, claim-pen, special, decline-special, realistic: what a video earns (BotExtras.h)
//   accept-age        press the age and ads notice's accept (passes at once when it does not show)
//   consent:yes|no    answer the consent form the consent service shows
//
// A run that starts at the splash plays the steps that need a picture once "Gameplay" is up.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Input.h"

namespace cb {

struct BotStep {
    enum class Kind {
        Trace,
        Paint,
        Next,
        Gallery,
        Tap,
        Wait,
        AreaLimit,
        Watch,
        CloseVideo,
        Skip,
        Eraser,
        ClaimPen,
        Special,
        DeclineSpecial,
        Realistic,  // BotExtras.h
        AcceptAge,
        Consent,  // the splash
    } kind;
    bool scribble = false;      // paint: rub as BotScribble does
    unsigned scribbleSeed = 0;  // scribble: which run of strokes
    int wrong = 0;              // paint: areas to get wrong
    int tile = 0;               // gallery
    int areas = -1;             // gallery: -1 = all
    float seconds = 0;          // wait, area-limit
    bool consent = false;       // consent: yes
    std::string path;           // tap
    std::string text;           // as written in the plan, for messages
};

// Parses a plan; on error returns nothing and says why.
std::optional<std::vector<BotStep>> ParseBotPlan(const std::string& plan, std::string& error);

// How one area went: the seconds from the first rub to the done button (or to giving up).
struct BotAreaRecord {
    int area = -1;
    float seconds = 0;
    float coverage = 0, threshold = 0;  // when it ended
    bool done = false;
};

class Bot : public Component {
public:
    std::vector<BotStep> steps;

    void Start() override;
    // The pointer the bot holds, laid over the platform's pointer after its events are read.
    void ApplyInput(InputState& input);

    bool done() const { return done_; }
    bool failed() const { return failed_; }
    std::string CurrentStep() const;
    size_t currentIndex() const { return current_; }
    bool IsLastStep() const { return current_ + 1 >= steps.size(); }
    const std::string& failure() const { return failure_; }

    static inline Bot* Instance = nullptr;
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        if (Instance == this) Instance = nullptr;
    }

    // The bot's finger.
    void Press(Vec2 at);
    void MoveTo(Vec2 at);
    void Release();
    bool holding() const { return holding_; }
    Routine TapAt(Vec2 screen);
    Routine TapPath(const std::string& path);  // the path must outlive the tap
    void Fail(std::string why);

    // Rubbing: how it is done, how long an area may take, and what came of each area.
    bool scribbling = false;
    unsigned scribbleSeed = 0;
    float areaLimit = 180;
    int pictureAreas = 0;  // the areas of the last picture painted
    // Finished pictures still being read for faults: taps, and the end of the plan, wait for them.
    int picturesChecking = 0;
    std::vector<BotAreaRecord>& areaRecords() { return areas_; }
    const std::vector<BotAreaRecord>& areaRecords() const { return areas_; }

private:
    Routine Run();
    Routine RunStep(const BotStep& step);
    Routine Trace();
    Routine Paint(int wrong, int limit);
    Routine Next();
    Routine Gallery(int tile, int areas);
    Routine Watch(bool toTheEnd);
    Routine AcceptAge();
    Routine AnswerConsent(bool yes);
    Routine WaitForGameplay();

    struct Pending {
        bool down = false, up = false, move = false;
        Vec2 at;
    } pending_;
    bool holding_ = false;
    Vec2 position_;
    size_t current_ = 0;
    bool done_ = false, failed_ = false;
    std::string failure_;
    std::vector<BotAreaRecord> areas_;
};

}  // namespace cb
