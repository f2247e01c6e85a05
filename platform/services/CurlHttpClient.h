#pragma once
// Web requests over libcurl, one thread per request. Only http and https are spoken, redirects
// are not followed, the answer's body is capped, and both the connection and the whole request
// have time limits. Destroying the client cancels what is still in flight and waits a moment
// for it (kExitWait): a request that has not ended by then (still opening the library, or
// resolving a name, which cannot be interrupted) is answered "cancelled" there and then, and its
// thread is let go to end on its own without touching the client or its caller again. So
// neither a slow server nor a slow start of the library holds up the end of a run.
// libcurl itself is opened by the first request, on that request's thread: a run that sends
// nothing never loads it, and the first frame never waits for it (a request's thread starts its
// work once the first frame is shown, engine/core/StartupGate.h). Without the library a request
// fails with that reason.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/services/Http.h"

namespace cb {

class CurlHttpClient : public IHttpClient {
public:
    // How long the destructor waits for requests in flight to end before it lets them go.
    static constexpr std::chrono::milliseconds kExitWait{20};

    CurlHttpClient();
    ~CurlHttpClient() override;
    void Send(const HttpRequest& request, std::function<void(HttpResponse)> done) override;
    // Blocks until every request sent so far has been answered (its `done` returned), or `most`
    // has passed; true when none is in flight.
    bool WaitForRequests(std::chrono::milliseconds most);

    // Runs one request on the calling thread.
    static HttpResponse Perform(const HttpRequest& request, const std::atomic<bool>& cancel);

    // How many request threads destroyed clients have let go so far. While one may still be
    // inside the web library, the process must not end through the libraries' own teardown
    // (std::exit): app/main.cpp then ends it at once, its files written.
    static int ThreadsLetGo();

private:
    // One request, shared by its thread and the client: whoever claims it first answers it.
    struct Job {
        std::function<void(HttpResponse)> done;
        std::atomic<bool> claimed{false};
        std::atomic<bool> finished{false};  // its thread has nothing left to do
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<Job> job;
    };
    std::mutex mutex_;
    std::vector<Worker> workers_;
    // Shared with the threads: requests whose answer has not returned yet.
    struct InFlight {
        std::mutex mutex;
        std::condition_variable ended;
        int count = 0;
    };
    std::shared_ptr<InFlight> inFlight_ = std::make_shared<InFlight>();
    // Shared with the threads, which may outlive the client.
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace cb
