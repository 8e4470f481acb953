// The progress file's health: opening it, checking what it holds, moving a file
// that is not a valid store aside (never overwriting it), reading the saved
// progress when the file cannot be written, and the lock that makes one copy of
// the game the only one that writes it.
#include "platform/store/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <system_error>

namespace lap {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int','float')), value NOT NULL)";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

constexpr int kReadWrite = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;

// The files SQLite may keep beside the database; they belong with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct Statement {
    sqlite3_stmt* s = nullptr;
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(s); }
};

// Runs a query, calling onRow for each row; SQLITE_OK when it ran to the end.
template <class OnRow>
int eachRow(sqlite3* db, const char* sql, OnRow&& onRow) {
    Statement st;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st.s, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(st.s)) == SQLITE_ROW) onRow(st.s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string_view columnText(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    if (text == nullptr) return {};
    return {text, static_cast<std::size_t>(sqlite3_column_bytes(s, column))};
}

bool isBrokenFileCode(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Text as a number, the whole text or nothing: "1400" is an int, "61.5" a float.
bool textNumber(std::string_view text, std::int64_t& i, double& d, bool& whole) {
    if (text.empty() || text.size() > 40) return false;
    const char* end = text.data() + text.size();
    auto ri = std::from_chars(text.data(), end, i);
    if (ri.ec == std::errc() && ri.ptr == end) {
        whole = true;
        return true;
    }
    auto rd = std::from_chars(text.data(), end, d);
    whole = false;
    return rd.ec == std::errc() && rd.ptr == end && !std::isnan(d);
}

// "a FIFO" and the like when `path` is there but is no regular file (symbolic links
// followed); empty when it is a file or is not there.
std::string specialFile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISDIR(st.st_mode)) return "a folder";
    return "a device";
}

// Rows the salvage steps over before it gives up on a damaged file.
constexpr int kSalvageMisses = 4096;

}  // namespace

bool Store::open(const std::filesystem::path& file, const char* vfsName) {
    if (!file_.empty()) {
        flush();
        closeDb();
        releaseLock();
        // Keys of the previous file that are saved there stay there; pending ones follow.
        std::erase_if(entries_, [](const Entries::value_type& kv) { return !kv.second.dirty; });
    }
    failing_ = false;
    neverSave_ = false;
    standby_ = false;
    lockFailed_ = false;
    toldReplaced_ = false;
    notice_.clear();
    why_.clear();
    lastTry_ = now_;
    vfs_ = vfsName != nullptr ? vfsName : "";
    if (file.empty()) {
        file_.clear();
        say("No progress file was given, so progress is kept in memory only and not saved.");
        return false;
    }
    // An absolute path can never be taken for an SQLite "file:" URI.
    std::error_code ec;
    file_ = fs::absolute(file, ec);
    if (ec) file_ = file;
    dir_ = file_.parent_path().string();
    if (dir_.empty()) dir_ = "/";
    log_ = file_.string() + "-wal";
    return attach();
}

void Store::retry() {
    lastTry_ = now_;
    if (attach()) writeDirty();
}

// The lock is on the data folder itself: a lock file can be deleted by a user or a
// clean-up tool while the game runs, and then a second copy would write too. A
// folder that is deleted or replaced is noticed at the next commit (stillOurs).
Store::Lock Store::takeLock(std::string& why) {
    if (lockFd_ >= 0) return Lock::Held;
    const int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        why = "its folder cannot be opened: " + std::string(std::strerror(errno));
        return Lock::Failed;
    }
    // flock belongs to this open file: a second store, in this process or another, is refused.
    struct stat st {};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK || error == EAGAIN) return Lock::Busy;
        // Storage without working locks cannot tell us we are alone: not ours.
        why = std::strerror(error);
        return Lock::Unsure;
    }
    lockFd_ = fd;
    lockedDir_ = idOf(st);
    return Lock::Held;
}

void Store::releaseLock() {
    if (lockFd_ >= 0) ::close(lockFd_);
    lockFd_ = -1;
}

