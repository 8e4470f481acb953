// An SQLite VFS for tests that wraps the default one: it counts the I/O a
// connection does and fails writes (as a full disk) or opens on demand, or
// plays a small disk that has only so many bytes free.
#pragma once

namespace lap::test {

struct FaultVfs {
    static constexpr const char* kName = "lap-fault";
    static void install();  // registers the VFS once; also resets the state below
    static void reset();

    // Writes and syncs still allowed before they fail with SQLITE_FULL; -1: never fail.
    static inline int writeBudget = -1;
    // Bytes the disk has free; -1: no limit. A write that grows a file past it fails
    // with SQLITE_FULL; cutting or deleting a file gives its bytes back. (The -shm
    // index, which SQLite maps into memory, is not counted.)
    static inline long long freeBytes = -1;
    // Every open for writing fails with SQLITE_CANTOPEN while set (read-only storage).
    static inline bool failOpenForWriting = false;

    // Any call that touches a file or its locks.
    static inline int ioCalls = 0;
    // Write transactions begun: each takes the WAL write lock once.
    static inline int writeLocks = 0;
};

}  // namespace lap::test
