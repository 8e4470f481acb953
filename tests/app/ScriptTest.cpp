// Reading headless scripts: good lines in time order, every bad line named.
#include "app/Script.h"
#include "app/ScriptPlayer.h"

#include <gtest/gtest.h>

namespace lap {
namespace {

// Feeds script text to parseScript and checks the commands, line numbers and error text that come
// back. A parse gives either commands or an error, so the malformed cases expect an empty command
// list beside the message. The last test moves parsed commands into a ScriptPlayer, adds it to an
// Engine and samples the held keys as frames go by.
TEST(Script, ReadsEveryCommandInTimeOrder) {
    auto p = parseScript(
        "# a comment line\n"
        "2 hold Up 3.5\n"
        "0.5 press PlayButton   # trailing comment\n"
        "\n"
        "1 key Escape\r\n"
        "3 autodrive on\n"
        "60 quit\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.commands.size(), 5u);
    EXPECT_EQ(p.commands[0].kind, ScriptCommand::Kind::Press);
    EXPECT_EQ(p.commands[0].object, "PlayButton");
    // The Escape line ends in \r\n, so this fails if the carriage return is kept as part of the
    // key name.
    EXPECT_EQ(p.commands[1].key, Key::Escape);
    EXPECT_EQ(p.commands[2].kind, ScriptCommand::Kind::Hold);
    EXPECT_DOUBLE_EQ(p.commands[2].seconds, 3.5);
    EXPECT_EQ(p.commands[2].line, 2);
    EXPECT_TRUE(p.commands[3].on);
    EXPECT_EQ(p.commands[4].kind, ScriptCommand::Kind::Quit);
}

TEST(Script, EveryMalformedLineIsNamed) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"soon press A", "script line 1: \"soon\" is not a time in seconds"},
        {"1 press A\n-2 quit", "script line 2: \"-2\" is not a time"},
        {"1 jump", "script line 1: unknown command \"jump\""},
        {"1 press", "write \"<t> press <ObjectName>\""},
        {"1 key Hyper", "unknown key \"Hyper\""},
        {"1 hold Up", "write \"<t> hold <Key> <seconds>\""},
        {"1 hold Up -1", "is not a positive number of seconds"},
        {"1 autodrive maybe", "write \"<t> autodrive on\" or \"off\""},
        {"1 quit now", "\"quit\" takes nothing after it"},
        {"nan quit", "is not a time"},
        {"1e400 quit", "is not a time"},
        {"5", "a command must follow the time"},
    };
    for (const Case& c : cases) {
        auto p = parseScript(c.text);
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.text << " gave: " << p.error;
        // Good lines before the bad one are dropped too: "1 press A" in the second case leaves no
        // command.
        EXPECT_TRUE(p.commands.empty());
    }
}

TEST(Script, AByteOrderMarkBeforeTheFirstLineIsSkipped) {
    auto p = parseScript(
        "\xEF\xBB\xBF"
        "0.5 press PlayButton\n1 quit\n");
    ASSERT_EQ(p.error, "");
    ASSERT_EQ(p.commands.size(), 2u);
    EXPECT_EQ(p.commands[0].object, "PlayButton");
}

// Overlapping holds of one key add up: the key stays down until the last ends.
TEST(ScriptPlayer, OverlappingHoldsOfOneKeyEndWithTheLast) {
    // Up is held from 0 to 2 and from 0.5 to 1, and tapped at 1.5; neither shorter press may
    // release the long hold.
    auto p = parseScript("0 hold Up 2\n0.5 hold Up 0.5\n1.5 key Up\n0 hold Left 0.25\n");
    ASSERT_EQ(p.error, "");
    Engine engine;
    ScriptPlayer player(std::move(p.commands));
    engine.addSystem(&player);
    struct Seen {
        double at;
        bool up, left;
    };
    const Seen expected[] = {{0.1, true, true},  {0.3, true, false}, {1.1, true, false},
                             {1.6, true, false}, {1.9, true, false}, {2.1, false, false}};
    double t = 0;
    for (const Seen& e : expected) {
        // Added steps of 0.05 can fall just short of a sample time by rounding; the slack prevents
        // an extra frame then.
        while (t + 1e-9 < e.at) {
            engine.frame(0.05f);
            t += 0.05;
        }
        EXPECT_EQ(engine.input().keyHeld(Key::Up), e.up) << "at " << e.at;
        EXPECT_EQ(engine.input().keyHeld(Key::Left), e.left) << "at " << e.at;
    }
    EXPECT_TRUE(player.finished());
}

}  // namespace
}  // namespace lap