void Store::stopSaving(std::string notice, const std::string& why, const std::string& message) {
    neverSave_ = true;
    failing_ = false;
    why_ = why;
    notice_ = std::move(notice);
    say(message);
}

bool Store::attach() {
    std::string why;
    std::error_code ec;
    if (!fs::is_directory(dir_, ec)) {
        fs::create_directories(dir_, ec);
        if (ec) {
            fail("its folder cannot be created: " + ec.message());
            return false;
        }
    }
    // Read-only looks happen once per outage, before the game has changed anything
    // on the strength of them.
    const bool firstLook = !failing_;
    const Lock lock = takeLock(why);
    if (lock == Lock::Busy || lock == Lock::Unsure) {
        standby_ = true;
        lockFailed_ = lock == Lock::Unsure;
        std::string readWhy;
        const bool seen = !firstLook || loadReadOnly(readWhy);
        const std::string shows = seen ? "shows the progress saved there" : "cannot show the saved progress";
        if (lock == Lock::Busy)
            stopSaving("Another copy is running: saving resumes on the next screen after it quits",
                       "another copy of Lapline uses it",
                       "Another copy of Lapline is using " + file_.string() + ", so this one " + shows +
                           " but saves nothing; once that copy has quit, this one saves again from the next scene on, "
                           "starting from the progress saved by then, and what changed here before stays unsaved.");
        else
            stopSaving("The data folder cannot be locked: progress is not saved", "its folder cannot be locked: " + why,
                       "The data folder " + dir_ + " cannot be locked (" + why +
                           "), so this copy of Lapline cannot be sure it is the only one writing " + file_.string() +
                           ": it " + shows + " but saves nothing, and tries the lock again at the next scene.");
        return false;
    }
    // The file cannot be written: show what it holds, or, when even that cannot be
    // read, save nothing this session rather than write over what it may hold.
    const auto cannotWrite = [&](const std::string& writeWhy) {
        std::string readWhy;
        if (firstLook && !loadReadOnly(readWhy)) {
            stopSaving("Saved progress cannot be read: progress is not saved", "it cannot be read",
                       "Saved progress in " + file_.string() + " cannot be read (" + readWhy +
                           "), so the game goes on without it and saves nothing, so as not to write over it.");
            return false;
        }
        fail(writeWhy);
        return false;
    };
    if (lock == Lock::Failed) return cannotWrite(why);
    Rows rows;
    Check check = Check::Broken;
    // Never open a FIFO or a device in SQLite's place: reading one can wait forever.
    if (const std::string special = specialFile(file_.string()); !special.empty()) {
        why = "it is " + special + ", not a file";
    } else {
        if (!setAsideSpecialCompanions(why)) {
            fail(why);
            return false;
        }
        if (!openConnection(why, file_.c_str(), kReadWrite, vfsName())) return cannotWrite(why);
        check = inspect(why, rows);
    }
    if (check == Check::Damaged || check == Check::Broken) {
        if (!setAside(check, why, rows)) return false;
        rows.clear();
        if (!openConnection(why, file_.c_str(), kReadWrite, vfsName())) {
            fail(why);
            return false;
        }
        check = inspect(why, rows);
        if (check == Check::Broken || check == Check::Damaged) check = Check::Unreadable;  // never twice in one go
    }
    if (check == Check::Unreadable) {
        closeDb();
        return cannotWrite(why);
    }
    // Load what the file holds even if it then turns out not to be writable.
    merge(rows);
    if (!prepare(check == Check::Empty, why)) {
        closeDb();
        fail(why);
        return false;
    }
    return true;
}

