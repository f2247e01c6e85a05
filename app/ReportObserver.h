#pragma once
// --report file.json: the bot's per-area report, written when the run ends (with "no bot" as the
// failure when the run had none), and the run's start-up figures (app/StartClock.h).
#include <string>

#include "app/Bot.h"
#include "app/LoopObserver.h"

namespace cb {

class ReportObserver : public LoopObserver {
public:
    ReportObserver(Ref<Bot> bot, std::string path) : bot_(bot), path_(std::move(path)) {}
    void Conclude(RunOutcome&) override { WriteReport(bot_.get(), path_); }

    // False (and logged) when the file could not be written.
    static bool WriteReport(const Bot* bot, const std::string& path);

private:
    Ref<Bot> bot_;
    std::string path_;
};

}  // namespace cb
