/*
 * Puts itself between SQLite and the file system that was its default. Open places a File header
 * in front of the real file's state and hands SQLite kMethods; reads, writes, truncates, syncs,
 * size queries and index mappings ask FaultVfs::Check first, while lock and control calls go
 * straight to the real file. Check counts the call and returns a rule's error code or SQLITE_OK.
 * Open finds its FaultVfs through pAppData, open files through g_current, so only one may live at
 * a time.
 */
#include "tests/prefs/FaultVfs.h"

#include <cstring>

namespace cb::test {
namespace {

FaultVfs* g_current = nullptr;

// Our file: the real file's state follows this header in the same allocation.
struct File {
    // Must stay the first member: SQLite holds a sqlite3_file pointer, and the methods cast it
    // back to File.
    sqlite3_file base;
    sqlite3_file* real;
    // A pointer, since SQLite supplies raw memory and no constructor runs for File; Open allocates
    // the string, Close or a failing Open deletes it.
    std::string* name;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
const std::string& Name(sqlite3_file* f) { return *reinterpret_cast<File*>(f)->name; }
int Check(FaultOp op, sqlite3_file* f) { return g_current ? g_current->Check(op, Name(f)) : SQLITE_OK; }

int Close(sqlite3_file* f) {
    File* p = reinterpret_cast<File*>(f);
    int rc = p->real->pMethods ? p->real->pMethods->xClose(p->real) : SQLITE_OK;
    delete p->name;
    p->name = nullptr;
    return rc;
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 off) {
    if (int rc = Check(FaultOp::Read, f)) return rc;
    return Real(f)->pMethods->xRead(Real(f), buf, n, off);
}
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 off) {
    if (int rc = Check(FaultOp::Write, f)) return rc;
    return Real(f)->pMethods->xWrite(Real(f), buf, n, off);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (int rc = Check(FaultOp::Truncate, f)) return rc;
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (int rc = Check(FaultOp::Sync, f)) return rc;
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    if (int rc = Check(FaultOp::FileSize, f)) return rc;
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); }
int Unlock(sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); }
int CheckReserved(sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    if (int rc = Check(FaultOp::ShmMap, f)) return rc;
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); }
// No memory mapping: every read goes through Read, where faults are.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // OK with a null pointer tells SQLite that there is no mapping, and it falls back to xRead; an
    // error code would fail the read.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Version 3 is the one with xFetch and xUnfetch. The entries are positional and must follow the
// order of sqlite3_io_methods.
const sqlite3_io_methods kMethods = {3,
                                     Close,
                                     Read,
                                     Write,
                                     Truncate,
                                     Sync,
                                     FileSize,
                                     Lock,
                                     Unlock,
                                     CheckReserved,
                                     FileControl,
                                     SectorSize,
                                     DeviceCharacteristics,
                                     ShmMap,
                                     ShmLock,
                                     ShmBarrier,
                                     ShmUnmap,
                                     Fetch,
                                     Unfetch};

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    FaultVfs* self = static_cast<FaultVfs*>(vfs->pAppData);
    File* p = reinterpret_cast<File*>(f);
    // SQLite calls xClose after a failed open only when pMethods is set. It stays null until the
    // end, so each early return below has to free the name itself.
    p->base.pMethods = nullptr;
    p->real = reinterpret_cast<sqlite3_file*>(p + 1);
    // SQLite passes a null name for a temporary file; the empty string then matches only rules
    // without a suffix.
    p->name = new std::string(name ? name : "");
    if (int rc = self->Check(FaultOp::Open, *p->name)) {
        delete p->name;
        p->name = nullptr;
        return rc;
    }
    // The create flag goes too, as SQLite allows it only together with read-write.
    if (self->readOnly() && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    int rc = self->real()->xOpen(self->real(), name, p->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        // A failed real open may still have set pMethods, and then SQLite's contract asks for a
        // close.
        if (p->real->pMethods) p->real->pMethods->xClose(p->real);
        delete p->name;
        p->name = nullptr;
        return rc;
    }
    p->base.pMethods = &kMethods;
    return SQLITE_OK;
}

