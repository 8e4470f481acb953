// The progress store: a map in memory, saved to SQLite at the end of each frame.
// Everything here is about never stopping the game and never losing progress:
// a file that is not a store is moved aside, one that cannot be written leaves
// the changes pending in memory until saving works again.
#include "platform/store/Store.h"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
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

}  // namespace

Store::Store() { dirty_.reserve(16); }

Store::~Store() {
  flush();
  closeDb();
}

bool Store::open(const std::filesystem::path& file, const char* vfsName) {
  if (!file_.empty()) {
    flush();
    closeDb();
    // Keys of the previous file that are saved there stay there; pending ones follow.
    std::erase_if(entries_, [](const Entries::value_type& kv) { return !kv.second.dirty; });
  }
  failing_ = false;
  commitsSinceTry_ = 0;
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
  return attach();
}

int Store::getInt(std::string_view key) const {
  const auto it = entries_.find(key);
  return it != entries_.end() && it->second.type == Type::Int ? it->second.i : 0;
}

float Store::getFloat(std::string_view key) const {
  const auto it = entries_.find(key);
  return it != entries_.end() && it->second.type == Type::Float ? it->second.f : 0.0f;
}

void Store::setInt(std::string_view key, int value) { set(key, Type::Int, value, 0.0f); }

void Store::setFloat(std::string_view key, float value) {
  if (std::isnan(value)) {
    // SQLite turns NaN into NULL, which the table refuses: it would block every save.
    if (!toldNaN_) say("Refused to store NaN under \"" + std::string(key) + "\"; the key keeps its previous value.");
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
    if (e.type == type && (type == Type::Int ? e.i == i : std::bit_cast<std::uint32_t>(e.f) == std::bit_cast<std::uint32_t>(f)))
      return;
  }
  Entry& e = it->second;
  e.type = type;
  e.i = i;
  e.f = f;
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

void Store::commit() {
  if (dirty_.empty() || file_.empty()) return;
  if (failing_) {
    if (++commitsSinceTry_ >= kRetryCommits) retry();
    return;
  }
  writeDirty();
}

void Store::flush() {
  if (dirty_.empty() || file_.empty()) return;
  if (failing_)
    retry();
  else
    writeDirty();
}

bool Store::persistent() const { return db_ != nullptr && !failing_; }

void Store::setChangeListener(std::function<void(std::string_view key, std::string_view valueText)> listener) {
  listener_ = std::move(listener);
}

void Store::setMessageSink(std::function<void(std::string_view)> sink) { sink_ = std::move(sink); }

void Store::retry() {
  commitsSinceTry_ = 0;
  if (attach()) writeDirty();
}

bool Store::attach() {
  std::string why;
  std::error_code ec;
  const fs::path dir = file_.parent_path();
  if (!dir.empty() && !fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (ec) {
      fail("its folder cannot be created: " + ec.message());
      return false;
    }
  }
  std::vector<std::pair<std::string, Entry>> rows;
  if (!openConnection(why, file_.c_str(), kReadWrite)) {
    loadReadOnly();
    fail(why);
    return false;
  }
  Check check = inspect(why, rows);
  if (check == Check::Broken) {
    closeDb();
    std::string aside;
    if (!moveAside(why, aside)) {
      fail(why);
      return false;
    }
    say("Progress file " + file_.string() + " was not a valid store (" + why + "), so it was moved to " + aside +
        " and a fresh one was started.");
    rows.clear();
    if (!openConnection(why, file_.c_str(), kReadWrite)) {
      fail(why);
      return false;
    }
    check = inspect(why, rows);
    if (check == Check::Broken) check = Check::Unreadable;  // never move a second file aside in one go
  }
  if (check == Check::Unreadable) {
    closeDb();
    loadReadOnly();
    fail(why);
    return false;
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

void Store::loadReadOnly() {
  // A folder that cannot be written still lets us read what was saved, so the
  // player sees their progress. Done once per outage; "immutable" needs no -shm.
  std::error_code ec;
  if (failing_ || !fs::is_regular_file(file_, ec)) return;
  std::string uri = "file:";
  for (const unsigned char c : file_.string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       (c != 0 && std::strchr("/._-~", c) != nullptr);
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  uri += "?immutable=1";
  std::string why;
  std::vector<std::pair<std::string, Entry>> rows;
  if (openConnection(why, uri.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI) && inspect(why, rows) == Check::Valid)
    merge(rows);
  closeDb();
}

bool Store::openConnection(std::string& why, const char* name, int flags) {
  const int rc = sqlite3_open_v2(name, &db_, flags, vfs_.empty() ? nullptr : vfs_.c_str());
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

Store::Check Store::inspect(std::string& why, std::vector<std::pair<std::string, Entry>>& rows) {
  // Broken only when the file itself is at fault; I/O trouble is Unreadable and
  // must never get a good file moved aside.
  const auto failed = [&](int rc) {
    why = sqlite3_errmsg(db_);
    return isBrokenFileCode(rc) ? Check::Broken : Check::Unreadable;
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
  if (verdict != "ok") return broken("integrity check: " + verdict);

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

  bool rowsGood = true;
  rc = eachRow(db_, "SELECT key, type, value FROM prefs ORDER BY key", [&](sqlite3_stmt* s) {
    if (!rowsGood) return;
    const std::string_view type = columnText(s, 1);
    const int valueType = sqlite3_column_type(s, 2);
    Entry e;
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_TEXT) {
      rowsGood = false;
    } else if (type == "int" && valueType == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(s, 2);
      rowsGood = v >= INT32_MIN && v <= INT32_MAX;
      e.type = Type::Int;
      e.i = static_cast<std::int32_t>(v);
    } else if (type == "float" && (valueType == SQLITE_FLOAT || valueType == SQLITE_INTEGER)) {
      const double v = sqlite3_column_double(s, 2);
      rowsGood = std::isinf(v) || std::fabs(v) <= FLT_MAX;
      e.type = Type::Float;
      e.f = rowsGood ? static_cast<float>(v) : 0.0f;
    } else {
      rowsGood = false;
    }
    if (rowsGood) rows.emplace_back(columnText(s, 0), e);
  });
  if (rc != SQLITE_OK) return failed(rc);
  if (!rowsGood) return broken("a row has a bad type or value");
  return Check::Valid;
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
  std::string mode;
  if (eachRow(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = columnText(s, 0); }) != SQLITE_OK)
    return failed();
  if (mode != "wal") {
    why = "it cannot be switched to WAL mode";
    return false;
  }
  if (sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
  if (createTable && sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
  if (sqlite3_prepare_v3(db_, "BEGIN IMMEDIATE", -1, SQLITE_PREPARE_PERSISTENT, &begin_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v3(db_, "COMMIT", -1, SQLITE_PREPARE_PERSISTENT, &end_, nullptr) != SQLITE_OK)
    return failed();
  // The file is ours now: a clean close may fold the log back into it.
  sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return true;
}

bool Store::moveAside(std::string& why, std::string& aside) {
  const std::string from = file_.string();
  const std::string base = from + ".broken";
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

void Store::merge(std::vector<std::pair<std::string, Entry>>& rows) {
  // rows are sorted by key. A key the game changed since the last save keeps its
  // value; one it did not takes the file's, which is at least as new; one the file
  // lacks (a fresh file after a broken one) is saved again.
  const auto byKey = [](const std::pair<std::string, Entry>& row, const std::string& key) { return row.first < key; };
  for (auto& kv : entries_) {
    const auto row = std::lower_bound(rows.begin(), rows.end(), kv.first, byKey);
    if (row == rows.end() || row->first != kv.first)
      markDirty(kv);
    else if (!kv.second.dirty)
      kv.second = row->second;
  }
  for (auto& row : rows) entries_.try_emplace(std::move(row.first), row.second);
}

bool Store::writeDirty() {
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
  if (rc != SQLITE_DONE) {
    const std::string why = sqlite3_errmsg(db_);
    sqlite3_reset(begin_);
    sqlite3_reset(upsert_);
    sqlite3_reset(end_);
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Leave the file alone from here; the next try starts from a fresh open.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    closeDb();
    fail(why);
    return false;
  }
  sqlite3_reset(begin_);
  sqlite3_reset(upsert_);
  sqlite3_reset(end_);
  for (auto* kv : dirty_) kv->second.dirty = false;
  dirty_.clear();
  if (failing_) {
    failing_ = false;
    say("Saving progress to " + file_.string() + " works again.");
  }
  return true;
}

void Store::fail(const std::string& why) {
  if (!failing_)
    say("Cannot save progress to " + file_.string() + " (" + why +
        "); the game goes on and keeps progress in memory until saving works again.");
  failing_ = true;
  commitsSinceTry_ = 0;
}

void Store::closeDb() {
  sqlite3_finalize(begin_);
  sqlite3_finalize(upsert_);
  sqlite3_finalize(end_);
  begin_ = upsert_ = end_ = nullptr;
  if (db_ != nullptr) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void Store::say(std::string message) const {
  // One line each, whatever a path or SQLite's report holds.
  std::replace_if(message.begin(), message.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  if (sink_) {
    sink_(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

}  // namespace lap
