// Progress store: values survive restarts and crashes, a frame's changes land in
// one transaction, broken files are moved aside with their bytes kept, and a
// store that cannot be written keeps the game going and saves once it can.
#include "StoreFixture.h"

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

using test::FaultVfs;
using test::kSchema;
using test::Peek;
using test::readBytes;
using test::StoreTest;
using test::writeBytes;
using test::writeDatabase;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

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
    // Missing keys read 0; keys of the other type read as their value converted
    // (an int gets the whole part), with one message each.
    EXPECT_EQ(s->getInt("Fill7"), 0);
    EXPECT_EQ(s->getFloat("Nothing"), 0.0f);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(s->getFloat("PointCount"), 9800.0f);
    EXPECT_EQ(s->getInt("TimerCount"), 123);
    EXPECT_EQ(s->getInt("Switched"), 2);
    EXPECT_EQ(s->getInt("Infinite"), INT_MAX);
    EXPECT_EQ(messages_.size(), 4u);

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
    for (int k = 0; k < 9; ++k) EXPECT_EQ(peek.row("Key" + std::to_string(k)), "int:integer:" + std::to_string(k + 1));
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
         [](const fs::path& f) {
             writeDatabase(f, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('ann', 5);");
         }},
        {"wrong-columns",
         [](const fs::path& f) {
             writeDatabase(
                 f, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value); INSERT INTO prefs VALUES ('PointCount', 5);");
         }},
        {"prefs-is-a-view",
         [](const fs::path& f) {
             writeDatabase(
                 f, std::string(kSchema).replace(13, 5, "other") + "; CREATE VIEW prefs AS SELECT * FROM other;");
         }},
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
    EXPECT_THAT(s->notice(), HasSubstr("not being saved"));
    s->setInt("PointCount", 10);
    runFrames(*s, 3 * kRetryFrames);
    s->flush();
    EXPECT_EQ(s->getInt("PointCount"), 10);
    // One line when saving stopped, one on quitting that says what is lost.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_THAT(messages_[0], HasSubstr((dir_ / "blocker" / "lapline" / "progress.db").string()));
    EXPECT_THAT(messages_[1], HasSubstr("PointCount = 10"));
    EXPECT_THAT(messages_[1], HasSubstr("lost"));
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
    runFrames(*s, 3 * kRetryFrames);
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
    runFrames(*s, 3 * kRetryFrames);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0], HasSubstr(file_.string()));

    // Meanwhile the file moves on for a key the game left alone: that value is not
    // overwritten with the older copy once saving works.
    Peek peek(file_);
    peek.text("UPDATE prefs SET value = 2 WHERE key = 'Fill4'");
    FaultVfs::failOpenForWriting = false;
    s->setFloat("TimerCount", 61.5f);
    runFrames(*s, kRetryFrames);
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
    runFrames(*s, 3 * kRetryFrames);
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(peek.row("PointCount"), "int:integer:500");

    FaultVfs::writeBudget = -1;
    runFrames(*s, kRetryFrames);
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

TEST_F(StoreTest, FullDiskIsShownUntilItPassesAndQuittingSaysWhatIsLost) {
    auto s = openStore(FaultVfs::kName);
    ASSERT_TRUE(opened_);
    EXPECT_EQ(s->notice(), "");
    FaultVfs::writeBudget = 0;
    s->setInt("PointCount", 1400);
    s->setFloat("TimerCount", 12.5f);
    runFrames(*s, 1);
    EXPECT_THAT(s->notice(), HasSubstr("not being saved"));
    EXPECT_THAT(s->notice(), HasSubstr("full"));
    runFrames(*s, 3 * kRetryFrames);
    EXPECT_THAT(s->notice(), HasSubstr("not being saved"));
    s->flush();  // still full on quit
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_THAT(messages_[1], HasSubstr("Quitting without saving"));
    EXPECT_THAT(messages_[1], HasSubstr("PointCount = 1400"));
    EXPECT_THAT(messages_[1], HasSubstr("TimerCount = 12.5"));
    EXPECT_THAT(messages_[1], HasSubstr("lost"));

    FaultVfs::writeBudget = -1;
    messages_.clear();
    s->setInt("PointCount", 1500);
    runFrames(*s, kRetryFrames);
    EXPECT_EQ(s->notice(), "");
    s.reset();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0], HasSubstr("works again"));
}

