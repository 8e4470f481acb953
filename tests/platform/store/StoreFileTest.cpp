// What machines, sync tools and people do to a data folder while the game runs:
// one copy owns it whatever happens to its files, a file replaced or removed
// under the game is opened again with nothing lost, a nearly full disk keeps
// saving, a damaged file is salvaged row by row, a copy that was not saving
// takes over once the owner has quit, and no special file can stall the start.
#include "StoreFixture.h"

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>

namespace {
// Set by a test to make every flock fail with that error, as storage without
// working locks does; 0: the real flock.
int flockError = 0;
}  // namespace

extern "C" int __real_flock(int fd, int operation);
extern "C" int __wrap_flock(int fd, int operation) {
    if (flockError != 0) {
        errno = flockError;
        return -1;
    }
    return __real_flock(fd, operation);
}

namespace lap {
namespace {

using test::FaultVfs;
using test::Peek;
using test::readBytes;
using test::StoreTest;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

int countContaining(const std::vector<std::string>& messages, const std::string& part) {
    int n = 0;
    for (const auto& m : messages) n += m.find(part) != std::string::npos;
    return n;
}

// Two copies, one folder: whatever is deleted, at most one of them ever writes.
TEST_F(StoreTest, OneCopyOwnsTheFolderWhateverHappensToItsFiles) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> act;
        bool secondOwns;  // the second copy came after the folder was made again
    };
    const Case cases[] = {
        {"lock file deleted",
         [](const fs::path& file) {
             std::error_code ec;
             for (const auto& entry : fs::directory_iterator(file.parent_path()))
                 if (entry.path().extension() == ".lock") fs::remove(entry.path(), ec);
             fs::remove(file.string() + ".lock", ec);
         },
         false},
        {"folder deleted and made again",
         [](const fs::path& file) {
             fs::remove_all(file.parent_path());
             fs::create_directories(file.parent_path());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / c.name / "progress.db";
        auto first = openStore(file);
        ASSERT_TRUE(opened_);
        first->setInt("PointCount", 1000);
        first->commit();
        c.act(file);
        auto second = openStore(file);
        EXPECT_EQ(opened_, c.secondOwns);
        // Both play on: the second buys seven paints on a balance of its own.
        for (int frame = 0; frame < 3 * kRetryFrames; ++frame) {
            first->setInt("PointCount", 1000 + frame);
            second->setInt("PointCount", 5000 + frame);
            for (int k = 1; k <= 7; ++k) second->setInt("Fill" + std::to_string(k), 1);
            first->endFrame(now_);
            second->endFrame(now_);
            now_ += 1.0 / 60.0;
        }
        EXPECT_NE(first->persistent(), second->persistent());
        EXPECT_EQ(first->persistent(), !c.secondOwns);
        Peek peek(file);
        const int last = 3 * kRetryFrames - 1;
        EXPECT_EQ(peek.row("PointCount"), "int:integer:" + std::to_string(c.secondOwns ? 5000 + last : 1000 + last));
        EXPECT_EQ(peek.row("Fill7"), c.secondOwns ? "int:integer:1" : "");
    }
}

TEST_F(StoreTest, ALockThatFailsForAnyOtherReasonMeansNotOurs) {
    {
        auto seed = openStore();
        seed->setInt("PointCount", 700);
    }
    flockError = ENOLCK;
    messages_.clear();
    auto s = openStore();
    EXPECT_FALSE(opened_);
    EXPECT_FALSE(s->persistent());
    EXPECT_EQ(s->getInt("PointCount"), 700);
    EXPECT_THAT(s->notice(), HasSubstr("cannot be locked"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0], HasSubstr(std::strerror(ENOLCK)));
    s->setInt("PointCount", 2100);
    runFrames(*s, 3 * kRetryFrames);
    s->sceneChanging();  // still no lock: still not ours, and nothing new is said
    runFrames(*s, 2);
    EXPECT_EQ(messages_.size(), 1u);
    EXPECT_EQ(Peek(file_).row("PointCount"), "int:integer:700");

    // Locks work again: the next scene takes over from what is saved.
    flockError = 0;
    s->sceneChanging();
    EXPECT_TRUE(s->persistent());
    EXPECT_EQ(s->notice(), "");
    EXPECT_EQ(s->getInt("PointCount"), 700);
    s->setInt("PointCount", 710);
    runFrames(*s, 1);
    EXPECT_EQ(Peek(file_).row("PointCount"), "int:integer:710");
}

// A copy that starts while another owns the folder shows the saved progress and
// saves nothing; once the owner has quit it takes over at the next scene, from
// what the owner saved, and what it changed before stays unsaved, as it said.
TEST_F(StoreTest, ASecondCopyTakesOverAtTheNextSceneOnceTheOwnerHasQuit) {
    auto owner = openStore();
    owner->setInt("PointCount", 1000);
    owner->commit();

    auto second = openStore();
    EXPECT_FALSE(opened_);
    EXPECT_EQ(second->getInt("PointCount"), 1000);
    EXPECT_THAT(second->notice(), HasSubstr("saving resumes on the next screen after it quits"));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0], HasSubstr("once that copy has quit"));
    EXPECT_THAT(messages_[0], HasSubstr("next scene"));
    second->setInt("PointCount", 1510);
    second->setInt("Fill3", 1);
    runFrames(*second, kRetryFrames);
    second->sceneChanging();  // the owner still plays: nothing changes
    runFrames(*second, 1);
    EXPECT_FALSE(second->persistent());
    EXPECT_EQ(second->getInt("PointCount"), 1510);
    EXPECT_EQ(messages_.size(), 1u);

