#include "platform/services/CurlHttpClient.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

#include "engine/core/StartupGate.h"

namespace cb {
namespace {

struct Transfer {
    HttpResponse* response;
    size_t maxBody;
    bool tooLong = false;
    const std::atomic<bool>* cancel;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->response->body.size() + n > t->maxBody) {
        t->tooLong = true;
        return 0;  // ends the transfer
    }
    t->response->body.append(data, n);
    return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    static const std::string name = "retry-after:";
    if (line.size() > name.size()) {
        bool match = true;
        for (size_t i = 0; i < name.size() && match; ++i)
            match = std::tolower(static_cast<unsigned char>(line[i])) == name[i];
        if (match) {
            // Only the seconds form; a date form is left unread (the caller has a default).
            const char* v = line.c_str() + name.size();
            char* end = nullptr;
            double s = std::strtod(v, &end);
            if (end != v && s >= 0 && s < 1e7) t->response->retryAfterSeconds = s;
        }
    }
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->cancel->load() ? 1 : 0;
}

long Millis(double seconds) { return seconds > 0 ? long(seconds * 1000 + 0.5) : 0; }

// libcurl and what it brings (TLS, Kerberos, LDAP, ...) are some thirty libraries: linking them
// at start-up would hold up the first frame, so the library is opened by the first request, on
// its own thread once the first frame is shown (engine/core/StartupGate.h), and kept for the
// rest of the run.
struct CurlLibrary {
    CURLcode (*globalInit)(long);
    CURL* (*easyInit)();
    CURLcode (*setopt)(CURL*, CURLoption, ...);
    CURLcode (*perform)(CURL*);
    CURLcode (*getinfo)(CURL*, CURLINFO, ...);
    void (*cleanup)(CURL*);
    const char* (*errorText)(CURLcode);
};

template <typename F>
bool Bind(void* lib, const char* name, F& fn) {
    fn = reinterpret_cast<F>(dlsym(lib, name));
    return fn != nullptr;
}

// The loaded library, or null with why it could not be had (said once per request).
const CurlLibrary* Curl(std::string& why) {
    static std::once_flag once;
    static CurlLibrary lib{};
    static bool ok = false;
    // Plain texts: a thread let go at the end of a run may read them while the statics go.
    static const char* failure = "";
    std::call_once(once, [] {
        void* h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            failure = "the web client library is missing";
            return;
        }
        ok = Bind(h, "curl_global_init", lib.globalInit) && Bind(h, "curl_easy_init", lib.easyInit) &&
             Bind(h, "curl_easy_setopt", lib.setopt) && Bind(h, "curl_easy_perform", lib.perform) &&
             Bind(h, "curl_easy_getinfo", lib.getinfo) && Bind(h, "curl_easy_cleanup", lib.cleanup) &&
             Bind(h, "curl_easy_strerror", lib.errorText) && lib.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK;
        if (!ok) failure = "the web client library could not start";
    });
    why = failure;
    return ok ? &lib : nullptr;
}

std::atomic<int> g_letGo{0};

}  // namespace

int CurlHttpClient::ThreadsLetGo() { return g_letGo.load(); }

CurlHttpClient::CurlHttpClient() = default;

CurlHttpClient::~CurlHttpClient() {
    cancel_->store(true);
    std::vector<Worker> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        workers.swap(workers_);
    }
    auto until = std::chrono::steady_clock::now() + kExitWait;
    auto allFinished = [&] {
        for (auto& w : workers)
            if (!w.job->finished.load()) return false;
        return true;
    };
    while (!allFinished() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (auto& w : workers) {
        if (w.job->finished.load() || w.job->claimed.exchange(true)) {
            w.thread.join();  // ended, or answering right now (a short call)
            continue;
        }
        // Still at work: answered here, and its thread ends on its own later.
        HttpResponse r;
        r.error = "cancelled";
        w.job->done(std::move(r));
        w.job->done = nullptr;
        g_letGo.fetch_add(1);
        w.thread.detach();
    }
}

void CurlHttpClient::Send(const HttpRequest& request, std::function<void(HttpResponse)> done) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Finished requests give their threads back first: a watch that probes every few seconds
    // must not pile them up.
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (it->job->finished.load()) {
            it->thread.join();
            it = workers_.erase(it);
        } else {
            ++it;
        }
    }
    auto job = std::make_shared<Job>();
    job->done = std::move(done);
    {
        std::lock_guard<std::mutex> count(inFlight_->mutex);
        ++inFlight_->count;
    }
    workers_.push_back({std::thread([request, job, cancel = cancel_, inFlight = inFlight_] {
                            bool wanted = StartupGate::Wait();
                            HttpResponse r;
                            if (!wanted || cancel->load()) r.error = "cancelled";  // the run ended before it began
                            else r = Perform(request, *cancel);
                            if (!job->claimed.exchange(true)) job->done(std::move(r));
                            job->finished.store(true);
                            std::lock_guard<std::mutex> lock(inFlight->mutex);
                            --inFlight->count;
                            inFlight->ended.notify_all();
                        }),
                        job});
}

bool CurlHttpClient::WaitForRequests(std::chrono::milliseconds most) {
    std::unique_lock<std::mutex> lock(inFlight_->mutex);
    return inFlight_->ended.wait_for(lock, most, [this] { return inFlight_->count == 0; });
}

HttpResponse CurlHttpClient::Perform(const HttpRequest& request, const std::atomic<bool>& cancel) {
    HttpResponse r;
    if (!Http::IsFetchable(request.url)) {
        r.error = "not an http or https address";
        return r;
    }
    const CurlLibrary* lib = Curl(r.error);
    if (!lib) return r;
    if (cancel.load()) {  // the client went while the library loaded
        r.error = "cancelled";
        return r;
    }
    CURL* curl = lib->easyInit();
    if (!curl) {
        r.error = "the web client could not start";
        return r;
    }
    Transfer t{&r, request.maxBodyBytes, false, &cancel};
    lib->setopt(curl, CURLOPT_URL, request.url.c_str());
    lib->setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    lib->setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    lib->setopt(curl, CURLOPT_NOSIGNAL, 1L);
    lib->setopt(curl, CURLOPT_TIMEOUT_MS, Millis(request.timeoutSeconds));
    lib->setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                Millis(request.connectTimeoutSeconds > 0 ? request.connectTimeoutSeconds : request.timeoutSeconds));
    lib->setopt(curl, CURLOPT_USERAGENT, "colorbook");
    lib->setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    lib->setopt(curl, CURLOPT_WRITEDATA, &t);
    lib->setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    lib->setopt(curl, CURLOPT_HEADERDATA, &t);
    lib->setopt(curl, CURLOPT_NOPROGRESS, 0L);
    lib->setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
    lib->setopt(curl, CURLOPT_XFERINFODATA, &t);
    if (request.method == HttpRequest::Method::Head) lib->setopt(curl, CURLOPT_NOBODY, 1L);

    CURLcode rc = lib->perform(curl);
    long status = 0;
    lib->getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    lib->cleanup(curl);
    if (t.tooLong) {
        r.error = "the answer is too long";
        r.body.clear();
    } else if (rc != CURLE_OK) {
        // Only the kind of failure (time-out, refused, unknown host): curl's detailed message can
        // name the configured host, and the addresses stay out of the log.
        r.error = rc == CURLE_OPERATION_TIMEDOUT    ? "timed out"
                  : rc == CURLE_ABORTED_BY_CALLBACK ? "cancelled"
                                                    : lib->errorText(rc);
        r.body.clear();
    } else {
        r.status = int(status);
    }
    return r;
}

}  // namespace cb
