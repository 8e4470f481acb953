// Progress survives the app going to the background and being killed there:
// the app-background event is injected the ways a platform delivers it (from
// the main thread, or from the system's thread while the main loop runs its
// frames or is busy in one), then the process ends without another word.
#include "../../support/GameRun.h"

#include "platform/render/BackgroundSave.h"
#include "platform/store/Store.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace lap::test {
namespace {

enum class From { MainThread, SystemWhileFramesRun, SystemWhileMainLoopIsBusy };

// In a child process: a change pending in the store, the event, then the end
// of the process with no flush. Exit code 0 when the saver said it committed.
int backgroundThenKilled(const std::filesystem::path& file, From from, Uint32 type) {
    SDL_Init(SDL_INIT_EVENTS);
    Store store;
    store.open(file);
    store.setInt("points", 123);  // saved at a later commit, not yet
    BackgroundSave saver(store);
    auto send = [type] {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    };
    if (from == From::MainThread) {
        send();
    } else {
        std::atomic<bool> sent{false};
        std::thread system([&] {
            send();
            sent = true;
        });
        if (from == From::SystemWhileMainLoopIsBusy) SDL_Delay(2 * BackgroundSave::kWaitMilliseconds);
        do {
            saver.commitIfAsked();  // the main loop's frames, each before it polls
            SDL_Delay(1);
        } while (!sent);
        saver.commitIfAsked();
        system.join();
    }
    return saver.commits() == 1 ? 0 : 3;
}

TEST(BackgroundSave, ProgressPendingWhenTheAppGoesToTheBackgroundIsOnDiskWhenItIsKilledThere) {
    struct Case {
        const char* name;
        From from;
        Uint32 type;
    };
    const Case cases[] = {
        {"from the main thread", From::MainThread, SDL_APP_WILLENTERBACKGROUND},
        {"from the system while frames run", From::SystemWhileFramesRun, SDL_APP_WILLENTERBACKGROUND},
        {"from the system while the main loop is busy", From::SystemWhileMainLoopIsBusy, SDL_APP_DIDENTERBACKGROUND},
        {"ended by the system", From::SystemWhileFramesRun, SDL_APP_TERMINATING}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lap::testing::TestDir dir("background-save");
        const auto file = dir / "progress.db";
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) _exit(backgroundThenKilled(file, c.from, c.type));  // no destructors, no flush
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "one commit for the background";
        Store again;
        ASSERT_TRUE(again.open(file));
        EXPECT_EQ(again.getInt("points"), 123);
    }
}

TEST(BackgroundSave, OtherEventsCommitNothing) {
    SDL_Init(SDL_INIT_EVENTS);
    Store store;
    BackgroundSave saver(store);
    for (Uint32 type : {Uint32(SDL_APP_WILLENTERFOREGROUND), Uint32(SDL_KEYDOWN), Uint32(SDL_APP_LOWMEMORY)}) {
        SDL_Event e{};
        e.type = type;
        SDL_PushEvent(&e);
    }
    saver.commitIfAsked();
    EXPECT_EQ(saver.commits(), 0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

}  // namespace
}  // namespace lap::test
