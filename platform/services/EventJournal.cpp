#include "platform/services/EventJournal.h"

#include <cerrno>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace cb {

EventJournal::EventJournal(std::string path) : path_(std::move(path)), mainThread_(std::this_thread::get_id()) {
    file_ = std::fopen(path_.c_str(), "a");
    if (!file_)
        Log::Error("Analytics journal " + path_ + " cannot be opened (" + std::strerror(errno) +
                   "); analytics events of this run are dropped");
}

EventJournal::~EventJournal() {
    if (file_) std::fclose(file_);
}

long long EventJournal::CurrentFrame() {
    // The world is the main thread's; other threads only read what it last published here.
    if (std::this_thread::get_id() == mainThread_) {
        if (World* w = World::Current()) lastFrame_ = w->time.frameCount;
    }
    return lastFrame_;
}

void EventJournal::Append(std::string_view sink, std::string_view name, const nlohmann::ordered_json& params) {
    if (!file_) return;
    nlohmann::ordered_json line;
    line["frame"] = CurrentFrame();
    line["sink"] = sink;
    line["name"] = name;
    line["params"] = params;
    // A name with bytes that are not UTF-8 is written with replacement characters, not lost.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';

    std::lock_guard<std::mutex> lock(mutex_);
    bool ok = std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0;
    if (!ok && !writeFailed_) {
        writeFailed_ = true;
        Log::Error("Analytics journal " + path_ + " cannot be written (" + std::strerror(errno) + ")");
    }
}

}  // namespace cb
