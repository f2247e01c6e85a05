#pragma once
// The player's stored settings: ints, floats and strings by key, in prefs.db in the data folder.
//
// Reads come from memory. Writes made during a frame reach the file together, in one transaction,
// when the world ends the frame (and at Save, pause and quit), so a process killed at any moment
// keeps everything a finished frame wrote and never leaves a broken file. A key holds one type:
// reading it as another type gives the fallback, writing another type replaces it.
// Main thread only.
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace cb {

class PlayerPrefs {
public:
    using Value = std::variant<int, float, std::string>;

    // Loads dataDir/prefs.db, creating it when missing. Only a corrupt file is moved aside (kept,
    // with a log line saying where) and the settings start empty. A file that cannot be opened for
    // writing (full disk, I/O error, read-only folder, no file handles left...) stays where it is:
    // the settings are what could be read of it, writes wait in memory and reach the file once a
    // retry (every few seconds, and at Save) can open it. Returns false in that case.
    static bool Open(const std::string& dataDir);
    // Commits, then closes; the settings read as empty afterwards.
    static void Close();
    static bool IsOpen();
    // Open for writing and the last commit went through.
    static bool IsWritable();
    // Writes that have not reached the file yet (a commit failed, or the file is not writable).
    static bool HasUnwrittenChanges();
    static std::string FilePath();

    static int GetInt(std::string_view key, int fallback = 0);
    static float GetFloat(std::string_view key, float fallback = 0.f);
    static std::string GetString(std::string_view key, std::string_view fallback = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    // Adds to a stored int (absent: 0) and returns the sum, which stops at the ends of the int
    // range rather than wrapping round: counters of levels and visits stay sane at any value.
    static int AddInt(std::string_view key, int delta);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);

    // Commits now and also makes it safe against power loss, not only against a crash. While the
    // app's first frame is being made (engine/core/StartupGate.h) the part against power loss, the
    // disk's syncs, comes at the end of the first frame after it (or at Close).
    static void Save();
    // Commits what this frame wrote: once a frame, by the world's PlayerPrefsSystem.
    static void EndFrame();

    static std::map<std::string, Value> Dump();
};

}  // namespace cb
