#pragma once
// Web requests over libcurl, one thread per request. Only http and https are spoken, redirects
// are not followed, the answer's body is capped, and both the connection and the whole request
// have time limits. Destroying the client cancels what is still in flight and waits for it, so a
// slow server cannot hold up the end of a run for longer than a moment.
// libcurl itself is opened by the first request, on that request's thread: a run that sends
// nothing never loads it, and the first frame never waits for it (a request's thread starts its
// work once the first frame is shown, engine/core/StartupGate.h). Without the library a request
// fails with that reason.
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/services/Http.h"

namespace cb {

class CurlHttpClient : public IHttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    void Send(const HttpRequest& request, std::function<void(HttpResponse)> done) override;

    // Runs one request on the calling thread.
    static HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>& cancel);

private:
    std::mutex mutex_;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> finished;
    };
    std::vector<Worker> workers_;
    std::atomic<bool> cancel_{false};
};

}  // namespace cb
