#include "fileio/thread_object.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace picon {
namespace {

std::atomic<int> made{0};
std::atomic<int> destroyed{0};

struct Counted {
    Counted() { ++made; }
    ~Counted() { ++destroyed; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;
    int uses = 0;
};

// Each thread gets its own object, the same one at every call, destroyed when the thread ends
// (the export's workers keep their decoders so, thousands of pictures long).
TEST(ThreadObject, OnePerThreadKeptUntilTheThreadEnds) {
    made = 0;
    destroyed = 0;
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([] {
            Counted& first = ThreadObject<Counted>();
            for (int n = 0; n < 1000; ++n) ++ThreadObject<Counted>().uses;
            EXPECT_EQ(&ThreadObject<Counted>(), &first);
            EXPECT_EQ(first.uses, 1000);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(made.load(), kThreads);
    EXPECT_EQ(destroyed.load(), kThreads);
}

}  // namespace
}  // namespace picon