// A file that is not a store the game can use is moved aside, never overwritten,
// and says so once. One SQLite calls damaged first gives what it can still read
// to a fresh store, which takes its name only once it holds those rows.
bool Store::setAside(Check check, std::string& why, Rows& rows) {
    const std::string problem = why;
    std::string aside;
    int saved = 0;
    if (check == Check::Damaged) {
        const std::string fresh = file_.string() + ".salvage";
        saved = salvage(fresh, why, rows);
        closeDb();
        if (saved < 0 || !moveDamagedAside(fresh, why, aside)) {
            std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            merge(rows);  // shown meanwhile, so the game does not save zeros over them
            fail(why);
            return false;
        }
    } else {
        closeDb();
        if (!moveAside(why, aside)) {
            fail(why);
            return false;
        }
    }
    if (saved > 0)
        say("Progress file " + file_.string() + " was damaged (" + problem + "); the " + std::to_string(saved) +
            " rows that could still be read were saved into a fresh store, and the damaged file was moved to " + aside +
            " with every byte kept.");
    else
        say("Progress file " + file_.string() + " was not a valid store (" + problem + "), so it was moved to " +
            aside + " and a fresh one was started.");
    return true;
}

bool Store::stillOurs() const {
    struct stat st {};
    if (::stat(dir_.c_str(), &st) != 0 || idOf(st) != lockedDir_) return false;
    int moved = 0;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK) return true;
    return moved == 0;
}

// The file (or its folder) was replaced or removed since it was opened, by a sync
// tool, a backup restore or a hand: the connection still writes into the old one,
// and its log beside the new file would corrupt that. The keys this session
// changed go into whatever is there now.
bool Store::reopenReplaced() {
    struct stat st {};
    const bool sameFolder = ::stat(dir_.c_str(), &st) == 0 && idOf(st) == lockedDir_;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    closeDb();
    if (!sameFolder) {
        releaseLock();
    } else if (::stat(log_.c_str(), &st) == 0 && idOf(st) == ourLog_) {
        // Our log belongs to the file we had open; what it holds is in memory.
        ::unlink(log_.c_str());
    }
    for (auto& kv : entries_)
        if (kv.second.changed && kv.second.type != Type::Unreadable) markDirty(kv);
    if (!toldReplaced_)
        say("Progress file " + file_.string() +
            " was replaced or removed while the game ran, so the game opened the one there now and saved into it the "
            "progress changed in this session.");
    toldReplaced_ = true;
    return attach();
}

void Store::takeOver() {
    std::string why;
    if (takeLock(why) != Lock::Held) return;  // the other copy is still there: nothing new to say
    // What this copy changed was shown as not saved, and stays so: the scene about
    // to start reads what the other copy saved.
    for (auto* kv : dirty_) kv->second.dirty = false;
    dirty_.clear();
    entries_.clear();
    intPending_ = false;
    standby_ = false;
    neverSave_ = false;
    failing_ = false;
    notice_.clear();
    why_.clear();
    const std::string who = lockFailed_ ? "The data folder " + dir_ + " can be locked again"
                                        : std::string("The other copy of Lapline has quit");
    if (attach())
        say(who + ", so this one saves progress to " + file_.string() +
            " from now on, starting from the progress saved there; what changed here before is not saved.");
}

bool Store::loadReadOnly(std::string& why) {
    // A folder that cannot be written still lets us read what was saved, so the
    // player sees their progress: the newest of it, write-ahead log included.
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(file_, ec))) return true;  // nothing saved yet
    if (const std::string special = specialFile(file_.string()); !special.empty()) {
        why = "it is " + special + ", not a file";
        return false;
    }
    Rows rows;
    bool read = false;
    if (specialFile(log_).empty() && openConnection(why, file_.c_str(), SQLITE_OPEN_READONLY, vfsName())) {
        const Check c = inspect(why, rows);
        read = c == Check::Valid || c == Check::Empty;
    }
    closeDb();
    // Without a -shm file and a folder to make one in, SQLite cannot read the log
    // in place; a private copy of the file and its log can.
    if (!read) {
        rows.clear();
        read = readCopy(why, rows);
    }
    if (read) merge(rows);
    return read;
}

