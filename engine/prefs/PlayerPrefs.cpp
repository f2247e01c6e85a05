#include "engine/prefs/PlayerPrefs.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/core/StartupGate.h"

namespace cb {
namespace {
namespace fs = std::filesystem;

enum Kind { kInt = 0, kFloat = 1, kString = 2 };

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    sqlite3_stmt* del = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    bool wal = false;
    // Save() was asked for while the first frame was being made: its checkpoint comes after.
    bool checkpointOwed = false;
    bool commitFailing = false;  // log a failing disk once, not every frame
    // The file could not be opened for writing: values come from what could be read of it, and
    // writes wait in memory until a retry opens it (see TryReopen).
    bool degraded = false;
    std::chrono::steady_clock::time_point nextRetry{};
    std::string path;
    std::map<std::string, PlayerPrefs::Value, std::less<>> values;
    std::set<std::string, std::less<>> dirty;  // written or deleted since the last commit
};

Store& S() {
    static Store s;
    return s;
}

std::string LastError(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

void CloseDb(Store& s) {
    for (sqlite3_stmt** st : {&s.put, &s.del, &s.begin, &s.commit, &s.rollback}) {
        sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (s.db) sqlite3_close(s.db);
    s.db = nullptr;
}

// One row of SQL without outside input.
int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Text of the first column of the first row of a pragma; empty on failure.
std::string PragmaText(sqlite3* db, const char* sql, int* rc) {
    sqlite3_stmt* st = nullptr;
    std::string out;
    *rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (*rc == SQLITE_OK) {
        *rc = sqlite3_step(st);
        if (*rc == SQLITE_ROW) {
            if (auto* t = sqlite3_column_text(st, 0)) out = reinterpret_cast<const char*>(t);
            *rc = SQLITE_OK;
        } else if (*rc == SQLITE_DONE) {
            *rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return out;
}

enum class OpenResult { Ok, Corrupt, Failed };

// Only a file SQLite itself calls broken is corrupt. A full disk, an I/O error, a file that cannot
// be opened, a permission or a read-only folder say nothing about the file, which stays where it is.
bool IsCorrupt(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }

using Rows = std::map<std::string, PlayerPrefs::Value, std::less<>>;

// Reads every row into `out`; on a failure part way, what was read stays there.
OpenResult LoadRows(sqlite3* db, Rows& out, std::string* why) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &st, nullptr);
    while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string key(k ? k : "", size_t(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_int(st, 1)) {
            case kInt: {
                sqlite3_int64 v = sqlite3_column_int64(st, 2);
                if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
                    Log::Warning("Stored settings: value of \"" + key + "\" is out of range; key skipped");
                    break;
                }
                out[key] = int(v);
                break;
            }
            case kFloat:
                // SQLite keeps NaN as NULL.
                out[key] = sqlite3_column_type(st, 2) == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                                                     : float(sqlite3_column_double(st, 2));
                break;
            case kString: {
                const char* t = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                out[key] = std::string(t ? t : "", size_t(sqlite3_column_bytes(st, 2)));
                break;
            }
            default: Log::Warning("Stored settings: \"" + key + "\" has an unknown type; key skipped");
        }
        rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc == SQLITE_DONE) return OpenResult::Ok;
    *why = LastError(db);
    return IsCorrupt(rc) ? OpenResult::Corrupt : OpenResult::Failed;
}

// Opens the file for reading and writing and reads every row into `rows`.
OpenResult OpenDb(Store& s, Rows& rows, std::string* why) {
    int rc = sqlite3_open_v2(s.path.c_str(), &s.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        *why = LastError(s.db);
        CloseDb(s);
        return IsCorrupt(code) ? OpenResult::Corrupt : OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(s.db, 1);
    sqlite3_busy_timeout(s.db, 1000);
    if (sqlite3_db_readonly(s.db, "main") == 1) {
        *why = "the file or its folder is read-only";
        CloseDb(s);
        return OpenResult::Failed;
    }

    // A file without a page yet (made just now) holds nothing of the player's: making it (the
    // switch to WAL, the table) need not wait for the disk, some eight syncs on a first start. A
    // crash part way leaves a file that is empty or corrupt, which the next start begins afresh
    // (corrupt ones are moved aside), so nothing stored can be lost that way.
    const bool fresh = PragmaText(s.db, "PRAGMA page_count", &rc) == "0";
    if (rc != SQLITE_OK) return fail(rc);
    if (fresh && (rc = Exec(s.db, "PRAGMA synchronous=OFF")) != SQLITE_OK) return fail(rc);

    // WAL: a commit is one append to the log, and a killed process leaves only whole
    // transactions behind. NORMAL sync is enough for that; Save() checkpoints for power loss.
    std::string mode = PragmaText(s.db, "PRAGMA journal_mode=WAL", &rc);
    if (rc != SQLITE_OK) return fail(rc);
    s.wal = mode == "wal";
    const char* sync = s.wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
    if (!fresh && (rc = Exec(s.db, sync)) != SQLITE_OK) return fail(rc);

    std::string check = PragmaText(s.db, "PRAGMA quick_check", &rc);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        // The report can run to many lines; a one-line log gets the start of it.
        std::replace(check.begin(), check.end(), '\n', ' ');
        *why = "integrity check failed: " + check.substr(0, 160);
        CloseDb(s);
        return OpenResult::Corrupt;
    }
    rc = Exec(s.db,
              "CREATE TABLE IF NOT EXISTS prefs ("
              " key TEXT PRIMARY KEY NOT NULL,"
              " type INTEGER NOT NULL,"
              " value) WITHOUT ROWID");
    if (rc != SQLITE_OK) return fail(rc);
    // From the first value on, commits are as safe as on any other start.
    if (fresh && (rc = Exec(s.db, sync)) != SQLITE_OK) return fail(rc);

    OpenResult r = LoadRows(s.db, rows, why);
    if (r != OpenResult::Ok) {
        CloseDb(s);
        return r;
    }
    struct {
        sqlite3_stmt** st;
        const char* sql;
    } stmts[] = {
        {&s.put, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"},
        {&s.del, "DELETE FROM prefs WHERE key = ?1"},
        {&s.begin, "BEGIN IMMEDIATE"},
        {&s.commit, "COMMIT"},
        {&s.rollback, "ROLLBACK"},
    };
    for (auto& p : stmts) {
        rc = sqlite3_prepare_v3(s.db, p.sql, -1, SQLITE_PREPARE_PERSISTENT, p.st, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
    }
    return OpenResult::Ok;
}

// Reads what it can of a file that cannot be opened for writing, without changing it. First a
// plain read-only connection. Then one in exclusive locking mode, which keeps the log's index in
// memory, so no room or no right for the index file (a full disk) does not stop it; it asks for
// write access only to take its lock, writes nothing and leaves the log alone when it closes.
// Last, the file alone without its log ("immutable"): older values are better than none.
bool ReadOnlyRows(const std::string& path, Rows& rows, std::string* why) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        *why = "there is no file to read";
        return false;
    }
    std::string uri = "file:";
    for (char c : path) {
        // Only what a URI path cannot hold as it is.
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", unsigned(static_cast<unsigned char>(c)));
            uri += buf;
        } else {
            uri += c;
        }
    }
    struct Try {
        std::string name;
        int flags;
        bool exclusive;
    };
    const Try tries[] = {{uri + "?mode=ro", SQLITE_OPEN_READONLY, false},
                         {uri + "?mode=rw", SQLITE_OPEN_READWRITE, true},
                         {uri + "?mode=ro&immutable=1", SQLITE_OPEN_READONLY, false}};
    for (const Try& t : tries) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(t.name.c_str(), &db, t.flags | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            sqlite3_busy_timeout(db, 1000);
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            Exec(db, "PRAGMA query_only=1");
            if (t.exclusive) Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
            Rows got;
            OpenResult r = LoadRows(db, got, why);
            // A part read is kept only when nothing better comes.
            if (r == OpenResult::Ok || got.size() > rows.size()) rows = std::move(got);
            sqlite3_close(db);
            if (r == OpenResult::Ok) return true;
        } else {
            *why = LastError(db);
            sqlite3_close(db);
        }
    }
    return !rows.empty();
}

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Renames the file (and the journal files SQLite keeps beside it) to a free name; returns it,
// or empty when the file could not be moved.
std::string MoveAside(const std::string& path) {
    std::error_code ec;
    std::string base = path + ".corrupt-" + Stamp();
    std::string dest = base;
    for (int n = 2; fs::exists(dest, ec) || fs::exists(dest + "-wal", ec); ++n) dest = base + "-" + std::to_string(n);
    fs::rename(path, dest, ec);
    if (ec) {
        Log::Error("Stored settings: could not move " + path + " aside: " + ec.message());
        return {};
    }
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        std::error_code sideEc;
        if (fs::exists(path + side, sideEc)) fs::rename(path + side, dest + side, sideEc);
    }
    return dest;
}