    owner->setInt("PointCount", 1020);
    owner.reset();
    runFrames(*second, kRetryFrames);
    EXPECT_FALSE(second->persistent());  // not in the middle of a scene
    second->sceneChanging();
    EXPECT_TRUE(second->persistent());
    EXPECT_EQ(second->notice(), "");
    EXPECT_EQ(second->getInt("PointCount"), 1020);
    EXPECT_EQ(second->getInt("Fill3"), 0);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_THAT(messages_[1], HasSubstr("has quit"));
    second->setInt("PointCount", 1030);
    runFrames(*second, 1);
    Peek peek(file_);
    EXPECT_EQ(peek.row("PointCount"), "int:integer:1030");
    EXPECT_EQ(peek.row("Fill3"), "");
}

// Sync tools and backup restores replace the file with a copy (cp f x; mv x f),
// clean-ups delete it or its folder: the game notices at its next commit, opens
// what is there now, and saves into it what this session changed.
TEST_F(StoreTest, AFileReplacedOrRemovedUnderTheGameIsOpenedAgainWithNothingLost) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& file)> act;
    };
    const Case cases[] = {
        {"copied over",
         [](const fs::path& file) {
             fs::copy_file(file, file.string() + ".sync");
             fs::rename(file.string() + ".sync", file);
         }},
        // A backup from before this session's purchases put back: what the session
        // changed is saved into it again.
        {"an older copy restored", [](const fs::path& file) { fs::rename(file.string() + ".backup", file); }},
        {"removed", [](const fs::path& file) { fs::remove(file); }},
        {"folder removed", [](const fs::path& file) { fs::remove_all(file.parent_path()); }},
        {"folder replaced by a copy",
         [](const fs::path& file) {
             const fs::path folder = file.parent_path(), copy = folder.string() + ".copy";
             fs::copy(folder, copy, fs::copy_options::recursive);
             fs::remove_all(folder);
             fs::rename(copy, folder);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / c.name / "progress.db";
        messages_.clear();
        {
            // An earlier session, and a backup of what it saved.
            auto earlier = openStore(file);
            ASSERT_TRUE(opened_);
            earlier->setInt("PointCount", 1);
            for (int k = 1; k <= 7; ++k) earlier->setInt("Fill" + std::to_string(k), 0);
        }
        fs::copy_file(file, file.string() + ".backup");
        {
            auto s = openStore(file);
            ASSERT_TRUE(opened_);
            for (int k = 1; k <= 7; ++k) s->setInt("Fill" + std::to_string(k), 1);
            s->setInt("PointCount", 1510);
            s->commit();
            // Twenty minutes of play around it: more commits than the log holds
            // between checkpoints, before and after.
            int points = 1510;
            for (int save = 1; save <= 1500; ++save) {
                if (save == 300) c.act(file);
                s->setFloat("TimerCount", static_cast<float>(save));
                if (save % 100 == 0) s->setInt("PointCount", points += 10);
                s->commit();
            }
            EXPECT_TRUE(s->persistent());
        }
        EXPECT_EQ(countContaining(messages_, "replaced or removed"), 1);
        EXPECT_EQ(messages_.size(), 1u);
        EXPECT_EQ(Peek(file).text("PRAGMA integrity_check"), "ok");
        auto s = openStore(file);
        EXPECT_TRUE(opened_);
        EXPECT_EQ(s->getInt("PointCount"), 1660);
        EXPECT_EQ(s->getFloat("TimerCount"), 1500.0f);
        for (int k = 1; k <= 7; ++k) EXPECT_EQ(s->getInt("Fill" + std::to_string(k)), 1) << k;
        EXPECT_FALSE(fs::exists(file.string() + ".broken"));
        EXPECT_EQ(messages_.size(), 1u);
    }
}

// A small disk: the log stays small however long the game plays, and a commit
// that finds the disk full folds the log into the file and tries again.
TEST_F(StoreTest, ANearlyFullDiskSavesAWholeSession) {
    for (const long long freeBytes : {600LL << 10, 48LL << 10}) {
        SCOPED_TRACE(std::to_string(freeBytes) + " bytes free");
        const fs::path file = dir_ / std::to_string(freeBytes) / "progress.db";
        messages_.clear();
        FaultVfs::freeBytes = freeBytes;
        std::uintmax_t largestLog = 0;
        {
            auto s = openStore(file, FaultVfs::kName);
            ASSERT_TRUE(opened_);
            int points = 0;
            for (int save = 1; save <= 2000; ++save) {
                s->setFloat("TimerCount", static_cast<float>(save) * 0.5f);
                if (save % 20 == 0) s->setInt("PointCount", points += 10);
                s->commit();
                std::error_code ec;
                largestLog = std::max(largestLog, fs::file_size(file.string() + "-wal", ec));
            }
            EXPECT_TRUE(s->persistent());
            // A scene change folds the log into the file, out of the way of play.
            s->setFloat("TimerCount", 1000.0f);
            s->sceneChanging();
            runFrames(*s, 1);
            EXPECT_EQ(fs::file_size(file.string() + "-wal"), 0u);
        }
        EXPECT_LE(largestLog, static_cast<std::uintmax_t>(Store::kLogBytes + 16 * 1024));
        EXPECT_TRUE(messages_.empty()) << messages_.front();
        FaultVfs::freeBytes = -1;
        Peek peek(file);
        EXPECT_EQ(peek.row("PointCount"), "int:integer:1000");
        EXPECT_EQ(peek.row("TimerCount"), "float:real:1000.0");
    }
}

// The page number of the first child of an interior b-tree page (its left-most
// pointer), read from the file's bytes.
std::uint32_t firstChild(const std::string& bytes, std::uint32_t page, std::uint32_t pageSize) {
    const std::size_t at = static_cast<std::size_t>(page - 1) * pageSize + (page == 1 ? 100 : 0);
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes.at(i)); };
    const std::size_t cell = (static_cast<std::size_t>(page - 1) * pageSize) + (byte(at + 12) << 8 | byte(at + 13));
    return static_cast<std::uint32_t>(byte(cell) << 24 | byte(cell + 1) << 16 | byte(cell + 2) << 8 | byte(cell + 3));
}

