/*
 * Sits between SQLite and its default VFS and makes chosen file calls fail, by their count or by
 * the bytes files have grown. SQLite opens files through Open, which puts a wrapper with its own
 * method table in front of the real file. Reads, writes, truncates and syncs first consult the
 * plan, then go on to the real file; the other calls mostly pass straight through. Plan and
 * counters are one state for the whole process, so calls are counted over all wrapped files
 * together. The VFS has to be installed before a database is opened, since a connection keeps the
 * VFS it was opened with.
 */
#include "store_harness/fault_vfs.h"

#include <sqlite3.h>

#include <cstring>

namespace chiselry::harness {
namespace {

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs vfs{};
    std::optional<FaultPlan> plan;
    std::array<int, kFaultOps> calls{};
    int64_t grown = 0;
    int failed = 0;
};

// SQLite keeps a pointer to the registered vfs inside this state, so it must stay at one address
// for the rest of the process.
State& state() {
    static State s;
    return s;
}

// The base must come first: SQLite hands back a pointer to it, and Real casts that pointer to the
// whole struct.
struct FaultFile {
    sqlite3_file base;
    sqlite3_file* real;  // follows this struct in the same allocation
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }

// Counts calls of the planned kind, including those let through. With k = 3, calls 1 and 2 pass
// and 3 fails; call 4 passes again unless fromThenOn is set. A disk limit turns this counting off,
// since Write then decides by size.
bool Fails(FaultOp op) {
    State& s = state();
    if (!s.plan || s.plan->diskBytes) return false;
    if (s.plan->op != op) return false;
    const int n = ++s.calls[static_cast<int>(op)];
    const bool fail = s.plan->fromThenOn ? n >= s.plan->k : n == s.plan->k;
    if (fail) ++s.failed;
    return fail;
}

int Close(sqlite3_file* file) {
    sqlite3_file* real = Real(file);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    return rc;
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    if (Fails(FaultOp::Read)) return SQLITE_IOERR_READ;
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    State& s = state();
    if (s.plan && s.plan->diskBytes) {
        sqlite3_int64 size = 0;
        Real(file)->pMethods->xFileSize(Real(file), &size);
        // Bytes that extend the file, not bytes written. In a file of 4096 bytes, writing 4096 at
        // offset 4096 grows it by 4096, while the same write at offset 0 counts 0 and succeeds
        // even on a full disk.
        const int64_t growth = offset + amount > size ? offset + amount - size : 0;
        // Reaching the limit exactly still passes. A refused write adds nothing to the total, so a
        // smaller one may fit later; truncating gives no bytes back.
        if (s.grown + growth > *s.plan->diskBytes) {
            ++s.failed;
            return SQLITE_FULL;
        }
        s.grown += growth;
    } else if (Fails(FaultOp::Write)) {
        return SQLITE_IOERR_WRITE;
    }
    return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (Fails(FaultOp::Truncate)) return SQLITE_IOERR_TRUNCATE;
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
    if (Fails(FaultOp::Sync)) return SQLITE_IOERR_FSYNC;
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) { return Real(file)->pMethods->xCheckReservedLock(Real(file), out); }
int FileControl(sqlite3_file* file, int op, void* arg) {
    // Kept from the real file, so that it is never asked to map itself.
    if (op == SQLITE_FCNTL_MMAP_SIZE) return SQLITE_NOTFOUND;
    return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) { return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags); }
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
// No memory mapping: reads must come through Read to be failed.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // Success with a null pointer tells SQLite that no mapped page is available, and it falls back
    // to an ordinary read. An error code here would fail the read itself.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

// Version 3 means the table reaches to Fetch and Unfetch; the Shm calls before them serve
// write-ahead logging. Entries are matched by position, so swapping two of the same signature,
// such as Lock and Unlock, would still compile.
const sqlite3_io_methods kMethods = {3,         Close,    Read,     Write,       Truncate,   Sync,
                                     FileSize,  Lock,     Unlock,   CheckReservedLock, FileControl, SectorSize,
                                     DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* wrapper = reinterpret_cast<FaultFile*>(file);
    wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
    // A real open that fails early may leave its file untouched; zeroing makes its method pointer
    // null in that case.
    std::memset(wrapper->real, 0, static_cast<size_t>(state().real->szOsFile));
    const int rc = state().real->xOpen(state().real, name, wrapper->real, flags, outFlags);
    // SQLite closes a file after a failed open if its method pointer is set, so the wrapper's is
    // set exactly when the real one is.
    file->pMethods = wrapper->real->pMethods ? &kMethods : nullptr;
    return rc;
}
// This and the calls below hand over the real VFS as first argument, not the wrapper, because the
// real functions are written for their own struct.
int Delete(sqlite3_vfs*, const char* name, int syncDir) { return state().real->xDelete(state().real, name, syncDir); }
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return state().real->xAccess(state().real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return state().real->xFullPathname(state().real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return state().real->xDlOpen(state().real, name); }
void DlError(sqlite3_vfs*, int size, char* out) { state().real->xDlError(state().real, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return state().real->xDlSym(state().real, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { state().real->xDlClose(state().real, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return state().real->xRandomness(state().real, size, out); }
int Sleep(sqlite3_vfs*, int micros) { return state().real->xSleep(state().real, micros); }
int CurrentTime(sqlite3_vfs*, double* out) { return state().real->xCurrentTime(state().real, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return state().real->xGetLastError(state().real, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return state().real->xCurrentTimeInt64(state().real, out); }

}  // namespace

const char* FaultOpName(FaultOp op) {
    switch (op) {
        case FaultOp::Write: return "write";
        case FaultOp::Sync: return "sync";
        case FaultOp::Truncate: return "truncate";
        case FaultOp::Read: return "read";
    }
    return "?";
}

void InstallFaultVfs() {
    State& s = state();
    // A second pass would find this VFS as the default and wrap it in itself, and its calls would
    // then recurse without end.
    if (s.real) return;
    s.real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs& v = s.vfs;
    v.iVersion = 2;
    // SQLite allocates this many bytes per file, and Open places the real file behind the wrapper
    // in them. If the real one needs 120 bytes and FaultFile takes 16, the sum is 136.
    v.szOsFile = static_cast<int>(sizeof(FaultFile)) + s.real->szOsFile;
    v.mxPathname = s.real->mxPathname;
    v.zName = "fault";
    v.xOpen = Open;
    v.xDelete = Delete;
    v.xAccess = Access;
    v.xFullPathname = FullPathname;
    v.xDlOpen = DlOpen;
    v.xDlError = DlError;
    v.xDlSym = DlSym;
    v.xDlClose = DlClose;
    v.xRandomness = Randomness;
    v.xSleep = Sleep;
    v.xCurrentTime = CurrentTime;
    v.xGetLastError = GetLastError;
    v.xCurrentTimeInt64 = CurrentTimeInt64;
    // The 1 makes it the default, so connections that name no VFS get it.
    sqlite3_vfs_register(&v, 1);
}

// Takes effect at once, for files already open too. It also zeroes the failure count, so
// FailedCalls has to be read before the next plan is set.
void SetFaultPlan(std::optional<FaultPlan> plan) {
    State& s = state();
    s.plan = plan;
    s.calls = {};
    s.grown = 0;
    s.failed = 0;
}

int FailedCalls() { return state().failed; }

}  // namespace chiselry::harness