void BindKey(sqlite3_stmt* st, const std::string& key) {
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_STATIC);
}

int Run(sqlite3_stmt* st) {
    int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

int WriteRow(Store& s, const std::string& key) {
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        BindKey(s.del, key);
        return Run(s.del);
    }
    BindKey(s.put, key);
    const PlayerPrefs::Value& v = it->second;
    if (auto* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(s.put, 2, kInt);
        sqlite3_bind_int(s.put, 3, *i);
    } else if (auto* f = std::get_if<float>(&v)) {
        sqlite3_bind_int(s.put, 2, kFloat);
        sqlite3_bind_double(s.put, 3, double(*f));
    } else {
        const std::string& str = std::get<std::string>(v);
        sqlite3_bind_int(s.put, 2, kString);
        sqlite3_bind_text(s.put, 3, str.data(), int(str.size()), SQLITE_STATIC);
    }
    return Run(s.put);
}

// A writable file over memory: rows of keys this run has not touched come from the file (which
// may hold more than a degraded open could read), the run's own writes stay and go to the file.
void Merge(Store& s, Rows fileRows) {
    for (const std::string& key : s.dirty) {
        auto it = s.values.find(key);
        if (it != s.values.end()) fileRows[key] = it->second;
        else fileRows.erase(key);
    }
    s.values = std::move(fileRows);
}

