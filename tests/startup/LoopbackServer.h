#pragma once
// A web server on 127.0.0.1 at a port of its own choosing, for the remote configuration, the
// consent check and the connectivity gate: each path answers as the test sets it.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace cb::test {

class LoopbackServer {
public:
    struct Answer {
        int status = 200;
        std::string body;
        double delaySeconds = 0;  // before answering
        std::map<std::string, std::string> headers;
    };

    LoopbackServer() {
        auto handler = [this](const httplib::Request& req, httplib::Response& res) {
            Answer a;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                ++hits_[req.path];
                auto it = answers_.find(req.path);
                if (it == answers_.end()) {
                    res.status = 404;
                    return;
                }
                a = it->second;
            }
            // Sleeps in small steps so that stopping the server never waits out a slow answer.
            auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(long(a.delaySeconds * 1000));
            while (!stopping_ && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.status = a.status;
            for (auto& [k, v] : a.headers) res.set_header(k, v);
            res.set_content(a.body, "application/json");
        };
        server_.Get(".*", handler);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // Stopping works only once it listens.
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }

    void Set(const std::string& path, Answer a) {
        std::lock_guard<std::mutex> lock(mutex_);
        answers_[path] = std::move(a);
    }
    int Hits(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        return hits_[path];
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    int port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> hits_;
};

}  // namespace cb::test
