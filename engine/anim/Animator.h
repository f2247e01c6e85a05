#pragma once
// A small state machine of timed animations. Each state has a length in seconds, loops or holds
// its last pose, and samples its pose through a callback at a normalised time (0 at the start,
// 1 at the end of one play). Triggers move from one state to another along the transitions set
// up beside the states.
//
// Normalised time is not wrapped: it counts plays, so 1.5 is halfway through the second play of
// a looping state, or a non-looping state held at its end for half its length. The pose itself
// is sampled at the fractional part (looping) or at min(time, 1) (holding).
//
//   anim->AddState("DrawExtraLine", 1.f, false, [line](float t) { line->clipTo = t; });
//   anim->AddState("EraseExtraLine", 1.f, false, [line](float t) { line->clipTo = 1 - t; });
//   anim->AddTransition("DrawExtraLine", "EraseExtraLine", "Erease");
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace cb {

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;  // seconds for one play
    float speed = 1;   // the state's own speed (the animator's speed multiplies it)
    bool loop = false;
    bool IsName(const std::string& n) const { return name == n; }
};

class Animator : public Component {
public:
    float speed = 1;  // multiplies every state's speed; 0 freezes the animation where it is

    // The first state added is the default one: where the animator starts each time it is enabled.
    void AddState(std::string name, float length, bool loop, std::function<void(float)> sample, float stateSpeed = 1);
    void AddTransition(std::string from, std::string to, std::string trigger);
    bool HasState(const std::string& name) const { return Find(name) >= 0; }

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const;

    // Jumps to `state` at `normalizedTime` (a negative time keeps the current one) and samples it
    // at once. `layer` is accepted for the callers' sake; there is one layer. Unknown states are
    // logged and ignored.
    void Play(const std::string& state, int layer = 0, float normalizedTime = 0);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0) const;

    void OnEnable() override;
    void Update() override;
    // Advances by `dt` seconds as a frame would (what Update does with the frame time).
    void Advance(float dt);

private:
    struct State {
        std::string name;
        float length;
        bool loop;
        float speed;
        std::function<void(float)> sample;
    };
    struct Transition {
        std::string from, to, trigger;
    };
    int Find(const std::string& name) const;
    void Sample();
    void TakeTransitions();

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::vector<std::string> triggers_;
    int current_ = -1;
    float time_ = 0;  // normalised
};

}  // namespace cb
