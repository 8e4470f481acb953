// Reading a whole file: what is read, and what is refused with one sentence
// before it can cost memory or wait forever (a FIFO in the data folder).
#include "platform/core/Files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace lap {
namespace {

namespace fs = std::filesystem;

TEST(ReadWholeFile, ReadsAFileAndRefusesWhatIsNoFileOrTooLarge) {
    const fs::path dir = fs::temp_directory_path() / ("lapline-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "small.txt") << "hello";
    std::ofstream(dir / "large.txt") << std::string(2u << 20, 'x');
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0644), 0);
    const struct {
        const char* name;
        const char* error;  // "" when it is read
    } cases[] = {
        {"small.txt", ""},
        {"large.txt", "is larger than 1 MB"},
        {"missing.txt", "cannot read"},
        {"fifo", "is not a regular file"},
        {"folder", "is not a regular file"},
    };
    alarm(30);  // a FIFO opened would wait for a writer that never comes
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text, error;
        const bool read = readWholeFile(dir / c.name, 1u << 20, text, error);
        EXPECT_EQ(read, *c.error == '\0');
        if (read)
            EXPECT_EQ(text, "hello");
        else
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    alarm(0);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lap
