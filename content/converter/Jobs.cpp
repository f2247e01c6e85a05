/*
 * Starts external programs, spreads tasks over threads, and reads and writes files. The functions
 * share no global state: RunParallel's callables return an empty text for success or an error
 * text, and WriteFileIfChanged reads the old content through ReadFile before deciding whether to
 * write.
 */
#include "content/converter/Jobs.h"

#include <spawn.h>
#include <sys/wait.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

extern char** environ;

namespace cb::conv {

int RunProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // posix_spawnp takes pointers to non-const characters, hence the cast. The pointers refer to
    // the strings in argv, which outlive the call, and argv needs at least a program name.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        // A signal can interrupt the wait while the child still runs, so EINTR means waiting
        // again.
        if (errno != EINTR) return -1;
    }
    // A child ended by a signal has no exit status and also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void RunParallel(const std::vector<std::function<std::string()>>& tasks, unsigned threads,
                 std::vector<std::string>& errors) {
    std::atomic<size_t> next{0};
    std::mutex lock;
    auto worker = [&] {
        // The atomic increment gives each index to one worker, so no task runs twice.
        for (size_t i; (i = next++) < tasks.size();) {
            std::string e;
            try {
                // An exception leaving a thread function would end the whole process, so it
                // becomes an error text.
                e = tasks[i]();
            } catch (const std::exception& ex) {
                e = std::string("unexpected failure: ") + ex.what();
            }
            if (!e.empty()) {
                std::lock_guard<std::mutex> g(lock);
                // Errors arrive in order of completion, not of tasks.
                errors.push_back(e);
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::max(1u, threads); ++t) pool.emplace_back(worker);
    // The workers use next, lock and errors by reference, so they must finish before this function
    // returns.
    for (std::thread& t : pool) t.join();
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFileIfChanged(const std::string& path, const std::string& text, bool& changed, std::string& error) {
    std::string old;
    // An unchanged file is left alone and keeps its modification time.
    changed = !(ReadFile(path, old) && old == text);
    if (!changed) return true;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // The text goes to a neighbouring file that is then renamed over the target, so a failed write
    // leaves the old content in place. The inner scope closes the stream before the rename.
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) {
            error = path + ": cannot write";
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        error = path + ": cannot write: " + ec.message();
        return false;
    }
    return true;
}

}  // namespace cb::conv
