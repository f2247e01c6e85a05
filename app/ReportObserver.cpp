#include "app/ReportObserver.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "app/StartClock.h"
#include "engine/core/Log.h"

namespace cb {

bool ReportObserver::WriteReport(const Bot* bot, const std::string& path) {
    nlohmann::json j;
    j["done"] = bot && bot->done();
    j["failure"] = bot ? bot->failure() : std::string("no bot");
    j["pictureAreas"] = bot ? bot->pictureAreas : 0;
    j["areas"] = nlohmann::json::array();
    if (bot)
        for (const BotAreaRecord& a : bot->areaRecords())
            j["areas"].push_back({{"area", a.area},
                                  {"seconds", a.seconds},
                                  {"coverage", a.coverage},
                                  {"threshold", a.threshold},
                                  {"done", a.done}});
    // How the run started: when its first frame was on the screen, and its memory.
    if (auto first = StartClock::FirstPresent()) {
        j["firstFrameMs"] = first->ms;
        j["firstFrameClockNs"] = first->clockNs;
        j["firstFrameResidentMiB"] = first->residentMiB;
    }
    j["peakResidentMiB"] = StartClock::PeakResidentMiB();
    std::ofstream f(path);
    if (!f) {
        Log::Error("Cannot write the bot report " + path);
        return false;
    }
    // A failure names objects, whose names come from content: not UTF-8 comes out as U+FFFD.
    f << j.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return bool(f);
}

}  // namespace cb
