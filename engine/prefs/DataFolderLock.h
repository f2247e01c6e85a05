#pragma once
// One player per data folder: a game, and `prefs set`, hold an exclusive lock on the folder while
// they run, so two processes never write over each other's stored settings. The lock is the
// operating system's (flock on the folder itself): it goes with the process, however it ends, and
// leaves no file behind.
#include <string>

namespace cb {

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock() { Release(); }
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    enum class Result { Locked, Busy, Failed };
    // Takes the lock without waiting. Busy: another process holds it. Failed: the folder cannot be
    // opened (`why` says so).
    Result Acquire(const std::string& dir, std::string* why = nullptr);
    void Release();
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

}  // namespace cb
