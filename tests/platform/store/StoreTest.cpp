// Progress store: values survive restarts and crashes, a frame's changes land in
// one transaction, broken files are moved aside with their bytes kept, and a
// store that cannot be written keeps the game going and saves once it can.
#include "platform/store/Store.h"

#include "FaultVfs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <climits>
#include <cmath>
#include <csignal>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lap {
namespace {

namespace fs = std::filesystem;
using test::FaultVfs;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int','float')), value NOT NULL)";

std::string readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void writeBytes(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A second, independent connection: what another process would find on disk.
class Peek {
public:
  explicit Peek(const fs::path& file) { sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr); }
  ~Peek() { sqlite3_close(db_); }
  Peek(const Peek&) = delete;
  Peek& operator=(const Peek&) = delete;

  // "type:storage class:value" of a key, "" when the file does not hold it.
  std::string row(const std::string& key) {
    return text("SELECT type || ':' || typeof(value) || ':' || value FROM prefs WHERE key = ?1", key);
  }
  std::string text(const char* sql, const std::string& param = {}) {
    sqlite3_stmt* st = nullptr;
    std::string result;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK) {
      if (!param.empty()) sqlite3_bind_text(st, 1, param.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) != nullptr)
        result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    }
    sqlite3_finalize(st);
    return result;
  }

private:
  sqlite3* db_ = nullptr;
};

// Builds a database file with plain SQL, as some other program would.
void writeDatabase(const fs::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

class StoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    FaultVfs::install();
    std::string pattern = (fs::temp_directory_path() / "lapline-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    file_ = dir_ / "data" / "progress.db";
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ec))
      if (entry.is_directory(ec)) fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  std::unique_ptr<Store> openStore(const fs::path& file, const char* vfs = nullptr) {
    auto store = std::make_unique<Store>();
    store->setMessageSink([this](std::string_view m) { messages_.emplace_back(m); });
    opened_ = store->open(file, vfs);
    return store;
  }
  std::unique_ptr<Store> openStore(const char* vfs = nullptr) { return openStore(file_, vfs); }

  // Frames until the store's next try at saving.
  static void runFrames(Store& store, int frames) {
    for (int n = 0; n < frames; ++n) store.commit();
  }

  fs::path dir_;
  fs::path file_;
  bool opened_ = false;
  std::vector<std::string> messages_;
};

TEST_F(StoreTest, ValuesSurviveReopenWithTheirTypes) {
  const float inf = std::numeric_limits<float>::infinity();
  {
    auto s = openStore();
    ASSERT_TRUE(opened_);
    EXPECT_TRUE(s->persistent());
    s->setInt("PointCount", 9800);
    s->setInt("Low", INT_MIN);
    s->setInt("High", INT_MAX);
    s->setFloat("TimerCount", 123.456f);
    s->setFloat("Tiny", 1e-45f);
    s->setFloat("NegativeZero", -0.0f);
    s->setFloat("Infinite", inf);
    s->setInt("Switched", 3);
    s->commit();
    // Neither is committed by a frame: closing the store saves them.
    s->setFloat("Switched", 2.5f);
    s->setInt("Fill1", 1);
  }
  auto s = openStore();
  ASSERT_TRUE(opened_);
  EXPECT_EQ(s->getInt("PointCount"), 9800);
  EXPECT_EQ(s->getInt("Low"), INT_MIN);
  EXPECT_EQ(s->getInt("High"), INT_MAX);
  EXPECT_EQ(s->getInt("Fill1"), 1);
  EXPECT_TRUE(sameBits(s->getFloat("TimerCount"), 123.456f));
  EXPECT_TRUE(sameBits(s->getFloat("Tiny"), 1e-45f));
  EXPECT_TRUE(sameBits(s->getFloat("NegativeZero"), -0.0f));
  EXPECT_EQ(s->getFloat("Infinite"), inf);
  EXPECT_EQ(s->getFloat("Switched"), 2.5f);
  // Missing keys and keys of the other type read 0.
  EXPECT_EQ(s->getInt("Fill7"), 0);
  EXPECT_EQ(s->getFloat("Nothing"), 0.0f);
  EXPECT_EQ(s->getFloat("PointCount"), 0.0f);
  EXPECT_EQ(s->getInt("TimerCount"), 0);
  EXPECT_EQ(s->getInt("Switched"), 0);
  EXPECT_TRUE(messages_.empty());

  Peek peek(file_);
  EXPECT_EQ(peek.text("SELECT sql FROM sqlite_master WHERE name = 'prefs'"), kSchema);
  EXPECT_EQ(peek.text("PRAGMA journal_mode"), "wal");
  EXPECT_EQ(peek.row("PointCount"), "int:integer:9800");
  EXPECT_EQ(peek.row("Switched"), "float:real:2.5");
}

