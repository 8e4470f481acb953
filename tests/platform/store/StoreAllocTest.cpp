// The game sets its progress keys every frame, mostly to the values they
// already hold: that path, and the end-of-frame commit, must not allocate.
#include "platform/store/Store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

namespace {
int allocations = 0;
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace lap {
namespace {

TEST(StoreAllocationTest, FramesAllocateNothing) {
    namespace fs = std::filesystem;
    std::string dir = (fs::temp_directory_path() / "lapline-store-alloc-XXXXXX").string();
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    {
        Store store;
        ASSERT_TRUE(store.open(fs::path(dir) / "progress.db"));
        int changes = 0;
        store.setChangeListener([&](std::string_view, std::string_view) { ++changes; });
        store.setInt("PointCount", 120);
        store.setFloat("TimerCount", 0.0f);
        store.setInt("Fill1", 1);
        store.commit();

        allocations = 0;
        int seen = 0;
        for (int frame = 0; frame < 100; ++frame) {
            store.setInt("PointCount", 120);  // unchanged
            store.setInt("Fill1", store.getInt("Fill1"));
            store.setFloat("TimerCount", static_cast<float>(frame) / 60.0f);  // changed
            seen += store.getInt("PointCount");
            store.commit();
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(seen, 100 * 120);
        EXPECT_EQ(changes, 3 + 99);  // frame 0 sets TimerCount to 0 again: no change
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace lap