constexpr auto kRetryEvery = std::chrono::seconds(2);

// While degraded: opens the file for writing again, now and then or when asked (Save).
bool TryReopen(Store& s, bool now) {
    if (!s.degraded || s.path.empty()) return false;
    auto t = std::chrono::steady_clock::now();
    if (!now && t < s.nextRetry) return false;
    s.nextRetry = t + kRetryEvery;
    Rows rows;
    std::string why;
    if (OpenDb(s, rows, &why) != OpenResult::Ok) return false;
    Merge(s, std::move(rows));
    s.degraded = false;
    Log::Info("Stored settings: " + s.path + " can be written again");
    return true;
}

void Commit(Store& s, bool retryNow) {
    if (s.dirty.empty()) return;
    if (!s.db && !TryReopen(s, retryNow)) return;
    if (!s.db) return;
    int rc = Run(s.begin);
    for (auto it = s.dirty.begin(); rc == SQLITE_OK && it != s.dirty.end(); ++it) rc = WriteRow(s, *it);
    if (rc == SQLITE_OK) rc = Run(s.commit);
    if (rc != SQLITE_OK) {
        std::string why = LastError(s.db);
        if (!sqlite3_get_autocommit(s.db)) Run(s.rollback);
        // Kept dirty: the next frame tries again, and memory still holds the values.
        if (!s.commitFailing) Log::Error("Stored settings: could not write " + s.path + ": " + why);
        s.commitFailing = true;
        return;
    }
    if (s.commitFailing) Log::Info("Stored settings: writing to " + s.path + " works again");
    s.commitFailing = false;
    s.dirty.clear();
}

template <class T>
void Put(std::string_view key, T value) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        if (const T* old = std::get_if<T>(&it->second)) {
            bool same;
            if constexpr (std::is_same_v<T, float>) same = std::memcmp(old, &value, sizeof value) == 0;
            else same = *old == value;
            if (same) return;  // games write the same value every frame; the file need not hear of it
        }
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    s.dirty.emplace(key);
}

template <class T>
const T* Find(std::string_view key) {
    Store& s = S();
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<T>(&it->second);
}
// The log is synced only at checkpoints; folding it into the file makes it power-safe.
void Checkpoint(Store& s) {
    s.checkpointOwed = false;
    if (s.db && s.wal) sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// The commit at once; against power loss, the disk's syncs (a few milliseconds) wait while the
// first frame is being made and come at the end of the first frame after it. A crash loses
// nothing meanwhile: the commit is in the log.
void SaveSoon(Store& s) {
    Commit(s, true);
    if (StartupGate::IsClosed()) s.checkpointOwed = s.db && s.wal;
    else Checkpoint(s);
}
}  // namespace