bool Store::readCopy(std::string& why, Rows& rows) {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "lapline-read-XXXXXX").string();
    if (ec || mkdtemp(pattern.data()) == nullptr) {
        if (why.empty()) why = "no private folder to read a copy in";
        return false;
    }
    const fs::path dir = pattern;
    const fs::path copy = dir / "progress.db";
    bool ok = fs::copy_file(file_, copy, ec) && !ec;
    if (ok && exists(log_) && specialFile(log_).empty()) ok = fs::copy_file(log_, copy.string() + "-wal", ec) && !ec;
    if (!ok) why = "it cannot be copied: " + ec.message();
    if (ok && openConnection(why, copy.c_str(), kReadWrite, nullptr)) {
        const Check c = inspect(why, rows);
        ok = c == Check::Valid || c == Check::Empty;
    } else {
        ok = false;
    }
    closeDb();
    fs::remove_all(dir, ec);
    return ok;
}

bool Store::openConnection(std::string& why, const char* name, int flags, const char* vfs) {
    const int rc = sqlite3_open_v2(name, &db_, flags, vfs);
    if (rc != SQLITE_OK) {
        why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        closeDb();
        return false;
    }
    sqlite3_extended_result_codes(db_, 1);
    // Until the file is known to be ours, closing must not write into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The file is outside input: its schema gets no say in what our statements do.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_busy_timeout(db_, 50);
    return true;
}

Store::Check Store::inspect(std::string& why, Rows& rows) {
    // Broken only when the file itself is at fault; I/O trouble is Unreadable and
    // must never get a good file moved aside.
    const auto failed = [&](int rc) {
        why = sqlite3_errmsg(db_);
        return isBrokenFileCode(rc) ? Check::Damaged : Check::Unreadable;
    };
    const auto broken = [&](std::string reason) {
        why = std::move(reason);
        return Check::Broken;
    };

    std::string verdict;
    int rc = eachRow(db_, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        if (verdict.empty()) verdict = columnText(s, 0);
    });
    if (rc != SQLITE_OK) return failed(rc);
    if (verdict != "ok") {
        why = "integrity check: " + verdict;
        return Check::Damaged;
    }

    int objects = 0;
    std::string prefsKind;
    int prefsTriggers = 0;
    rc = eachRow(db_, "SELECT type, name, tbl_name FROM sqlite_master", [&](sqlite3_stmt* s) {
        ++objects;
        if (columnText(s, 1) == "prefs") prefsKind = columnText(s, 0);
        if (columnText(s, 0) == "trigger" && columnText(s, 2) == "prefs") ++prefsTriggers;
    });
    if (rc != SQLITE_OK) return failed(rc);
    if (objects == 0) return Check::Empty;
    if (prefsKind.empty()) return broken("it has no prefs table");
    if (prefsKind != "table") return broken("its prefs is a " + prefsKind + ", not a table");
    if (prefsTriggers != 0) return broken("its prefs table has triggers");

    struct Column {
        const char* name;
        const char* type;
        int primaryKey;
    };
    static constexpr Column kColumns[] = {{"key", "TEXT", 1}, {"type", "TEXT", 0}, {"value", "", 0}};
    int columns = 0;
    bool columnsMatch = true;
    rc = eachRow(db_, "PRAGMA table_info(prefs)", [&](sqlite3_stmt* s) {
        if (columns < 3) {
            const Column& c = kColumns[columns];
            columnsMatch = columnsMatch && sqlite3_stricmp(std::string(columnText(s, 1)).c_str(), c.name) == 0 &&
                           sqlite3_stricmp(std::string(columnText(s, 2)).c_str(), c.type) == 0 &&
                           sqlite3_column_int(s, 3) == 1 && sqlite3_column_int(s, 5) == c.primaryKey;
        }
        ++columns;
    });
    if (rc != SQLITE_OK) return failed(rc);
    if (columns != 3 || !columnsMatch) return broken("its prefs table has the wrong columns");
    {
        // The table must take our upsert (a real table with a unique key).
        Statement st;
        rc = sqlite3_prepare_v2(db_, kUpsert, -1, &st.s, nullptr);
        if ((rc & 0xff) == SQLITE_ERROR) return broken("its prefs table does not take updates");
        if (rc != SQLITE_OK) return failed(rc);
    }

    // A row the game cannot use costs that row only: it is kept as it is in the
    // file and reads 0 (with one message) until the game writes the key again.
    rc = eachRow(db_, "SELECT key, type, value FROM prefs ORDER BY key", [&](sqlite3_stmt* s) {
        if (sqlite3_column_type(s, 0) != SQLITE_TEXT) return;  // no key the game could ask for
        rows.emplace_back(columnText(s, 0), readRow(s, 1));
    });
    if (rc != SQLITE_OK) return failed(rc);
    return Check::Valid;
}