TEST_F(StoreTest, IntsAreSavedInTheirFrameAndFloatsAtMostOnceASecond) {
    auto s = openStore(FaultVfs::kName);
    ASSERT_TRUE(opened_);
    Peek peek(file_);
    FaultVfs::writeLocks = 0;
    // Ten seconds of play time counted every frame: about one save a second.
    for (int frame = 1; frame <= 600; ++frame) {
        s->setFloat("TimerCount", static_cast<float>(frame) * 0.5f / 60.0f);
        runFrames(*s, 1);
    }
    EXPECT_GE(FaultVfs::writeLocks, 9);
    EXPECT_LE(FaultVfs::writeLocks, 11);
    EXPECT_NE(peek.row("TimerCount"), "");

    // An int goes to disk in the frame it changes, with the play time beside it.
    s->setFloat("TimerCount", 100.0f);
    s->setInt("PointCount", 210);
    runFrames(*s, 1);
    EXPECT_EQ(peek.row("PointCount"), "int:integer:210");
    EXPECT_EQ(peek.row("TimerCount"), "float:real:100.0");

    // A pause (or a scene change) saves the play time with the frame.
    s->setFloat("TimerCount", 101.0f);
    runFrames(*s, 1);
    EXPECT_EQ(peek.row("TimerCount"), "float:real:100.0");
    s->saveSoon();
    runFrames(*s, 1);
    EXPECT_EQ(peek.row("TimerCount"), "float:real:101.0");

    // The app going to the background: at once.
    s->setFloat("TimerCount", 102.0f);
    s->commit();
    EXPECT_EQ(peek.row("TimerCount"), "float:real:102.0");

    // Play time left pending when the game quits is saved then.
    s->setFloat("TimerCount", 103.0f);
    s.reset();
    EXPECT_EQ(peek.row("TimerCount"), "float:real:103.0");
    EXPECT_TRUE(messages_.empty());
}

// Two real processes on one file: the first owns it; the second shows what is
// saved, says once that it does not save, and writes nothing at all.
TEST_F(StoreTest, ASecondProcessOnTheSameFileNeverWrites) {
    {
        auto seed = openStore();
        seed->setInt("PointCount", 1000);
    }
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        close(done[1]);
        Store owner;
        owner.setMessageSink([](std::string_view) {});
        if (!owner.open(file_)) _exit(3);
        owner.setInt("PointCount", 1010);  // earns on the road meanwhile
        owner.commit();
        char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(4);
        if (read(done[0], &c, 1) != 1) _exit(5);
        owner.setInt("PointCount", 1020);
        owner.flush();
        _exit(owner.persistent() ? 0 : 6);
    }
    // Only the child writes `ready` and reads `done`: a child that dies unblocks us.
    close(ready[1]);
    close(done[0]);
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    auto second = openStore();
    EXPECT_FALSE(opened_);
    EXPECT_FALSE(second->persistent());
    EXPECT_EQ(second->getInt("PointCount"), 1010);  // the owner's newest save
    EXPECT_THAT(second->notice(), HasSubstr("Another copy"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0], HasSubstr("Another copy of Lapline"));
    EXPECT_THAT(messages_[0], HasSubstr(file_.string()));
    // The buyer: seven paints and a balance it never earned, in memory only.
    for (int k = 1; k <= 7; ++k) second->setInt("Fill" + std::to_string(k), 1);
    second->setInt("PointCount", 1010 - 1400);
    runFrames(*second, 3 * kRetryFrames);
    second->flush();
    EXPECT_THAT(messages_.back(), HasSubstr("lost"));
    second.reset();

    ASSERT_EQ(write(done[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Peek peek(file_);
    EXPECT_EQ(peek.row("PointCount"), "int:integer:1020");
    EXPECT_EQ(peek.row("Fill1"), "");
    EXPECT_EQ(peek.row("Fill7"), "");

    // With the owner gone the next copy owns the file again.
    messages_.clear();
    auto next = openStore();
    EXPECT_TRUE(opened_);
    EXPECT_EQ(next->getInt("PointCount"), 1020);
    EXPECT_TRUE(messages_.empty());
}

// A file whose newest commits are still only in its log (database and -wal, no
// -shm) on storage that cannot be written: the read-only look sees the log.
TEST_F(StoreTest, ReadOnlyLookSeesTheLogAndNeverWritesOverIt) {
    const fs::path source = dir_ / "source" / "progress.db";
    fs::create_directories(source.parent_path());
    fs::create_directories(file_.parent_path());
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(source.c_str(), &db), SQLITE_OK);
        std::string sql = std::string("PRAGMA journal_mode=WAL; ") + kSchema +
                          "; INSERT INTO prefs VALUES ('PointCount', 'int', 500); PRAGMA wal_checkpoint;"
                          " PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 3500 WHERE key = 'PointCount';"
                          " INSERT INTO prefs VALUES ('Fill2', 'int', 1);";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // Copied while the log is live, as a crash would leave them; the -shm stays behind.
        fs::copy_file(source, file_);
        fs::copy_file(source.string() + "-wal", file_.string() + "-wal");
        sqlite3_close(db);
    }
    ASSERT_FALSE(fs::exists(file_.string() + "-shm"));
    const std::string bytes = readBytes(file_), log = readBytes(file_.string() + "-wal");

    FaultVfs::failOpenForWriting = true;
    auto s = openStore(FaultVfs::kName);
    EXPECT_FALSE(opened_);
    EXPECT_EQ(s->getInt("PointCount"), 3500);
    EXPECT_EQ(s->getInt("Fill2"), 1);
    // The game stores the balance it shows every frame and earns 10 more.
    s->setInt("PointCount", 3510);
    runFrames(*s, 3 * kRetryFrames);
    EXPECT_EQ(readBytes(file_), bytes);
    EXPECT_EQ(readBytes(file_.string() + "-wal"), log);

    FaultVfs::failOpenForWriting = false;
    runFrames(*s, kRetryFrames);
    EXPECT_TRUE(s->persistent());
    s.reset();
    Peek peek(file_);
    EXPECT_EQ(peek.row("PointCount"), "int:integer:3510");
    EXPECT_EQ(peek.row("Fill2"), "int:integer:1");
}