TEST_F(StoreTest, EmptyFileIsAFreshStore) {
  fs::create_directories(file_.parent_path());
  writeBytes(file_, "");
  auto s = openStore();
  EXPECT_TRUE(opened_);
  EXPECT_TRUE(messages_.empty());
  EXPECT_FALSE(fs::exists(file_.string() + ".broken"));
}

TEST_F(StoreTest, OneCommitHoldsEveryKeyChangedInTheFrame) {
  auto s = openStore(FaultVfs::kName);
  ASSERT_TRUE(opened_);
  Peek peek(file_);
  for (int k = 0; k < 9; ++k) s->setInt("Key" + std::to_string(k), k + 1);
  s->setFloat("TimerCount", 0.5f);
  EXPECT_EQ(peek.row("Key0"), "");

  FaultVfs::writeLocks = 0;
  s->commit();
  EXPECT_EQ(FaultVfs::writeLocks, 1);
  for (int k = 0; k < 9; ++k)
    EXPECT_EQ(peek.row("Key" + std::to_string(k)), "int:integer:" + std::to_string(k + 1));
  EXPECT_EQ(peek.row("TimerCount"), "float:real:0.5");

  // Nothing changed, or the same values set again (as the game does every frame): no I/O at all.
  FaultVfs::ioCalls = 0;
  s->commit();
  for (int k = 0; k < 9; ++k) s->setInt("Key" + std::to_string(k), k + 1);
  s->setFloat("TimerCount", 0.5f);
  s->commit();
  EXPECT_EQ(FaultVfs::ioCalls, 0);
}

TEST_F(StoreTest, ChangeListenerFiresOncePerRealChange) {
  Store s;  // memory only
  std::vector<std::string> seen;
  std::vector<std::string> messages;
  s.setChangeListener([&](std::string_view key, std::string_view text) {
    seen.push_back(std::string(key) + "=" + std::string(text));
  });
  s.setMessageSink([&](std::string_view m) { messages.emplace_back(m); });

  s.setInt("PointCount", 10);
  s.setInt("PointCount", 10);
  s.setInt("PointCount", -20);
  s.setFloat("TimerCount", 0.1f);
  s.setFloat("TimerCount", 0.1f);
  s.setFloat("PointCount", -20.0f);  // same number, other type: a change
  s.setFloat("Zero", 0.0f);
  s.setFloat("Zero", -0.0f);
  s.setFloat("Big", 3e38f);
  // NaN cannot be saved: refused with one message, the key keeps its value.
  s.setFloat("TimerCount", std::nanf(""));
  s.setFloat("TimerCount", std::nanf(""));
  s.commit();
  s.flush();

  EXPECT_THAT(seen, ElementsAre("PointCount=10", "PointCount=-20", "TimerCount=0.100000001", "PointCount=-20",
                                "Zero=0", "Zero=-0", "Big=3.00000001e+38"));
  EXPECT_EQ(s.getFloat("TimerCount"), 0.1f);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_THAT(messages[0], HasSubstr("TimerCount"));
  EXPECT_FALSE(s.persistent());
}

TEST_F(StoreTest, CrashBetweenCommitsLosesOnlyTheCurrentFrame) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Store s;
    if (!s.open(file_)) _exit(3);
    s.setInt("PointCount", 300);
    s.setInt("Fill2", 1);
    s.commit();
    s.setInt("PointCount", 310);  // this frame never ends
    raise(SIGKILL);
    _exit(4);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);

  auto s = openStore();
  ASSERT_TRUE(opened_);
  EXPECT_EQ(s->getInt("PointCount"), 300);
  EXPECT_EQ(s->getInt("Fill2"), 1);
  EXPECT_TRUE(messages_.empty());
}

