/*
 * Runs named, timed states and turns elapsed time into calls of each state's pose callback.
 * Advance first follows at most one triggered transition, then moves the normalised clock, then
 * samples. Play and OnEnable change the state directly and sample at once. All of them share the
 * current state index, its clock and the list of pending triggers.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace cb {

int Animator::Find(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

void Animator::AddState(std::string name, float length, bool loop, std::function<void(float)> sample,
                        float stateSpeed) {
    states_.push_back({std::move(name), length, loop, stateSpeed, std::move(sample)});
    // The index is -1 until the first state arrives, which is why the other methods test for a
    // negative value.
    if (current_ < 0) current_ = 0;
}

void Animator::AddTransition(std::string from, std::string to, std::string trigger) {
    transitions_.push_back({std::move(from), std::move(to), std::move(trigger)});
}

void Animator::SetTrigger(const std::string& name) {
    if (!IsTriggerSet(name)) triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(std::remove(triggers_.begin(), triggers_.end(), name), triggers_.end());
}

bool Animator::IsTriggerSet(const std::string& name) const {
    return std::find(triggers_.begin(), triggers_.end(), name) != triggers_.end();
}

void Animator::Play(const std::string& state, int, float normalizedTime) {
    int i = Find(state);
    if (i < 0) {
        Log::Warning("Animator on '" + (gameObject() ? gameObject()->name : std::string("?")) + "' has no state '" +
                     state + "'");
        return;
    }
    // A negative time keeps the clock only when the state stays the same; switching states with -1
    // starts at 0.
    if (normalizedTime >= 0 || i != current_) time_ = std::max(0.f, normalizedTime);
    current_ = i;
    Sample();
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int) const {
    if (current_ < 0) return {};
    const State& s = states_[current_];
    return {s.name, time_, s.length, s.speed, s.loop};
}

void Animator::OnEnable() {
    // Like a freshly enabled controller: back to the default state, from its start.
    if (states_.empty()) return;
    current_ = 0;
    time_ = 0;
    triggers_.clear();
    Sample();
}

void Animator::Update() { Advance(Time::deltaTime()); }

void Animator::Advance(float dt) {
    if (current_ < 0) return;
    TakeTransitions();
    const State& s = states_[current_];
    // Dividing by the length gives plays, not seconds: 0.5 s of a 2 s state at speed 1 adds 0.25.
    if (s.length > 0) time_ += dt * speed * s.speed / s.length;
    else time_ = 1;
    Sample();
}

void Animator::TakeTransitions() {
    for (const Transition& t : transitions_) {
        // Transitions are tried in the order added. A trigger that matches none stays set until a
        // later state uses it.
        if (t.from != states_[current_].name || !IsTriggerSet(t.trigger)) continue;
        int to = Find(t.to);
        if (to < 0) continue;
        ResetTrigger(t.trigger);
        current_ = to;
        time_ = 0;
        return;
    }
}

void Animator::Sample() {
    if (current_ < 0) return;
    const State& s = states_[current_];
    if (!s.sample) return;
    // At time 1.5 a looping state samples 0.5 and a holding one samples 1.
    float t = s.loop ? time_ - std::floor(time_) : std::min(time_, 1.f);
    s.sample(t);
}

}  // namespace cb
