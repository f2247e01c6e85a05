#pragma once
// events.jsonl: one line per analytics delivery, shared by every analytics sink,
//   {"frame":N,"sink":"firebase","name":"Level_1_Start","params":null}
// Members keep the order they were given in, so params read as the sink wrote them.
// "frame" is the world's frame count when the delivery was made. Lines are appended and flushed
// one by one, so a run that is killed keeps every line written before. Any thread may append;
// deliveries made off the main thread carry the last frame the main thread saw.
// A journal that cannot be opened says so once in the log and drops what it is given.
#include <atomic>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

namespace cb {

class EventJournal {
public:
    // Opens `path` for appending; the thread that opens it counts as the main thread.
    explicit EventJournal(std::string path);
    ~EventJournal();
    EventJournal(const EventJournal&) = delete;
    EventJournal& operator=(const EventJournal&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    const std::string& path() const { return path_; }

    void Append(std::string_view sink, std::string_view name, const nlohmann::ordered_json& params);
    // Main thread, once per frame: the frame that deliveries from other threads are stamped with.
    void NoteFrame(long long frame) { lastFrame_ = frame; }

private:
    long long CurrentFrame();

    std::string path_;
    std::mutex mutex_;
    FILE* file_ = nullptr;
    bool writeFailed_ = false;
    std::thread::id mainThread_;
    std::atomic<long long> lastFrame_{0};
};

}  // namespace cb
