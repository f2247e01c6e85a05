/*
 * Screens web requests before they reach the installed client. A bad address or missing client is
 * answered through the same callback, before Send returns; WebRequest turns that callback into a
 * stored response and a done flag.
 */
#include "engine/services/Http.h"

#include "engine/services/Services.h"

#include <cctype>

namespace cb {
namespace {

// `prefix` must be lower case, because only `s` is lowered.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

void Http::SetService(IHttpClient* client) { Services::http.store(client); }
IHttpClient* Http::Service() { return Services::http.load(); }

bool Http::IsFetchable(const std::string& url) {
    size_t rest = StartsWithNoCase(url, "http://") ? 7 : StartsWithNoCase(url, "https://") ? 8 : 0;
    if (!rest || rest >= url.size()) return false;
    char c = url[rest];
    if (c == '/' || c == '?' || c == '#') return false;  // no host
    for (char ch : url)
        if (std::iscntrl(static_cast<unsigned char>(ch)) || ch == ' ') return false;
    return true;
}

void Http::Send(const HttpRequest& request, std::function<void(HttpResponse)> done) {
    if (!IsFetchable(request.url)) {
        HttpResponse r;
        r.error = request.url.empty() ? "no address" : "not an http or https address";
        done(std::move(r));
        return;
    }
    IHttpClient* client = Service();
    if (!client) {
        HttpResponse r;
        r.error = "no web client";
        done(std::move(r));
        return;
    }
    client->Send(request, std::move(done));
}

std::shared_ptr<WebRequest> WebRequest::Send(const HttpRequest& request) {
    auto req = std::make_shared<WebRequest>();
    // The captured `req` keeps the object alive if the caller drops its own pointer.
    Http::Send(request, [req](HttpResponse r) {
        req->response_ = std::move(r);
        // Set last, with release order, so a thread that acquires true also sees the whole
        // response.
        req->done_.store(true, std::memory_order_release);
    });
    return req;
}

}  // namespace cb
