// The player's progress: ints and floats by string key. Reads and writes hit an
// in-memory copy; commit() saves every key changed since the last commit to
// SQLite (progress.db, WAL mode) in one transaction, once a frame. A broken file
// is moved aside, an unwritable one leaves the game running on the memory copy.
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
  // folder if needed. Never throws. Returns true when the store is backed by the file.
  // vfsName picks an SQLite VFS by name (nullptr: the default one).
  // Opening another file flushes the current one and drops the keys it held.
  bool open(const std::filesystem::path& file, const char* vfsName = nullptr);

  // A key never written, or holding the other type, reads 0.
  int getInt(std::string_view key) const;
  float getFloat(std::string_view key) const;
  // Memory at once, the database at the next commit. A NaN float is refused
  // (the key keeps its value) because it cannot be saved.
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);

  // End of frame: one transaction holding every key changed since the last commit.
  // Nothing changed: no SQL at all. While saving fails, retries every
  // kRetryCommits commits and keeps the changes in memory meanwhile.
  void commit();
  // On quit: commit now, retrying at once if saving was failing.
  void flush();
  // Backed by a working file right now.
  bool persistent() const;

  // Called from set* only when the value really changes (the first write of a key
  // counts, even of 0; floats compare by bits). valueText: ints in decimal,
  // floats as "%.9g".
  void setChangeListener(std::function<void(std::string_view key, std::string_view valueText)> listener);
  // Where the one-sentence problem messages go (default: stderr, one line each).
  void setMessageSink(std::function<void(std::string_view)> sink);

  static constexpr int kRetryCommits = 120;  // about two seconds at 60 frames a second

private:
  enum class Type : std::uint8_t { Int, Float };
  struct Entry {
    Type type = Type::Int;
    bool dirty = false;
    std::int32_t i = 0;
    float f = 0.0f;
  };
  using Entries = std::map<std::string, Entry, std::less<>>;
  enum class Check { Valid, Empty, Broken, Unreadable };

  void set(std::string_view key, Type type, std::int32_t i, float f);
  void markDirty(Entries::value_type& entry);
  void retry();
  bool attach();
  bool openConnection(std::string& why, const char* name, int flags);
  void loadReadOnly();
  Check inspect(std::string& why, std::vector<std::pair<std::string, Entry>>& rows);
  bool prepare(bool createTable, std::string& why);
  bool moveAside(std::string& why, std::string& aside);
  void merge(std::vector<std::pair<std::string, Entry>>& rows);
  bool writeDirty();
  void fail(const std::string& why);
  void closeDb();
  void say(std::string message) const;

  Entries entries_;
  std::vector<Entries::value_type*> dirty_;  // keys changed since the last good commit
  std::filesystem::path file_;               // empty: memory only
  std::string vfs_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* end_ = nullptr;
  bool failing_ = false;  // saving failed and the player was told; waiting to retry
  bool toldNaN_ = false;
  int commitsSinceTry_ = 0;
  std::function<void(std::string_view, std::string_view)> listener_;
  std::function<void(std::string_view)> sink_;
};

}  // namespace lap
