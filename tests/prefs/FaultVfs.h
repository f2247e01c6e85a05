#pragma once
// A SQLite file system for tests that passes every call to the real one, except the calls it is
// told to fail: a full disk, an I/O error, a file that cannot be opened, a read-only folder. While
// a FaultVfs lives it is SQLite's default, so the code under test opens its files through it
// unchanged. One at a time; main thread only.
#include <sqlite3.h>

#include <array>
#include <string>
#include <vector>

namespace cb::test {

enum class FaultOp { Open, Read, Write, Truncate, Sync, FileSize, ShmMap, Count };

struct FaultRule {
    FaultOp op;
    int code;                // what the call returns, e.g. SQLITE_FULL, SQLITE_IOERR_SHMSIZE
    int after = 0;           // matching calls let through first
    bool sticky = true;      // keeps failing once it has started, like a full disk
    std::string fileSuffix;  // only files whose name ends so ("-wal", "prefs.db"); empty: any
};

class FaultVfs {
public:
    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    void Fail(FaultRule rule) { rules_.push_back(std::move(rule)); }
    // Files opened for writing come out read-only, as on a read-only folder or medium.
    void SetReadOnly(bool on) { readOnly_ = on; }
    void Clear() {
        rules_.clear();
        readOnly_ = false;
    }
    int calls(FaultOp op) const { return calls_[size_t(op)]; }
    int injected() const { return injected_; }

    // Used by the file methods: the code to return for this call, or SQLITE_OK to pass it on.
    int Check(FaultOp op, const std::string& file);
    bool readOnly() const { return readOnly_; }
    sqlite3_vfs* real() const { return real_; }

private:
    sqlite3_vfs vfs_{};
    sqlite3_vfs* real_ = nullptr;
    std::vector<FaultRule> rules_;
    bool readOnly_ = false;
    std::array<int, size_t(FaultOp::Count)> calls_{};
    int injected_ = 0;
};

}  // namespace cb::test