struct BrokenFile {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// A valid store, folded into its main file, then cut short.
void truncatedStore(const fs::path& file, std::uintmax_t size) {
  {
    Store s;
    s.open(file);
    for (int k = 0; k < 300; ++k) s.setInt("Key" + std::to_string(k), k);
  }
  fs::resize_file(file, size == 0 ? fs::file_size(file) / 2 : size);
}

const std::vector<BrokenFile>& brokenFiles() {
  static const std::vector<BrokenFile> cases = {
      {"garbage",
       [](const fs::path& f) {
         std::string bytes;
         while (bytes.size() < 3000) bytes += "this is not a progress file\n";
         writeBytes(f, bytes);
         writeBytes(f.string() + "-wal", "an old log that belongs to it");
       }},
      {"zero-filled", [](const fs::path& f) { writeBytes(f, std::string(8192, '\0')); }},
      {"truncated-half", [](const fs::path& f) { truncatedStore(f, 0); }},
      {"truncated-header", [](const fs::path& f) { truncatedStore(f, 100); }},
      {"foreign-database",
       [](const fs::path& f) { writeDatabase(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 5);"); }},
      {"wrong-columns",
       [](const fs::path& f) { writeDatabase(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('PointCount', 5);"); }},
      {"prefs-is-a-view",
       [](const fs::path& f) {
         writeDatabase(f, std::string(kSchema).replace(13, 5, "other") + "; CREATE VIEW prefs AS SELECT * FROM other;");
       }},
      {"text-in-int-row",
       [](const fs::path& f) { writeDatabase(f, std::string(kSchema) + "; INSERT INTO prefs VALUES ('PointCount', 'int', 'lots');"); }},
      {"real-in-int-row",
       [](const fs::path& f) { writeDatabase(f, std::string(kSchema) + "; INSERT INTO prefs VALUES ('Fill1', 'int', 1.5);"); }},
      {"int-out-of-range",
       [](const fs::path& f) { writeDatabase(f, std::string(kSchema) + "; INSERT INTO prefs VALUES ('PointCount', 'int', 4294967296);"); }},
      {"blob-in-float-row",
       [](const fs::path& f) { writeDatabase(f, std::string(kSchema) + "; INSERT INTO prefs VALUES ('TimerCount', 'float', x'00');"); }},
  };
  return cases;
}

TEST_F(StoreTest, BrokenFilesAreMovedAsideAndAFreshStoreStarts) {
  for (const BrokenFile& c : brokenFiles()) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir_ / c.name / "progress.db";
    const std::string aside = file.string() + ".broken";
    fs::create_directories(file.parent_path());
    c.make(file);
    const std::string bytes = readBytes(file);
    const bool hasLog = fs::exists(file.string() + "-wal");
    const std::string log = readBytes(file.string() + "-wal");
    messages_.clear();
    {
      auto s = openStore(file);
      EXPECT_TRUE(opened_);
      EXPECT_TRUE(s->persistent());
      EXPECT_EQ(s->getInt("PointCount"), 0);
      s->setInt("PointCount", 42);
      s->commit();
    }
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0], HasSubstr(file.string() + " "));
    EXPECT_THAT(messages_[0], HasSubstr(aside + " "));
    EXPECT_EQ(readBytes(aside), bytes);
    if (hasLog) {
      EXPECT_EQ(readBytes(aside + "-wal"), log);
    }

    auto s = openStore(file);
    EXPECT_EQ(s->getInt("PointCount"), 42);
    EXPECT_EQ(messages_.size(), 1u);
  }
}

TEST_F(StoreTest, AnotherBrokenFileGetsTheNextFreeName) {
  fs::create_directories(file_.parent_path());
  const std::string base = file_.string() + ".broken";
  writeBytes(base, "moved aside by an earlier run");
  writeBytes(base + ".1-wal", "a log left by an earlier run");
  writeBytes(file_, std::string(5000, 'x'));
  openStore();
  EXPECT_TRUE(opened_);
  EXPECT_EQ(readBytes(base), "moved aside by an earlier run");
  EXPECT_EQ(readBytes(base + ".1-wal"), "a log left by an earlier run");
  EXPECT_EQ(readBytes(base + ".2"), std::string(5000, 'x'));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_THAT(messages_[0], HasSubstr(base + ".2 "));
}

TEST_F(StoreTest, FolderThatCannotBeCreatedKeepsTheGameRunning) {
  writeBytes(dir_ / "blocker", "a file where the data folder should be");
  auto s = openStore(dir_ / "blocker" / "lapline" / "progress.db");
  EXPECT_FALSE(opened_);
  EXPECT_FALSE(s->persistent());
  s->setInt("PointCount", 10);
  runFrames(*s, 3 * Store::kRetryCommits);
  s->flush();
  EXPECT_EQ(s->getInt("PointCount"), 10);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_THAT(messages_[0], HasSubstr((dir_ / "blocker" / "lapline" / "progress.db").string()));
}

TEST_F(StoreTest, ReadOnlyFolderKeepsTheGameRunning) {
  {
    auto s = openStore();
    s->setInt("PointCount", 500);
  }
  const fs::path folder = file_.parent_path();
  const std::string bytes = readBytes(file_);
  fs::permissions(folder, fs::perms(0555));
  if (access(folder.c_str(), W_OK) == 0) GTEST_SKIP() << "running as root: chmod does not stop writes";

  auto s = openStore();
  EXPECT_FALSE(opened_);
  EXPECT_FALSE(s->persistent());
  EXPECT_EQ(s->getInt("PointCount"), 500);  // what was saved still shows
  s->setInt("PointCount", 510);
  runFrames(*s, 3 * Store::kRetryCommits);
  EXPECT_EQ(s->getInt("PointCount"), 510);
  s.reset();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_THAT(messages_[0], HasSubstr(file_.string()));
  EXPECT_EQ(readBytes(file_), bytes);
}

TEST_F(StoreTest, StorageThatCannotBeWrittenShowsSavedProgressAndSavesOnceItCan) {
  file_ = dir_ / "saves 100%?#" / "progress.db";  // the read-only look goes through a URI
  {
    auto s = openStore();
    s->setInt("PointCount", 9800);
    s->setInt("Fill4", 1);
  }
  FaultVfs::failOpenForWriting = true;
  auto s = openStore(FaultVfs::kName);
  EXPECT_FALSE(opened_);
  EXPECT_FALSE(s->persistent());
  EXPECT_EQ(s->getInt("PointCount"), 9800);
  EXPECT_EQ(s->getInt("Fill4"), 1);
  s->setInt("PointCount", 9810);
  runFrames(*s, 3 * Store::kRetryCommits);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_THAT(messages_[0], HasSubstr(file_.string()));

  // Meanwhile the file moves on for a key the game left alone: that value is not
  // overwritten with the older copy once saving works.
  Peek peek(file_);
  peek.text("UPDATE prefs SET value = 2 WHERE key = 'Fill4'");
  FaultVfs::failOpenForWriting = false;
  s->setFloat("TimerCount", 61.5f);
  runFrames(*s, Store::kRetryCommits);
  EXPECT_TRUE(s->persistent());
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_THAT(messages_[1], HasSubstr("works again"));
  EXPECT_EQ(s->getInt("Fill4"), 2);
  EXPECT_EQ(peek.row("PointCount"), "int:integer:9810");
  EXPECT_EQ(peek.row("Fill4"), "int:integer:2");
  EXPECT_EQ(peek.row("TimerCount"), "float:real:61.5");
  EXPECT_FALSE(fs::exists(file_.string() + ".broken"));
}

TEST_F(StoreTest, FullDiskKeepsChangesUntilSavingWorksAgain) {
  auto s = openStore(FaultVfs::kName);
  ASSERT_TRUE(opened_);
  s->setInt("PointCount", 500);
  s->commit();
  Peek peek(file_);

  // A purchase: the unlock and the lower balance in one frame, on a full disk.
  FaultVfs::writeBudget = 0;
  s->setInt("Fill3", 1);
  s->setInt("PointCount", 300);
  s->commit();
  EXPECT_FALSE(s->persistent());
  EXPECT_EQ(s->getInt("PointCount"), 300);
  EXPECT_EQ(s->getInt("Fill3"), 1);
  EXPECT_EQ(peek.row("PointCount"), "int:integer:500");
  EXPECT_EQ(peek.row("Fill3"), "");
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_THAT(messages_[0], HasSubstr(file_.string()));
  EXPECT_THAT(messages_[0], HasSubstr("full"));

  s->setInt("PointCount", 310);
  runFrames(*s, 3 * Store::kRetryCommits);
  EXPECT_EQ(messages_.size(), 1u);
  EXPECT_EQ(peek.row("PointCount"), "int:integer:500");

  FaultVfs::writeBudget = -1;
  runFrames(*s, Store::kRetryCommits);
  EXPECT_TRUE(s->persistent());
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_THAT(messages_[1], HasSubstr("works again"));
  EXPECT_EQ(peek.row("PointCount"), "int:integer:310");
  EXPECT_EQ(peek.row("Fill3"), "int:integer:1");
  EXPECT_FALSE(fs::exists(file_.string() + ".broken"));
}

TEST_F(StoreTest, CommitCutShortByTheDiskLandsWhollyOrNotAtAll) {
  // Let the disk fill after a few writes, at each point of a purchase's commit.
  for (int budget = 0; budget < 8; ++budget) {
    SCOPED_TRACE("writes allowed: " + std::to_string(budget));
    const fs::path file = dir_ / std::to_string(budget) / "progress.db";
    auto s = openStore(file, FaultVfs::kName);
    ASSERT_TRUE(opened_);
    s->setInt("PointCount", 500);
    s->setInt("Fill1", 1);
    s->commit();
    Peek peek(file);

    FaultVfs::writeBudget = budget;
    s->setInt("PointCount", 300);
    s->setInt("Fill5", 1);
    s->setInt("Fill1", 2);
    s->commit();
    FaultVfs::writeBudget = -1;
    const bool landed = peek.row("Fill5") == "int:integer:1";
    EXPECT_EQ(peek.row("PointCount"), landed ? "int:integer:300" : "int:integer:500");
    EXPECT_EQ(peek.row("Fill1"), landed ? "int:integer:2" : "int:integer:1");
    EXPECT_EQ(s->persistent(), landed);

    s->flush();  // on quit, saving is tried again at once
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(peek.row("PointCount"), "int:integer:300");
    EXPECT_EQ(peek.row("Fill5"), "int:integer:1");
    EXPECT_EQ(peek.row("Fill1"), "int:integer:2");
  }
}

}  // namespace
}  // namespace lap
