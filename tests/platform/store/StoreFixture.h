// What the progress store tests share: a fixture with a folder of its own for
// each test, a second connection that sees what another process would find on
// disk, and plain-SQL files as some other program would write them.
#pragma once

#include "platform/store/Store.h"

#include "FaultVfs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lap::test {

namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK (type IN ('int','float')), value NOT NULL)";

inline std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeBytes(const fs::path& p, const std::string& bytes) {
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
inline void writeDatabase(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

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

    // Frames of 1/60 s, each ending with the store's end-of-frame save.
    void runFrames(Store& store, int frames) {
        for (int n = 0; n < frames; ++n) store.endFrame(now_ += 1.0 / 60.0);
    }
    // Frames enough for the store's next try at saving.
    static constexpr int kRetryFrames = static_cast<int>(Store::kRetrySeconds * 60) + 1;

    fs::path dir_;
    fs::path file_;
    double now_ = 0;
    bool opened_ = false;
    std::vector<std::string> messages_;
};

}  // namespace lap::test
