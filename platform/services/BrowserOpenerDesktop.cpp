#include "platform/services/BrowserOpenerDesktop.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace cb {
namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    size_t n = std::strlen(prefix);
    if (s.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

BrowserOpenerDesktop::BrowserOpenerDesktop() : spawner_(&BrowserOpenerDesktop::SpawnDetached) {}

bool BrowserOpenerDesktop::IsOpenableUrl(const std::string& url) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    size_t rest;
    if (StartsWithNoCase(url, "https://")) rest = 8;
    else if (StartsWithNoCase(url, "http://")) rest = 7;
    else return false;
    // A host must follow: "https://" alone, or "https:///path", names nothing to open.
    return rest < url.size() && url[rest] != '/' && url[rest] != '?' && url[rest] != '#';
}

bool BrowserOpenerDesktop::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        // The address comes from the settings, whose values stay out of the log.
        Log::Warning("Browser: refused to open an address that is not http or https");
        return false;
    }
    if (!spawner_ || !spawner_({opener, url})) {
        Log::Error("Browser: could not start " + opener);
        return false;
    }
    Log::Info("Browser: opening a page with " + opener);
    return true;
}

bool BrowserOpenerDesktop::SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return false;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
    if (rc != 0) {
        Log::Error("Browser: cannot start " + argv[0] + ": " + std::strerror(rc));
        return false;
    }
    // The opener hands the address to the browser and exits; reap it so it leaves no zombie.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    }).detach();
    return true;
}

}  // namespace cb