// A file SQLite calls damaged: every row it can still read is saved into a fresh
// store before the damaged one is moved aside, byte for byte as it was.
TEST_F(StoreTest, ADamagedFileIsSalvagedRowByRowBeforeItIsMovedAside) {
    struct Case {
        const char* name;
        const char* tree;  // the b-tree whose first leaf is overwritten
        bool rowsLost;
        bool fullDisk;  // no room for the fresh store at first: the damaged file stays put
    };
    const Case cases[] = {
        {"its index damaged", "sqlite_autoindex_prefs_1", false, false},
        {"a page of its table damaged", "prefs", true, false},
        {"its index damaged, on a full disk", "sqlite_autoindex_prefs_1", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / c.name / "progress.db";
        {
            auto s = openStore(file);
            for (int k = 0; k < 300; ++k) s->setInt("Key" + std::to_string(k), k);
            s->commit();
            s->setInt("PointCount", 1510);
            s->setInt("Fill2", 1);
        }
        std::uint32_t pageSize = 0, root = 0;
        {
            Peek peek(file);
            pageSize = static_cast<std::uint32_t>(std::stoul(peek.text("PRAGMA page_size")));
            root = static_cast<std::uint32_t>(
                std::stoul(peek.text("SELECT rootpage FROM sqlite_master WHERE name = ?1", c.tree)));
        }
        std::string bytes = readBytes(file);
        const std::uint32_t leaf = firstChild(bytes, root, pageSize);
        ASSERT_GT(leaf, 1u);
        bytes.replace(static_cast<std::size_t>(leaf - 1) * pageSize, pageSize, std::string(pageSize, '\x5a'));
        test::writeBytes(file, bytes);
        messages_.clear();

        if (c.fullDisk) FaultVfs::writeBudget = 0;
        auto s = openStore(file, FaultVfs::kName);
        EXPECT_NE(opened_, c.fullDisk);
        if (c.fullDisk) {
            // What could be read shows, so the game stores it again rather than zeros.
            EXPECT_EQ(s->getInt("PointCount"), 1510);
            EXPECT_EQ(readBytes(file), bytes);
            EXPECT_FALSE(fs::exists(file.string() + ".broken"));
            s->setInt("PointCount", 1520);
            FaultVfs::writeBudget = -1;
            runFrames(*s, kRetryFrames);
            EXPECT_TRUE(s->persistent());
        }
        ASSERT_EQ(countContaining(messages_, "rows that could still be read"), 1);
        EXPECT_EQ(countContaining(messages_, file.string() + ".broken "), 1);
        EXPECT_EQ(readBytes(file.string() + ".broken"), bytes);
        EXPECT_EQ(s->getInt("PointCount"), c.fullDisk ? 1520 : 1510);
        EXPECT_EQ(s->getInt("Fill2"), 1);
        int kept = 0;  // Key0 holds 0, which a lost key reads too
        for (int k = 1; k < 300; ++k) kept += s->getInt("Key" + std::to_string(k)) == k;
        if (c.rowsLost) {
            EXPECT_GT(kept, 200);
            EXPECT_LT(kept, 299);
        } else {
            EXPECT_EQ(kept, 299);
        }
        s.reset();
        EXPECT_EQ(Peek(file).text("PRAGMA integrity_check"), "ok");
        const std::size_t said = messages_.size();
        EXPECT_EQ(openStore(file)->getInt("PointCount"), c.fullDisk ? 1520 : 1510);
        EXPECT_EQ(messages_.size(), said);
    }
}

// Start-up never waits on a FIFO, a socket or a folder where the store or its
// log belongs: it is moved aside like any file that is not a store.
TEST_F(StoreTest, ASpecialFileWhereTheStoreBelongsNeverStallsTheStart) {
    struct Case {
        const char* name;
        const char* where;  // "" the store itself, or a companion's suffix
        std::function<int(const fs::path&)> make;
    };
    const Case cases[] = {
        {"store is a FIFO", "", [](const fs::path& p) { return mkfifo(p.c_str(), 0644); }},
        {"log is a FIFO", "-wal", [](const fs::path& p) { return mkfifo(p.c_str(), 0644); }},
        {"store is a folder", "", [](const fs::path& p) { return fs::create_directory(p) ? 0 : -1; }},
        {"store is a socket", "",
         [](const fs::path& p) {
             const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
             sockaddr_un addr{};
             addr.sun_family = AF_UNIX;
             std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
             const int rc = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
             close(fd);
             return rc;
         }},
    };
    // A start that waits forever ends the test here instead of the suite later.
    alarm(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir_ / std::to_string(&c - cases) / "progress.db";
        const bool saved = *c.where != '\0';
        if (saved) {
            auto seed = openStore(file);
            seed->setInt("PointCount", 40);
        }
        fs::create_directories(file.parent_path());
        ASSERT_EQ(c.make(file.string() + c.where), 0) << std::strerror(errno);
        messages_.clear();
        {
            auto s = openStore(file);
            EXPECT_TRUE(opened_);
            EXPECT_EQ(s->getInt("PointCount"), saved ? 40 : 0);
            s->setInt("PointCount", 50);
        }
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_THAT(messages_[0], HasSubstr(".broken"));
        EXPECT_EQ(Peek(file).row("PointCount"), "int:integer:50");
    }
    alarm(0);
}

}  // namespace
}  // namespace lap