sqlite3_vfs* RealOf(sqlite3_vfs* vfs) { return static_cast<FaultVfs*>(vfs->pAppData)->real(); }
int Delete(sqlite3_vfs* v, const char* n, int sync) {
    if (g_current && g_current->readOnly()) return SQLITE_READONLY;
    return RealOf(v)->xDelete(RealOf(v), n, sync);
}
int Access(sqlite3_vfs* v, const char* n, int flags, int* out) { return RealOf(v)->xAccess(RealOf(v), n, flags, out); }
int FullPathname(sqlite3_vfs* v, const char* n, int size, char* out) {
    return RealOf(v)->xFullPathname(RealOf(v), n, size, out);
}
void* DlOpen(sqlite3_vfs* v, const char* n) { return RealOf(v)->xDlOpen(RealOf(v), n); }
void DlError(sqlite3_vfs* v, int n, char* out) { RealOf(v)->xDlError(RealOf(v), n, out); }
void (*DlSym(sqlite3_vfs* v, void* h, const char* s))(void) { return RealOf(v)->xDlSym(RealOf(v), h, s); }
void DlClose(sqlite3_vfs* v, void* h) { RealOf(v)->xDlClose(RealOf(v), h); }
int Randomness(sqlite3_vfs* v, int n, char* out) { return RealOf(v)->xRandomness(RealOf(v), n, out); }
int Sleep(sqlite3_vfs* v, int us) { return RealOf(v)->xSleep(RealOf(v), us); }
int CurrentTime(sqlite3_vfs* v, double* out) { return RealOf(v)->xCurrentTime(RealOf(v), out); }
int GetLastError(sqlite3_vfs* v, int n, char* out) { return RealOf(v)->xGetLastError(RealOf(v), n, out); }
int CurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) { return RealOf(v)->xCurrentTimeInt64(RealOf(v), out); }

// The size test comes first so that the subtraction cannot wrap. For "prefs.db-wal" and "-wal" the
// compare starts at 12 - 4 = 8 and matches; an empty end matches any name.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

FaultVfs::FaultVfs() {
    // Looked up before registering, or the default found would be this object.
    real_ = sqlite3_vfs_find(nullptr);
    vfs_.iVersion = 2;
    // SQLite allocates this many bytes per file: the File header, then the real file's state,
    // which Open reaches as p + 1.
    vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "cb-fault";
    vfs_.pAppData = this;
    vfs_.xOpen = Open;
    vfs_.xDelete = Delete;
    vfs_.xAccess = Access;
    vfs_.xFullPathname = FullPathname;
    vfs_.xDlOpen = DlOpen;
    vfs_.xDlError = DlError;
    vfs_.xDlSym = DlSym;
    vfs_.xDlClose = DlClose;
    vfs_.xRandomness = Randomness;
    vfs_.xSleep = Sleep;
    vfs_.xCurrentTime = CurrentTime;
    vfs_.xGetLastError = GetLastError;
    vfs_.xCurrentTimeInt64 = CurrentTimeInt64;
    g_current = this;
    sqlite3_vfs_register(&vfs_, 1);
}

// Connections opened through this object must be closed by now, as they keep a pointer to vfs_.
// Registering the real file system again makes it the default once more.
FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
    g_current = nullptr;
}

// Rules are tried in the order added, and the first one due decides. With after = 3, three
// matching calls pass and the fourth fails; a sticky rule then fails each later match, another is
// erased after one. A rule still counting down lets later rules judge the same call.
int FaultVfs::Check(FaultOp op, const std::string& file) {
    ++calls_[size_t(op)];
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (it->op != op || !EndsWith(file, it->fileSuffix)) continue;
        if (it->after > 0) {
            --it->after;
            continue;
        }
        // Copied out first, since erase invalidates the iterator.
        int code = it->code;
        if (!it->sticky) rules_.erase(it);
        ++injected_;
        return code;
    }
    return SQLITE_OK;
}

}  // namespace cb::test