// The value of a row as the game reads it: columns `typeColumn` (the saved type)
// and the one after it (the value).
Store::Entry Store::readRow(sqlite3_stmt* s, int typeColumn) {
    const bool saidFloat = columnText(s, typeColumn) == "float";
    Entry e;
    const auto asInt = [&](std::int64_t v) {
        if (v >= INT32_MIN && v <= INT32_MAX) {
            e.type = Type::Int;
            e.i = static_cast<std::int32_t>(v);
        } else {
            e.type = Type::Unreadable;
            e.odd = Odd::OutOfRange;
        }
    };
    const auto asFloat = [&](double v) {
        if (std::isinf(v) || std::fabs(v) <= FLT_MAX) {
            e.type = Type::Float;
            e.f = static_cast<float>(v);
        } else {
            e.type = Type::Unreadable;
            e.odd = Odd::OutOfRange;
        }
    };
    switch (sqlite3_column_type(s, typeColumn + 1)) {
        case SQLITE_INTEGER:
            if (saidFloat)
                asFloat(sqlite3_column_double(s, typeColumn + 1));
            else
                asInt(sqlite3_column_int64(s, typeColumn + 1));
            break;
        case SQLITE_FLOAT:
            asFloat(sqlite3_column_double(s, typeColumn + 1));
            break;
        case SQLITE_TEXT: {
            std::int64_t i = 0;
            double d = 0;
            bool whole = false;
            if (!textNumber(columnText(s, typeColumn + 1), i, d, whole)) {
                e.type = Type::Unreadable;
                e.odd = Odd::Text;
            } else {
                if (whole && !saidFloat)
                    asInt(i);
                else
                    asFloat(whole ? static_cast<double>(i) : d);
                if (e.type != Type::Unreadable) e.odd = Odd::Text;
            }
            break;
        }
        case SQLITE_BLOB:
            e.type = Type::Unreadable;
            e.odd = Odd::Blob;
            break;
        default:
            e.type = Type::Unreadable;
            e.odd = Odd::Null;
            break;
    }
    return e;
}

