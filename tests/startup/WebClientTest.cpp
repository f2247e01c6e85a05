// The web client at the end of a run: a request still in flight is answered "cancelled" once,
// and the client goes within a moment, whatever its thread is stuck in.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/StartupGate.h"
#include "platform/services/CurlHttpClient.h"
#include "tests/startup/LoopbackServer.h"

using namespace cb;

namespace {

struct Answers {
    std::atomic<int> count{0};
    std::string error;  // of the first answer
};

std::function<void(HttpResponse)> Record(const std::shared_ptr<Answers>& a) {
    return [a](HttpResponse r) {
        if (a->count++ == 0) a->error = r.error;
    };
}

using Clock = std::chrono::steady_clock;

}  // namespace

TEST(WebClient, GoingAtTheEndOfARunDoesNotWaitForARequestThatCannotBeCancelled) {
    test::LoopbackServer server;
    server.Set("/ok", {200, "{}"});
    auto stuck = std::make_shared<Answers>();
    Clock::duration took{};
    {
        // The request's thread waits for a first frame that never comes (the gate opens by
        // itself only after a second): nothing it does can be interrupted before then.
        StartupGate::Hold hold;
        auto client = std::make_unique<CurlHttpClient>();
        client->Send({HttpRequest::Method::Get, server.Url("/ok"), 5}, Record(stuck));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        auto t0 = Clock::now();
        client.reset();
        took = Clock::now() - t0;
        EXPECT_EQ(stuck->count, 1) << "answered when the client went";
        EXPECT_EQ(stuck->error, "cancelled");
    }
    EXPECT_LT(took, std::chrono::milliseconds(500));
    // The thread that was let go ends on its own and answers nobody again.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(stuck->count, 1);
    EXPECT_EQ(server.Hits("/ok"), 0) << "a request cancelled before it began is never sent";
}

TEST(WebClient, ARequestThatEndedIsAnsweredOnceByItsOwnThread) {
    test::LoopbackServer server;
    server.Set("/ok", {200, "{}"});
    auto done = std::make_shared<Answers>();
    {
        CurlHttpClient client;
        client.Send({HttpRequest::Method::Get, server.Url("/ok"), 5}, Record(done));
        for (int i = 0; i < 500 && done->count == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(done->count, 1) << "not answered again when the client went";
    EXPECT_EQ(done->error, "");
}
