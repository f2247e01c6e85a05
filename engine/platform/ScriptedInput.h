#pragma once
// Pointer events replayed from a file, one a line, screen pixels with a top-left origin:
//   FRAME down X Y
//   FRAME move X Y
//   FRAME up
// Blank lines and lines starting with '#' are skipped; a bad line is reported with its number and
// skipped. Frames count from 1, the first world step being frame 1.
#include <string>
#include <vector>

#include "engine/core/Input.h"

namespace cb {

class ScriptedInput {
public:
    struct Event {
        enum class Kind { Down, Move, Up } kind;
        long long frame;
        Vec2 position;
    };

    // Returns false when the file cannot be read; bad lines go to errors ("line N: ...").
    bool LoadFile(const std::string& path, std::vector<std::string>& errors);
    void Parse(const std::string& text, std::vector<std::string>& errors);

    bool empty() const { return events_.empty(); }
    const std::vector<Event>& events() const { return events_; }

    // Applies the events of this frame to the pointer. down/up flags are set for the frame; a
    // down and up in the same frame both show.
    void Apply(long long frame, PointerState& pointer);

private:
    std::vector<Event> events_;
    size_t next_ = 0;
};

}  // namespace cb
