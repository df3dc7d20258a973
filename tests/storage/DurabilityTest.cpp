#include "StoreTestUtil.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

namespace tv {
namespace {

// Step `i` of run `run`: exactly one store call, decided by (run, i) alone, so the parent can
// replay the steps the child reported on an in-memory model. Keys are reused so steps overwrite,
// switch type and delete, not only insert.
void applyStep(KeyValueStore& s, int run, int i) {
    if (run == 4 && i == 25) {
        s.deleteAll();
        return;
    }
    const std::string key = "k" + std::to_string(run) + "_" + std::to_string(i % 37);
    switch (i % 10) {
        case 6:
        case 7: s.setFloat(key, float(i) * 0.25f); break;
        case 8: s.deleteKey("k" + std::to_string(run) + "_" + std::to_string((i + 5) % 37)); break;
        case 9: s.setInt("Coins", run * 100000 + i); break;
        default: s.setInt(key, i * 7 - 3); break;
    }
}

// The child writes until killed, reporting each step number once the call has returned.
[[noreturn]] void childWriter(const std::string& dir, int run, int reportFd) {
    auto store = KeyValueStore::open(dir);
    if (!store) _exit(2);
    for (std::int32_t i = 0; i < 1000000; ++i) {
        applyStep(*store, run, i);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(3);
    }
    _exit(0);
}

TEST(Durability, EveryReturnedWriteSurvivesSigkill) {
    test::TempDir dir;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Every other run dies within its first few milliseconds, while opening or creating the file;
    // the others get well into the write loop.
    std::uniform_int_distribution<int> earlyUs(0, 3000), lateUs(0, 25000);

    auto model = KeyValueStore::openInMemory();
    int runsWithWrites = 0;
    for (int run = 0; run < 16; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            childWriter(dir.path(), run, fds[1]);
        }
        close(fds[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(run % 2 ? earlyUs(rng) : lateUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited on its own with " << WEXITSTATUS(status);

        // Whatever the child reported before dying is still in the pipe.
        std::int32_t next = 0, got = 0;
        while (read(fds[0], &got, sizeof got) == sizeof got) {
            ASSERT_EQ(got, next) << "reports out of order";
            applyStep(*model, run, next++);
        }
        close(fds[0]);
        if (next > 0) ++runsWithWrites;

        LogCapture log;
        std::string error;
        auto store = KeyValueStore::open(dir.path(), &error);
        ASSERT_TRUE(store) << error;
        EXPECT_EQ(log.lines(), 0) << "store damaged by the kill: " << log.text();
        // The step in flight when the kill came may or may not have landed; nothing else may differ.
        if (store->dump() != model->dump()) {
            applyStep(*model, run, next);
            ASSERT_EQ(store->dump(), model->dump()) << "after " << next << " reported steps";
        }
    }
    // The random delays must have let most children get some writes done, or this tested little.
    EXPECT_GE(runsWithWrites, 5);
}

}  // namespace
}  // namespace tv
