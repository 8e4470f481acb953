// The progress store's key map and its commit: reads and writes in memory, and
// the end-of-frame save that puts every pending change into one transaction.
// Opening the file, checking its health, recovering it and the lock that makes
// one copy of the game its owner live in StoreFile.cpp.
#include "platform/store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <utility>

namespace lap {

Store::Store() { dirty_.reserve(16); }

Store::~Store() {
    flush();
    closeDb();
    releaseLock();
}

void Store::tellOdd(const Entries::value_type& kv, Type asked) const {
    const Entry& e = kv.second;
    if (e.told || (e.type == asked && e.odd == Odd::None)) return;
    e.told = true;
    const std::string where = file_.empty() ? std::string("the progress store") : file_.string();
    const std::string key = "\"" + kv.first + "\"";
    char value[48];
    if (e.type == Type::Int)
        std::snprintf(value, sizeof value, "%d", e.i);
    else
        std::snprintf(value, sizeof value, "%.9g", static_cast<double>(e.f));
    if (e.type == Type::Unreadable) {
        const char* what = e.odd == Odd::Blob         ? "binary data"
                           : e.odd == Odd::Null       ? "no value"
                           : e.odd == Odd::OutOfRange ? "a number too large for it"
                                                      : "text that is not a number";
        say(where + ": " + key + " holds " + what + ", so it reads 0 until the game saves it again.");
        return;
    }
    const char* asName = asked == Type::Int ? "an int" : "a float";
    if (e.type != asked) {
        const std::string read = asked == Type::Int ? std::to_string(getInt(kv.first)) : std::string(value);
        say(where + ": " + key + " is saved as " + (e.type == Type::Int ? "an int" : "a float") + " (" + value +
            ") where " + asName + " belongs, so it reads as " + read + ".");
    } else {
        say(where + ": " + key + " is saved as text; it reads as " + value + ".");
    }
}

int Store::getInt(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return 0;
    tellOdd(*it, Type::Int);
    const Entry& e = it->second;
    if (e.type == Type::Int) return e.i;
    // A float where an int belongs: its whole part, never more than an int holds.
    if (e.type != Type::Float || std::isnan(e.f)) return 0;
    const double whole = std::trunc(static_cast<double>(e.f));
    return static_cast<int>(std::clamp(whole, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

float Store::getFloat(std::string_view key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return 0.0f;
    tellOdd(*it, Type::Float);
    const Entry& e = it->second;
    if (e.type == Type::Float) return e.f;
    return e.type == Type::Int ? static_cast<float>(e.i) : 0.0f;
}

void Store::setInt(std::string_view key, int value) { set(key, Type::Int, value, 0.0f); }

void Store::setFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        // SQLite turns NaN into NULL, which the table refuses: it would block every save.
        if (!toldNaN_)
            say("Refused to store NaN under \"" + std::string(key) + "\"; the key keeps its previous value.");
        toldNaN_ = true;
        return;
    }
    set(key, Type::Float, 0, value);
}

void Store::set(std::string_view key, Type type, std::int32_t i, float f) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(std::string(key), Entry{}).first;
    } else {
        const Entry& e = it->second;
        // Floats compare by bits: -0 differs from 0, and the same value is never a change.
        // A value found oddly saved is written again properly.
        if (e.type == type && e.odd == Odd::None &&
            (type == Type::Int ? e.i == i : std::bit_cast<std::uint32_t>(e.f) == std::bit_cast<std::uint32_t>(f)))
            return;
    }
    Entry& e = it->second;
    e.type = type;
    e.odd = Odd::None;
    e.told = false;
    e.i = i;
    e.f = f;
    e.changed = true;
    if (type == Type::Int) intPending_ = true;
    markDirty(*it);
    if (!listener_) return;
    char text[32];
    std::size_t length = 0;
    if (type == Type::Int) {
        length = static_cast<std::size_t>(std::to_chars(text, text + sizeof text, i).ptr - text);
    } else {
        const int n = std::snprintf(text, sizeof text, "%.9g", static_cast<double>(f));
        length = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    listener_(it->first, std::string_view(text, length));
}

void Store::markDirty(Entries::value_type& entry) {
    if (entry.second.dirty) return;
    entry.second.dirty = true;
    dirty_.push_back(&entry);
}

void Store::endFrame(double now) {
    now_ = now;
    // The log is folded back into the file while a new scene starts, where the
    // syncs that takes go unseen, rather than in the middle of a race.
    const bool fold = std::exchange(foldLogSoon_, false);
    if (dirty_.empty() || file_.empty() || neverSave_) {
        saveSoon_ = false;
        if (fold && db_ != nullptr && !failing_) checkpoint();
        return;
    }
    if (failing_) {
        if (now - lastTry_ >= kRetrySeconds) retry();
        return;
    }
    if ((intPending_ || saveSoon_ || now - lastSave_ >= kFloatSaveSeconds) && writeDirty() && fold) checkpoint();
}

void Store::sceneChanging() {
    saveSoon_ = true;
    foldLogSoon_ = true;
    if (standby_) takeOver();
}

void Store::commit() {
    saveSoon_ = false;
    if (dirty_.empty() || file_.empty() || neverSave_) return;
    if (failing_)
        retry();
    else
        writeDirty();
}

void Store::flush() {
    commit();
    if (dirty_.empty() || file_.empty()) return;
    say("Quitting without saving: " + pendingList() + " could not be saved to " + file_.string() + " (" + why_ +
        ") and are lost.");
    // Said once: what stays pending is no longer news.
    for (auto* kv : dirty_) kv->second.dirty = false;
    dirty_.clear();
    intPending_ = false;
}

std::string Store::pendingList() const {
    std::string list;
    std::size_t n = 0;
    for (const auto* kv : dirty_) {
        if (n == 8) {
            list += " and " + std::to_string(dirty_.size() - n) + " more";
            break;
        }
        if (n > 0) list += ", ";
        char value[48];
        const Entry& e = kv->second;
        if (e.type == Type::Int)
            std::snprintf(value, sizeof value, "%d", e.i);
        else
            std::snprintf(value, sizeof value, "%.9g", static_cast<double>(e.f));
        list += kv->first + " = " + value;
        ++n;
    }
    return list;
}

bool Store::persistent() const { return db_ != nullptr && !failing_ && !neverSave_; }

void Store::setChangeListener(std::function<void(std::string_view key, std::string_view valueText)> listener) {
    listener_ = std::move(listener);
}

void Store::setMessageSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

// One transaction: every pending change or none. Whether this copy still owns
// the folder and the file it opened is checked first, each time: a file replaced
// or removed under the game is opened again before anything is written.
bool Store::writeDirty() {
    if (!stillOurs() && !reopenReplaced()) return false;
    std::string why;
    int rc = commitPending(why);
    // A full disk: folding the log back into the file and cutting it to nothing
    // often frees enough for the commit.
    if ((rc & 0xff) == SQLITE_FULL && checkpoint()) rc = commitPending(why);
    if (rc != SQLITE_DONE) {
        // Leave the file alone from here; the next try starts from a fresh open.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        closeDb();
        fail(why);
        return false;
    }
    for (auto* kv : dirty_) kv->second.dirty = false;
    dirty_.clear();
    intPending_ = false;
    saveSoon_ = false;
    lastSave_ = now_;
    if (failing_) {
        failing_ = false;
        notice_.clear();
        why_.clear();
        say("Saving progress to " + file_.string() + " works again.");
    }
    return true;
}

int Store::commitPending(std::string& why) {
    int rc = sqlite3_step(begin_);
    for (std::size_t n = 0; rc == SQLITE_DONE && n < dirty_.size(); ++n) {
        const auto& [key, e] = *dirty_[n];
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (e.type == Type::Int) {
            sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(upsert_, 3, e.i);
        } else {
            sqlite3_bind_text(upsert_, 2, "float", 5, SQLITE_STATIC);
            sqlite3_bind_double(upsert_, 3, static_cast<double>(e.f));
        }
        rc = sqlite3_step(upsert_);
    }
    if (rc == SQLITE_DONE) rc = sqlite3_step(end_);
    if (rc != SQLITE_DONE) why = sqlite3_errmsg(db_);
    sqlite3_reset(begin_);
    sqlite3_reset(upsert_);
    sqlite3_reset(end_);
    if (rc != SQLITE_DONE && sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

void Store::say(std::string message) const {
    // One line each, whatever a path or SQLite's report holds.
    std::replace_if(
        message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    if (sink_) {
        sink_(message);
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

}  // namespace lap