bool PlayerPrefs::Open(const std::string& dataDir) {
    Store& s = S();
    if (s.db || s.degraded) Close();
    // Values written before the store was opened are kept and go to the file with the next commit.
    auto early = std::move(s.values);
    auto earlyDirty = std::move(s.dirty);
    s.values.clear();
    s.dirty.clear();
    s.degraded = false;

    std::error_code ec;
    fs::create_directories(dataDir, ec);
    s.path = (fs::path(dataDir) / "prefs.db").string();

    std::string why;
    Rows rows;
    OpenResult r = OpenDb(s, rows, &why);
    if (r == OpenResult::Corrupt && fs::exists(s.path, ec)) {
        std::string moved = MoveAside(s.path);
        if (!moved.empty()) {
            Log::Error("Stored settings: " + s.path + " is corrupt (" + why + "); moved it to " + moved +
                       " and starting with empty settings");
            rows.clear();
            r = OpenDb(s, rows, &why);
        }
    }
    if (r != OpenResult::Ok) {
        // The file stays as it is. What can be read of it is the settings of this run; writes are
        // kept in memory and reach the file once it can be opened for writing again.
        CloseDb(s);
        rows.clear();
        std::string readWhy = "it is corrupt and could not be moved aside";
        bool read = r == OpenResult::Failed && ReadOnlyRows(s.path, rows, &readWhy);
        s.degraded = true;
        s.nextRetry = std::chrono::steady_clock::now() + kRetryEvery;
        Log::Error("Stored settings: cannot write " + s.path + " (" + why + "); " +
                   (read ? "read " + std::to_string(rows.size()) + " values from it, left as it is;"
                         : "nothing could be read from it (" + readWhy + ");") +
                   " changes are kept in memory and written once it works again");
    }
    s.values = std::move(rows);
    for (const std::string& key : earlyDirty) {
        auto it = early.find(key);
        if (it != early.end()) s.values[key] = it->second;
        else s.values.erase(key);
        s.dirty.insert(key);
    }
    return r == OpenResult::Ok;
}

void PlayerPrefs::Close() {
    Store& s = S();
    if (s.db || s.degraded) {
        Commit(s, true);
        Checkpoint(s);
        if (!s.dirty.empty())
            Log::Error("Stored settings: " + std::to_string(s.dirty.size()) + " changes could not be written to " +
                       s.path);
        CloseDb(s);
    }
    s.values.clear();
    s.dirty.clear();
    s.commitFailing = false;
    s.degraded = false;
}

bool PlayerPrefs::IsOpen() { return S().db != nullptr; }
bool PlayerPrefs::IsWritable() { return S().db != nullptr && !S().commitFailing; }
bool PlayerPrefs::HasUnwrittenChanges() { return !S().dirty.empty(); }
std::string PlayerPrefs::FilePath() { return S().path; }

int PlayerPrefs::GetInt(std::string_view key, int fallback) {
    const int* v = Find<int>(key);
    return v ? *v : fallback;
}

float PlayerPrefs::GetFloat(std::string_view key, float fallback) {
    const float* v = Find<float>(key);
    return v ? *v : fallback;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : std::string(fallback);
}

void PlayerPrefs::SetInt(std::string_view key, int value) { Put(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Put(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Put(key, std::string(value)); }

int PlayerPrefs::AddInt(std::string_view key, int delta) {
    long long sum = (long long)GetInt(key) + delta;
    int v = int(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    SetInt(key, v);
    return v;
}

bool PlayerPrefs::HasKey(std::string_view key) { return S().values.count(key) > 0; }

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = S();
    auto it = s.values.find(key);
    if (it == s.values.end()) return;
    s.values.erase(it);
    s.dirty.emplace(key);
}

void PlayerPrefs::EndFrame() {
    Store& s = S();
    Commit(s, false);
    if (s.checkpointOwed && !StartupGate::IsClosed()) Checkpoint(s);
}

void PlayerPrefs::Save() { SaveSoon(S()); }

std::map<std::string, PlayerPrefs::Value> PlayerPrefs::Dump() {
    const Store& s = S();
    return {s.values.begin(), s.values.end()};
}

}  // namespace cb
