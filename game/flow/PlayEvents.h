#pragma once
// Small typed events of a play scene: a part of the play says what it has finished, and the
// parts that go on from there listen, so the call goes one way (the outline does not drive the
// level manager or the screen). A listener listens from Listen until it stops (in its
// OnDestroy); listeners hear an event in the order they started listening.
//
//   PlayEvents<SegmentDone>::Listen(this, [this](const SegmentDone&) { PlayParticle(); });
//   PlayEvents<SegmentDone>::Send({index});
#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace cb {

// An outline segment is completed: the finger lifted past its end.
struct SegmentDone {
    int index = 0;
};
// The last segment is completed: painting takes over.
struct OutlineDone {};
// The eraser has taken away the last stray line: the picture is finished.
struct StrayLinesErased {};

template <class Event>
class PlayEvents {
public:
    using Handler = std::function<void(const Event&)>;

    static void Listen(const void* listener, Handler handler) {
        Stop(listener);
        Listeners().push_back({listener, std::move(handler)});
    }
    static void Stop(const void* listener) {
        auto& all = Listeners();
        all.erase(std::remove_if(all.begin(), all.end(), [&](const Entry& e) { return e.listener == listener; }),
                  all.end());
    }
    // Tells every listener; false when nobody listens.
    static bool Send(const Event& event) {
        // A listener may stop or start others while it hears the event: go over a copy.
        const std::vector<Entry> now = Listeners();
        for (const Entry& e : now)
            if (Listening(e.listener)) e.handler(event);
        return !now.empty();
    }

private:
    struct Entry {
        const void* listener;
        Handler handler;
    };
    static std::vector<Entry>& Listeners() {
        static std::vector<Entry> entries;
        return entries;
    }
    static bool Listening(const void* listener) {
        const auto& all = Listeners();
        return std::any_of(all.begin(), all.end(), [&](const Entry& e) { return e.listener == listener; });
    }
};

}  // namespace cb
