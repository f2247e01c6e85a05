#pragma once
// Web requests, behind an interface the platform fills in. A request is sent and answered on a
// thread of the client's own; game code on the main thread uses WebRequest, which a routine
// polls once a frame, so a slow server never holds up a frame.
//
// Only http and https addresses are fetched: anything else (file:, ftp:, an empty address) is
// refused before it reaches the client and ends as a failed request.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace cb {

struct HttpRequest {
    enum class Method { Get, Head };
    Method method = Method::Get;
    std::string url;
    double timeoutSeconds = 10;        // the whole request, connection included
    double connectTimeoutSeconds = 0;  // 0: the same as timeoutSeconds
    size_t maxBodyBytes = 1 << 20;     // a longer answer fails the request
};

struct HttpResponse {
    int status = 0;  // the HTTP status; 0 when no answer arrived
    std::string body;
    std::string error;  // why no usable answer arrived (refused, no connection, time-out); empty otherwise
    std::optional<double> retryAfterSeconds;  // from a Retry-After header in seconds

    bool Answered() const { return error.empty() && status > 0; }
    // An answer without a network error and with a status that is not an HTTP error.
    bool Succeeded() const { return Answered() && status < 400; }
};

class IHttpClient {
public:
    virtual ~IHttpClient() = default;
    // Returns at once; `done` runs exactly once, on a thread of the client's.
    virtual void Send(const HttpRequest& request, std::function<void(HttpResponse)> done) = 0;
};

class Http {
public:
    // The installer keeps the client alive until it installs nullptr.
    static void SetService(IHttpClient* client);
    static IHttpClient* Service();
    // "http://" or "https://" (letter case ignored) followed by a host.
    static bool IsFetchable(const std::string& url);
    // Sends through the installed client; with none, or an address that is not fetchable, `done`
    // runs at once on the calling thread with the reason.
    static void Send(const HttpRequest& request, std::function<void(HttpResponse)> done);
};

// One request seen from the main thread: poll isDone() each frame, then read the response.
//
//   auto req = WebRequest::Send({HttpRequest::Method::Head, url, 5});
//   while (!req->isDone()) co_await NextFrame{};
class WebRequest {
public:
    static std::shared_ptr<WebRequest> Send(const HttpRequest& request);
    bool isDone() const { return done_.load(std::memory_order_acquire); }
    // Valid once isDone().
    const HttpResponse& response() const { return response_; }

private:
    std::atomic<bool> done_{false};
    HttpResponse response_;
};

}  // namespace cb