bool Store::prepare(bool createTable, std::string& why) {
    const auto failed = [&] {
        why = sqlite3_errmsg(db_);
        return false;
    };
    if (sqlite3_db_readonly(db_, "main") == 1) {
        why = "the file is read-only";
        return false;
    }
    // A new store uses small pages: every save rewrites a page into the log.
    if (createTable && sqlite3_exec(db_, "PRAGMA page_size=1024", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    std::string mode;
    if (eachRow(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = columnText(s, 0); }) != SQLITE_OK)
        return failed();
    if (mode != "wal") {
        why = "it cannot be switched to WAL mode";
        return false;
    }
    if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    // A small log: folded back into the file once it holds kLogBytes, and cut back
    // to that size when it has grown past it, so a nearly full disk keeps room.
    int pageSize = 0;
    if (eachRow(db_, "PRAGMA page_size", [&](sqlite3_stmt* s) { pageSize = sqlite3_column_int(s, 0); }) != SQLITE_OK)
        return failed();
    if (createTable || pageSize <= 0) pageSize = 1024;
    sqlite3_wal_autocheckpoint(db_, std::max(1, kLogBytes / pageSize));
    const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(kLogBytes);
    if (sqlite3_exec(db_, limit.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    if (createTable && sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    if (sqlite3_prepare_v3(db_, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(db_, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &end_, nullptr) != SQLITE_OK)
        return failed();
    // The file is ours now: a clean close may fold the log back into it, and so
    // may we at once, in case a crash or a full disk left it large.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    checkpoint();
    struct stat st {};
    ourLog_ = ::stat(log_.c_str(), &st) == 0 ? idOf(st) : FileId{};
    return true;
}

bool Store::checkpoint() {
    return sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK;
}

bool Store::freeAsideName(std::string& why, std::string& aside) const {
    const std::string base = file_.string() + ".broken";
    const auto taken = [](const std::string& name) {
        if (exists(name)) return true;
        for (const char* suffix : kCompanions)
            if (exists(name + suffix)) return true;
        return false;
    };
    aside = base;
    for (int n = 1; taken(aside); ++n) {
        if (n > 9999) {
            why = "it is not a valid store and there is no free name to move it to";
            return false;
        }
        aside = base + "." + std::to_string(n);
    }
    return true;
}

bool Store::moveAside(std::string& why, std::string& aside) {
    if (!freeAsideName(why, aside)) return false;
    const std::string from = file_.string();
    // Companions first: a fresh database must never meet the old log.
    std::error_code ec;
    for (const char* suffix : kCompanions) {
        if (!exists(from + suffix)) continue;
        fs::rename(from + suffix, aside + suffix, ec);
        if (ec) break;
    }
    if (!ec) fs::rename(from, aside, ec);
    if (ec) {
        why = "it is not a valid store and could not be moved aside: " + ec.message();
        return false;
    }
    return true;
}

// A FIFO, socket or device where a companion file belongs (nothing SQLite could
// read from without waiting forever) is moved aside on its own.
bool Store::setAsideSpecialCompanions(std::string& why) {
    for (const char* suffix : kCompanions) {
        const std::string path = file_.string() + suffix;
        const std::string special = specialFile(path);
        if (special.empty()) continue;
        std::string aside;
        std::error_code ec;
        if (freeAsideName(why, aside)) fs::rename(path, aside + suffix, ec);
        if (aside.empty() || ec) {
            why = path + " is " + special + " and could not be moved aside" + (ec ? ": " + ec.message() : "");
            return false;
        }
        say(path + " was " + special + ", not a file, so it was moved to " + aside + suffix + ".");
    }
    return true;
}

// Copies every row SQLite can still read from the damaged file (open as db_) into a
// fresh store at `to`, one row at a time, stepping over rows it cannot read; the
// rows read are also returned for the game to show. Returns how many were saved,
// or -1 when the fresh store could not be written.
int Store::salvage(const std::string& to, std::string& why, Rows& rows) {
    rows.clear();
    std::error_code ec;
    fs::remove(to, ec);  // what an interrupted salvage left
    for (const char* suffix : kCompanions) fs::remove(to + suffix, ec);
    sqlite3* fresh = nullptr;
    int rc = sqlite3_open_v2(to.c_str(), &fresh, kReadWrite, vfsName());
    const std::string create = std::string("PRAGMA page_size=1024; ") + kSchema + "; BEGIN";
    if (rc == SQLITE_OK) rc = sqlite3_exec(fresh, create.c_str(), nullptr, nullptr, nullptr);
    Statement insert, scan;
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(fresh, "INSERT OR IGNORE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)", -1,
                                &insert.s, nullptr);
    const bool tableReadable =
        sqlite3_prepare_v2(db_,
                           "SELECT rowid, key, type, value FROM prefs NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid", -1,
                           &scan.s, nullptr) == SQLITE_OK;
    // The rows are read even when the fresh store cannot be written (a full disk),
    // so the game shows them meanwhile.
    bool writable = rc == SQLITE_OK;
    std::string writeWhy = writable ? "" : sqlite3_errmsg(fresh);
    int saved = 0;
    std::int64_t next = INT64_MIN;
    for (int misses = 0; tableReadable && misses < kSalvageMisses; ++misses) {
        sqlite3_reset(scan.s);
        sqlite3_bind_int64(scan.s, 1, next);
        int step = 0;
        bool last = false;
        while ((step = sqlite3_step(scan.s)) == SQLITE_ROW) {
            const std::int64_t rowid = sqlite3_column_int64(scan.s, 0);
            bool kept = true;
            if (writable) {
                for (int c = 1; c <= 3; ++c) sqlite3_bind_value(insert.s, c, sqlite3_column_value(scan.s, c));
                const int inserted = sqlite3_step(insert.s);
                sqlite3_reset(insert.s);
                writable = inserted == SQLITE_DONE;
                if (!writable) writeWhy = sqlite3_errmsg(fresh);
                kept = !writable || sqlite3_changes(fresh) > 0;  // a key seen before keeps its first row
            }
            if (kept) {
                ++saved;
                if (sqlite3_column_type(scan.s, 1) == SQLITE_TEXT)
                    rows.emplace_back(columnText(scan.s, 1), readRow(scan.s, 2));
            }
            last = rowid == INT64_MAX;
            if (last) break;
            next = rowid + 1;
        }
        if (step == SQLITE_DONE || last) break;
        // A page SQLite cannot read: step over the row it stopped at (the game's
        // rows are numbered from 1 up).
        if (next == INT64_MAX) break;
        next = next < 1 ? 1 : next + 1;
    }
    if (writable && sqlite3_exec(fresh, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        writable = false;
        writeWhy = sqlite3_errmsg(fresh);
    }
    sqlite3_close_v2(fresh);
    if (!writable) {
        why = "a fresh store cannot be written: " + writeWhy;
        fs::remove(to, ec);
        for (const char* suffix : kCompanions) fs::remove(to + suffix, ec);
        return -1;
    }
    return saved;
}

// The damaged file keeps its name until the fresh store takes it: a hard link under
// the free .broken name keeps every byte, its companions follow it, and the fresh
// store is renamed over the damaged one in one step.
bool Store::moveDamagedAside(const std::string& fresh, std::string& why, std::string& aside) {
    if (!freeAsideName(why, aside)) return false;
    const std::string from = file_.string();
    std::error_code ec;
    const bool linked = ::link(from.c_str(), aside.c_str()) == 0;
    for (const char* suffix : kCompanions) {
        if (!exists(from + suffix)) continue;
        fs::rename(from + suffix, aside + suffix, ec);
        if (ec) break;
    }
    if (!ec && !linked) fs::rename(from, aside, ec);
    if (!ec) fs::rename(fresh, from, ec);
    if (ec) {
        why = "it is damaged and could not be moved aside: " + ec.message();
        return false;
    }
    return true;
}
void Store::merge(Rows& rows) {
    // rows are sorted by key. A key the game changed since the last save keeps its
    // value; one it did not takes the file's, which is at least as new; one the file
    // lacks (a fresh file after a broken one) is saved again.
    const auto byKey = [](const std::pair<std::string, Entry>& row, const std::string& key) { return row.first < key; };
    for (auto& kv : entries_) {
        const auto row = std::lower_bound(rows.begin(), rows.end(), kv.first, byKey);
        if (row == rows.end() || row->first != kv.first) {
            if (kv.second.type != Type::Unreadable) markDirty(kv);
        } else if (!kv.second.dirty) {
            const bool changed = kv.second.changed;
            kv.second = row->second;
            kv.second.changed = changed;
        }
    }
    for (auto& row : rows) entries_.try_emplace(std::move(row.first), row.second);
}

void Store::fail(const std::string& why) {
    if (!failing_)
        say("Cannot save progress to " + file_.string() + " (" + why +
            "); the game goes on and keeps progress in memory until saving works again.");
    failing_ = true;
    why_ = why;
    notice_ = "Progress is not being saved (" + why + ")";
    lastTry_ = now_;
}

void Store::closeDb() {
    sqlite3_finalize(begin_);
    sqlite3_finalize(upsert_);
    sqlite3_finalize(end_);
    begin_ = upsert_ = end_ = nullptr;
    if (db_ != nullptr) sqlite3_close_v2(db_);
    db_ = nullptr;
}

}  // namespace lap