// A row the game cannot use costs that row only: the rest of the file is read,
// nothing is moved aside, and the odd row is left as it is until the game
// writes its key. Each known key read oddly says so once.
TEST_F(StoreTest, ABadRowCostsOnlyThatRow) {
    struct Case {
        const char* row;  // key, type, value as SQL
        bool asInt;       // how the game reads it
        double reads;
        bool message;
    };
    const Case cases[] = {
        {"'PointCount', 'float', 1400.0", true, 1400, true},
        {"'PointCount', 'int', 1400.75", true, 1400, true},
        {"'PointCount', 'int', -3e20", true, INT_MIN, true},
        {"'PointCount', 'int', '1400'", true, 1400, true},
        {"'PointCount', 'int', 'lots'", true, 0, true},
        {"'PointCount', 'int', 4294967296", true, 0, true},
        {"'Fill1', 'int', x'01'", true, 0, true},
        {"'TimerCount', 'float', x'00'", false, 0, true},
        {"'TimerCount', 'int', 61", false, 61, true},
        {"'TimerCount', 'float', 61", false, 61, false},
        {"'TimerCount', 'float', '61.5'", false, 61.5, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const fs::path file = dir_ / std::to_string(n++) / "progress.db";
        fs::create_directories(file.parent_path());
        writeDatabase(file, std::string(kSchema) + "; INSERT INTO prefs VALUES (" + c.row +
                                "); INSERT INTO prefs VALUES ('Fill3', 'int', 1);"
                                " INSERT INTO prefs VALUES ('Unknown', 'int', x'0102');");
        messages_.clear();
        auto s = openStore(file);
        EXPECT_TRUE(opened_);
        EXPECT_EQ(s->getInt("Fill3"), 1);
        const std::string key = std::string(c.row).substr(1, std::string(c.row).find('\'', 1) - 1);
        for (int again = 0; again < 3; ++again) {
            if (c.asInt)
                EXPECT_EQ(s->getInt(key), static_cast<int>(c.reads));
            else
                EXPECT_EQ(s->getFloat(key), static_cast<float>(c.reads));
        }
        ASSERT_EQ(messages_.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_THAT(messages_[0], HasSubstr("\"" + key + "\""));
        }
        EXPECT_FALSE(fs::exists(file.string() + ".broken"));
        s->setInt("Fill4", 1);
        s->commit();
        s.reset();
        Peek peek(file);
        EXPECT_EQ(peek.row("Unknown"), "int:blob:\x01\x02");
        EXPECT_EQ(peek.row("Fill4"), "int:integer:1");
    }
    // Writing the key puts a sound row back.
    writeDatabase(dir_ / "0" / "heal.db",
                  std::string(kSchema) + "; INSERT INTO prefs VALUES ('PointCount', 'int', 'lots');");
    auto s = openStore(dir_ / "0" / "heal.db");
    s->setInt("PointCount", 0);
    s->commit();
    Peek peek(dir_ / "0" / "heal.db");
    EXPECT_EQ(peek.row("PointCount"), "int:integer:0");
}

}  // namespace
}  // namespace lap
