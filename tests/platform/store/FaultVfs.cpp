// The fault-injecting VFS: every file method forwards to the default VFS's file,
// counting calls on the way and failing writes or opens when a test asks.
#include "FaultVfs.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace lap::test {
namespace {

// SQLite hands the functions here a pointer to this struct, and each call is passed on to the real
// file that lies behind it in the same allocation. Settings and counters are statics of FaultVfs,
// so the files opened through this VFS draw on one write budget and one amount of free space.
// install() has to run before a connection asks for the VFS by name, since it fills in the default
// VFS that the forwarding relies on.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the default VFS's file, allocated right after this struct
};

// Null until install() has run, which is also how install() knows whether the VFS is registered.
sqlite3_vfs* realVfs = nullptr;
// Static because SQLite keeps the pointer it is given at registration.
sqlite3_vfs faultVfs;

// The cast holds only while base is the first member of File.
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
const sqlite3_io_methods& methodsOf(sqlite3_file* f) { return *real(f)->pMethods; }

// Uses up one unit per allowed call. With a budget of 2, two writes or syncs pass, and the third
// and later ones fail until a test sets the budget again, as 0 is never decremented.
bool writeFails() {
    if (FaultVfs::writeBudget == 0) return true;
    if (FaultVfs::writeBudget > 0) --FaultVfs::writeBudget;
    return false;
}

int xClose(sqlite3_file* f) { return methodsOf(f).xClose(real(f)); }
int xRead(sqlite3_file* f, void* buf, int n, sqlite3_int64 offset) {
    ++FaultVfs::ioCalls;
    return methodsOf(f).xRead(real(f), buf, n, offset);
}
// Asks the real file directly, so this bookkeeping does not show up in ioCalls. A size that cannot
// be read counts as 0.
sqlite3_int64 sizeOf(sqlite3_file* f) {
    sqlite3_int64 size = 0;
    return methodsOf(f).xFileSize(real(f), &size) == SQLITE_OK ? size : 0;
}
int xWrite(sqlite3_file* f, const void* buf, int n, sqlite3_int64 offset) {
    ++FaultVfs::ioCalls;
    if (writeFails()) return SQLITE_FULL;
    if (FaultVfs::freeBytes >= 0) {
        // Only bytes past the current end cost space. In a file of 8192 bytes, writing 4096 at
        // offset 8192 grows it by 4096, while the same write at offset 0 gives -4096 and is free.
        // Growth equal to freeBytes still fits.
        const sqlite3_int64 growth = offset + n - sizeOf(f);
        if (growth > FaultVfs::freeBytes) return SQLITE_FULL;
        if (growth > 0) FaultVfs::freeBytes -= growth;
    }
    return methodsOf(f).xWrite(real(f), buf, n, offset);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 size) {
    ++FaultVfs::ioCalls;
    // The old size must be read before the cut, which would otherwise hide how many bytes came
    // free.
    const sqlite3_int64 before = sizeOf(f);
    const int rc = methodsOf(f).xTruncate(real(f), size);
    if (rc == SQLITE_OK && FaultVfs::freeBytes >= 0 && size < before) FaultVfs::freeBytes += before - size;
    return rc;
}
int xSync(sqlite3_file* f, int flags) {
    ++FaultVfs::ioCalls;
    if (writeFails()) return SQLITE_FULL;
    return methodsOf(f).xSync(real(f), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* size) {
    ++FaultVfs::ioCalls;
    return methodsOf(f).xFileSize(real(f), size);
}
int xLock(sqlite3_file* f, int level) {
    ++FaultVfs::ioCalls;
    return methodsOf(f).xLock(real(f), level);
}
int xUnlock(sqlite3_file* f, int level) {
    ++FaultVfs::ioCalls;
    return methodsOf(f).xUnlock(real(f), level);
}
int xCheckReservedLock(sqlite3_file* f, int* out) {
    ++FaultVfs::ioCalls;
    return methodsOf(f).xCheckReservedLock(real(f), out);
}
int xFileControl(sqlite3_file* f, int op, void* arg) { return methodsOf(f).xFileControl(real(f), op, arg); }
int xSectorSize(sqlite3_file* f) { return methodsOf(f).xSectorSize(real(f)); }
int xDeviceCharacteristics(sqlite3_file* f) { return methodsOf(f).xDeviceCharacteristics(real(f)); }
int xShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    ++FaultVfs::ioCalls;
    return methodsOf(f).xShmMap(real(f), region, size, extend, out);
}
int xShmLock(sqlite3_file* f, int offset, int n, int flags) {
    ++FaultVfs::ioCalls;
    // Forwarded first, because only a granted lock may count: a busy attempt adds to ioCalls but
    // not to writeLocks.
    const int rc = methodsOf(f).xShmLock(real(f), offset, n, flags);
    // Slot 0 is the WAL write lock, taken exclusively once per write transaction.
    if (rc == SQLITE_OK && offset == 0 && n == 1 && flags == (SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE))
        ++FaultVfs::writeLocks;
    return rc;
}
void xShmBarrier(sqlite3_file* f) { methodsOf(f).xShmBarrier(real(f)); }
int xShmUnmap(sqlite3_file* f, int deleteFlag) { return methodsOf(f).xShmUnmap(real(f), deleteFlag); }
int xFetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out) {
    ++FaultVfs::ioCalls;
    return methodsOf(f).xFetch(real(f), offset, n, out);
}
int xUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return methodsOf(f).xUnfetch(real(f), offset, p); }

