#pragma once
// The change notification that keeps every level number display current.
#include <algorithm>
#include <functional>
#include <vector>

namespace cb {

// A multicast callback taking the new level number. Handlers are keyed by their owner so a
// display can take its own handler out again when it is disabled.
class ChangeLevelNumber {
public:
    using Handler = std::function<void(int levelNum)>;

    void Add(const void* owner, Handler h) { handlers_.push_back({owner, std::move(h)}); }
    void Remove(const void* owner) {
        // The last one added goes first, as a multicast delegate removes it.
        for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it)
            if (it->owner == owner) {
                handlers_.erase(std::next(it).base());
                return;
            }
    }
    bool empty() const { return handlers_.empty(); }
    explicit operator bool() const { return !empty(); }
    size_t size() const { return handlers_.size(); }

    void Invoke(int levelNum) const {
        // A handler may add or remove handlers; the call goes to the list as it was.
        auto copy = handlers_;
        for (auto& e : copy) e.fn(levelNum);
    }
    void operator()(int levelNum) const { Invoke(levelNum); }
    void Clear() { handlers_.clear(); }

private:
    struct Entry {
        const void* owner;
        Handler fn;
    };
    std::vector<Entry> handlers_;
};

class LevelTextDelegates {
public:
    static inline ChangeLevelNumber changeLevelText;
};

}  // namespace cb
