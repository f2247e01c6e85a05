#pragma once
// --dump-at N:file.json: the scene dump (World::Dump) after frame N, or after the last frame
// ("exit").
#include <vector>

#include "app/LoopObserver.h"
#include "app/Options.h"

namespace cb {

class DumpObserver : public LoopObserver {
public:
    DumpObserver(std::vector<FrameFile> dumps, RunOutcome& outcome) : dumps_(std::move(dumps)), outcome_(outcome) {}
    void AfterFrame(World& world, long long frame) override;
    void AtExit(World& world) override;

    // False (and logged) when the file could not be written.
    static bool WriteDump(World& world, const std::string& path);

private:
    std::vector<FrameFile> dumps_;
    RunOutcome& outcome_;
};

}  // namespace cb