// Filled by position, so the order must match sqlite3_io_methods. Version 3 tells SQLite that the
// shared-memory and fetch entries are present.
const sqlite3_io_methods kMethods = {
    3,
    xClose,
    xRead,
    xWrite,
    xTruncate,
    xSync,
    xFileSize,
    xLock,
    xUnlock,
    xCheckReservedLock,
    xFileControl,
    xSectorSize,
    xDeviceCharacteristics,
    xShmMap,
    xShmLock,
    xShmBarrier,
    xShmUnmap,
    xFetch,
    xUnfetch,
};

int xOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // Cleared first so that the early return below leaves a file SQLite will not try to close.
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    if (FaultVfs::failOpenForWriting && (flags & SQLITE_OPEN_READWRITE) != 0) return SQLITE_CANTOPEN;
    // The default VFS gets its own pointer, not ours, since its xOpen may use its own pAppData,
    // which is null in faultVfs.
    const int rc = realVfs->xOpen(realVfs, name, file->real, flags, outFlags);
    // SQLite closes a file whose pMethods is set even when the open failed.
    if (file->real->pMethods != nullptr) file->base.pMethods = &kMethods;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    struct stat st {};
    // The size is taken before the delete, while the name still exists, and credited only if the
    // delete succeeds.
    const bool sized = FaultVfs::freeBytes >= 0 && ::stat(name, &st) == 0;
    const int rc = realVfs->xDelete(realVfs, name, syncDir);
    if (rc == SQLITE_OK && sized) FaultVfs::freeBytes += st.st_size;
    return rc;
}
int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) { return realVfs->xAccess(realVfs, name, flags, out); }
int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return realVfs->xFullPathname(realVfs, name, n, out);
}
int xRandomness(sqlite3_vfs*, int n, char* out) { return realVfs->xRandomness(realVfs, n, out); }
int xSleep(sqlite3_vfs*, int micros) { return realVfs->xSleep(realVfs, micros); }
int xCurrentTime(sqlite3_vfs*, double* out) { return realVfs->xCurrentTime(realVfs, out); }
int xGetLastError(sqlite3_vfs*, int n, char* out) { return realVfs->xGetLastError(realVfs, n, out); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return realVfs->xCurrentTimeInt64(realVfs, out); }

}  // namespace

void FaultVfs::install() {
    reset();
    if (realVfs != nullptr) return;
    realVfs = sqlite3_vfs_find(nullptr);
    // Starts from a copy so that fields not set below, such as mxPathname, keep the default's
    // values.
    faultVfs = *realVfs;
    // Version 2 covers xCurrentTimeInt64 but not the system-call methods of version 3.
    faultVfs.iVersion = 2;
    // SQLite allocates this many bytes per open file: our struct, then the space where xOpen
    // places the real file.
    faultVfs.szOsFile = static_cast<int>(sizeof(File)) + realVfs->szOsFile;
    faultVfs.pNext = nullptr;
    faultVfs.zName = kName;
    faultVfs.pAppData = nullptr;
    faultVfs.xOpen = xOpen;
    faultVfs.xDelete = xDelete;
    faultVfs.xAccess = xAccess;
    faultVfs.xFullPathname = xFullPathname;
    faultVfs.xRandomness = xRandomness;
    faultVfs.xSleep = xSleep;
    faultVfs.xCurrentTime = xCurrentTime;
    faultVfs.xGetLastError = xGetLastError;
    faultVfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The 0 keeps the default VFS the default, so only connections that name kName get the faults.
    sqlite3_vfs_register(&faultVfs, 0);
}

// Leaves the registration alone. -1 switches both limits off, whereas 0 would mean no writes left
// or a full disk.
void FaultVfs::reset() {
    writeBudget = -1;
    freeBytes = -1;
    failOpenForWriting = false;
    ioCalls = 0;
    writeLocks = 0;
}

}  // namespace lap::test
