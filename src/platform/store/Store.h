// The player's progress: ints and floats by string key. Reads and writes hit an
// in-memory copy; endFrame() saves it to SQLite (progress.db, WAL mode): integer
// changes in the frame they happen (a purchase is one transaction), float-only
// changes (play time) at most once a second. One copy of the game owns a data
// folder at a time; a store that cannot save says so, on screen through notice(),
// until it can.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace lap {

class Store {
public:
    Store();   // memory only, never persistent
    ~Store();  // flushes
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Opens or creates the database file (e.g. <data dir>/progress.db), creating the
    // folder if needed, and locks that folder so that no other copy of the game
    // writes it. Never throws. Returns true when the store is backed by the file.
    // vfsName picks an SQLite VFS by name (nullptr: the default one).
    // Opening another file flushes the current one and drops the keys it held.
    bool open(const std::filesystem::path& file, const char* vfsName = nullptr);

    // A key never written, or one whose saved value is unreadable, reads 0; a key
    // saved as the other type reads as that value converted. Each oddity is
    // reported once.
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    // Every key held now, in key order, with its type and value (what a
    // session's recording keeps of the progress it started from).
    template <class F>
    void forEachKey(F&& f) const {
        for (const auto& [key, e] : entries_) {
            if (e.type == Type::Float)
                f(std::string_view(key), true, 0, e.f);
            else
                f(std::string_view(key), false, e.type == Type::Int ? e.i : 0, 0.0f);
        }
    }
    // Memory at once, the database at a later commit. A NaN float is refused
    // (the key keeps its value) because it cannot be saved.
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);

    // End of a frame, `now` in seconds of run time: saves every pending change in
    // one transaction when an int changed, when saveSoon() was asked, or when the
    // last save is kFloatSaveSeconds old. Nothing pending: no SQL at all. While
    // saving fails, tries again every kRetrySeconds.
    void endFrame(double now);
    // The next endFrame saves every pending change (pause, scene change).
    void saveSoon() { saveSoon_ = true; }
    // A new scene is about to be built: saveSoon(), and a copy that was showing the
    // progress of another copy takes over once that one has quit. It reads the saved
    // progress again first (what it changed meanwhile was never saved and is dropped),
    // so the new scene starts from what is on disk.
    void sceneChanging();
    // Saves every pending change now (the app going to the background), trying
    // again at once if saving was failing.
    void commit();
    // On quit: commit(), then says which changes are lost if any could not be saved.
    void flush();
    // Backed by a working file right now.
    bool persistent() const;
    // While progress is not being saved, one short line for the screen; empty otherwise
    // (and always for a memory-only store, which never meant to save).
    const std::string& notice() const { return notice_; }

    // Called from set* only when the value really changes (the first write of a key
    // counts, even of 0; floats compare by bits). valueText: ints in decimal,
    // floats as "%.9g".
    void setChangeListener(std::function<void(std::string_view key, std::string_view valueText)> listener);
    // Where the one-sentence problem messages go (default: stderr, one line each).
    void setMessageSink(std::function<void(std::string_view)> sink);

    static constexpr double kFloatSaveSeconds = 1.0;
    static constexpr double kRetrySeconds = 2.0;
    // The write-ahead log is folded back into the file at each scene change, and
    // at the latest once it holds this much, so a nearly full disk has room for it.
    static constexpr int kLogBytes = 128 * 1024;

private:
    enum class Type : std::uint8_t { Int, Float, Unreadable };
    // How a row's value was found in the file, for the one message on first read.
    enum class Odd : std::uint8_t { None, Text, Blob, Null, OutOfRange };
    struct Entry {
        Type type = Type::Int;
        Odd odd = Odd::None;
        bool dirty = false;
        bool changed = false;  // set since the file was opened
        mutable bool told = false;
        std::int32_t i = 0;
        float f = 0.0f;
    };
    using Entries = std::map<std::string, Entry, std::less<>>;
    using Rows = std::vector<std::pair<std::string, Entry>>;
    // Broken: not a store the game can use; Damaged: SQLite says the file is corrupt,
    // and what of it can still be read is saved into a fresh one.
    enum class Check { Valid, Empty, Broken, Damaged, Unreadable };
    // Held: ours. Busy: another copy holds it. Unsure: locking failed, so another copy
    // may be writing. Failed: the folder cannot even be opened.
    enum class Lock { Held, Busy, Unsure, Failed };
    struct FileId {
        std::uint64_t dev = 0, ino = 0;
        bool operator==(const FileId&) const = default;
    };
    template <class Stat>
    static FileId idOf(const Stat& st) {
        return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }

    void set(std::string_view key, Type type, std::int32_t i, float f);
    void markDirty(Entries::value_type& entry);
    void tellOdd(const Entries::value_type& entry, Type asked) const;
    void retry();
    bool attach();
    Lock takeLock(std::string& why);
    void releaseLock();
    bool stillOurs() const;
    bool reopenReplaced();
    bool setAsideSpecialCompanions(std::string& why);
    int salvage(const std::string& to, std::string& why, Rows& rows);
    bool moveDamagedAside(const std::string& fresh, std::string& why, std::string& aside);
    bool checkpoint();
    static Entry readRow(sqlite3_stmt* s, int typeColumn);
    const char* vfsName() const { return vfs_.empty() ? nullptr : vfs_.c_str(); }
    bool openConnection(std::string& why, const char* name, int flags, const char* vfs);
    bool loadReadOnly(std::string& why);
    bool readCopy(std::string& why, Rows& rows);
    Check inspect(std::string& why, Rows& rows);
    bool prepare(bool createTable, std::string& why);
    bool setAside(Check check, std::string& why, Rows& rows);
    bool moveAside(std::string& why, std::string& aside);
    bool freeAsideName(std::string& why, std::string& aside) const;
    void merge(Rows& rows);
    bool writeDirty();
    int commitPending(std::string& why);
    void takeOver();
    void fail(const std::string& why);
    void stopSaving(std::string notice, const std::string& why, const std::string& message);
    void closeDb();
    void say(std::string message) const;
    std::string pendingList() const;

    Entries entries_;
    std::vector<Entries::value_type*> dirty_;  // keys changed since the last good commit
    std::filesystem::path file_;               // empty: memory only
    std::string dir_;                          // its folder, the one that is locked
    std::string log_;                          // file_ + "-wal"
    std::string vfs_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* end_ = nullptr;
    int lockFd_ = -1;  // the folder, open and locked
    FileId lockedDir_;
    FileId ourLog_;            // the -wal this connection writes
    bool failing_ = false;     // saving failed and the player was told; waiting to retry
    bool neverSave_ = false;   // another copy owns the file, or it could not be read
    bool standby_ = false;     // another copy may own the file: take over once it has quit
    bool lockFailed_ = false;  // ... because locking failed, not because another copy holds it
    bool toldReplaced_ = false;
    bool intPending_ = false;  // an int changed since the last good commit
    bool saveSoon_ = false;
    bool foldLogSoon_ = false;  // a scene is changing: a good moment to fold the log into the file
    bool toldNaN_ = false;
    double now_ = 0;
    double lastSave_ = -1e300;
    double lastTry_ = 0;
    std::string why_;  // why saving fails, for the quit message
    std::string notice_;
    std::function<void(std::string_view, std::string_view)> listener_;
    std::function<void(std::string_view)> sink_;
};

}  // namespace lap
