#include <cstdio>
#include <cstdlib>

#include "app/App.h"
#include "engine/core/Pages.h"
#include "engine/core/ThreadPool.h"
#include "platform/services/CurlHttpClient.h"

int main(int argc, char** argv) {
    cb::KeepFreedMemory();
    int rc = cb::RunApp(argc, argv);
    // A web request let go at the end of the run may still be inside the web library, and the
    // libraries' teardown on the way out (their destructors, atexit) would run under it. Every
    // file of the run is closed by now: the process ends here instead, with its output flushed.
    if (cb::CurlHttpClient::ThreadsLetGo() > 0) {
        cb::ThreadPool::Shared().WaitIdle();
        std::fflush(nullptr);
        std::_Exit(rc);
    }
    return rc;
}
