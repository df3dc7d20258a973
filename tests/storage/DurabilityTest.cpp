#include "StoreTestUtil.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <cstdint>
#include <random>
#include <thread>

namespace tv {
namespace {

// Runs `body` in a child process and gives back the number it reported; a child that dies or
// reports nothing fails the test.
int reportFromChild(const std::function<int()>& body) {
    int report[2];
    if (pipe(report) != 0) {
        ADD_FAILURE() << "no pipe";
        return -1;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(report[0]);
        const int got = body();
        if (write(report[1], &got, sizeof got) != sizeof got) _exit(6);
        _exit(0);
    }
    close(report[1]);
    int got = -1;
    if (pid > 0) EXPECT_EQ(read(report[0], &got, sizeof got), ssize_t(sizeof got));
    close(report[0]);
    if (pid < 0) {
        ADD_FAILURE() << "no fork";
        return -1;
    }
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return got;
}

// From here on no file of this process may grow: the way a full disk looks to a writer.
bool forbidFileGrowth() {
    rlimit limit{0, 0};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = 1;
    return setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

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
    // Every other run dies within its first few milliseconds after the fork, typically while
    // opening or creating the file; the others die at a random point of the write loop.
    std::uniform_int_distribution<int> earlyUs(0, 3000), lateUs(0, 20000);

    auto model = KeyValueStore::openInMemory();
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
        std::int32_t next = 0, got = 0;
        auto takeReport = [&] {
            if (read(fds[0], &got, sizeof got) != sizeof got) return false;
            EXPECT_EQ(got, next) << "reports out of order";
            applyStep(*model, run, next++);
            return true;
        };
        const bool early = run % 2 == 1;
        if (!early) {
            // Wait for the first completed write, so a busy machine cannot turn this into an early kill.
            pollfd pfd{fds[0], POLLIN, 0};
            if (poll(&pfd, 1, 10000) != 1 || !takeReport()) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
                close(fds[0]);
                FAIL() << "child wrote nothing within 10 s";
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(early ? earlyUs(rng) : lateUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited on its own with " << WEXITSTATUS(status);

        // Whatever the child reported before dying is still in the pipe.
        while (takeReport()) {
        }
        close(fds[0]);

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
}

// Many copies of the game starting at once on a fresh data folder all open the same store, none
// renames anything aside, and every copy's write is there afterwards.
TEST(Durability, ManyFirstStartsAtOnceAllOpenTheOneStore) {
    test::TempDir dir;
    const std::string data = dir.file("fresh");
    constexpr int kCopies = 12;
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> kids;
    for (int i = 0; i < kCopies; ++i) {
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(go[1]);
            char c;
            if (read(go[0], &c, 1) != 0) _exit(4);  // all start when the parent closes the pipe
            std::string error;
            auto s = KeyValueStore::open(data, &error);
            if (!s) _exit(2);
            _exit(s->setInt("Copy" + std::to_string(i), i) ? 0 : 3);
        }
        kids.push_back(pid);
    }
    close(go[0]);
    close(go[1]);
    for (pid_t pid : kids) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    for (const auto& e : std::filesystem::directory_iterator(data))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    auto s = KeyValueStore::open(data);
    ASSERT_TRUE(s);
    for (int i = 0; i < kCopies; ++i) EXPECT_EQ(s->getInt("Copy" + std::to_string(i)), i);
}

// Under a file-size limit the store's writes fail instead of the kernel killing the game; the
// store says progress cannot be saved and reports only what it really holds.
TEST(Durability, AFileSizeLimitIsAFailedWriteNotADeath) {
    test::TempDir dir;
    {
        auto s = KeyValueStore::open(dir.path());
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->setInt("Coins", 777));
    }
    const int ok = reportFromChild([&] {
        auto s = KeyValueStore::open(dir.path());
        if (!s) return -2;
        if (!forbidFileGrowth()) return -5;
        int failedAt = -1;
        for (int i = 0; i < 200 && failedAt < 0; ++i)
            if (!s->setInt("Key" + std::to_string(i) + std::string(200, 'x'), i)) failedAt = i;
        double coins = 0;
        return int(failedAt >= 0 && s->savingFailed() && s->storedNumber("Coins", coins) && coins == 777 &&
                   s->dump().size() == size_t(1 + failedAt));
    });
    EXPECT_EQ(ok, 1);
    auto s = KeyValueStore::open(dir.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getInt("Coins"), 777);
}

// A start with no room left to write (a full disk; here a file-size limit): the store opens with
// what the file holds, saves nothing, and leaves the file as it was. It used to refuse to open, and
// the game would not start.
TEST(Durability, AStartWithNoRoomToWriteReadsTheProgressAndSavesNothing) {
    test::TempDir dir;
    {
        auto s = KeyValueStore::open(dir.path());
        ASSERT_TRUE(s);
        ASSERT_TRUE(s->setInt("Coins", 777));
        ASSERT_TRUE(s->setFloat("BestTime2", 16.5f));
    }
    const std::string file = dir.file(KeyValueStore::kFileName);
    const std::string before = test::readBytes(file);
    const int got = reportFromChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        if (!forbidFileGrowth()) return -5;
        // Bit by bit, so the parent can say which part failed.
        int bits = 0;
        std::string error;
        auto s = KeyValueStore::open(dir.path(), &error);
        if (s) {
            bits |= 1;
            if (s->getInt("Coins") == 777 && s->getFloat("BestTime2") == 16.5f) bits |= 2;
            if (s->savingFailed()) bits |= 4;
            double coins = 0;
            if (!s->setInt("Coins", 5) && s->storedNumber("Coins", coins) && coins == 777) bits |= 8;
        }
        return bits;
    });
    ASSERT_GE(got, 0) << "the child could not set its limit";
    EXPECT_TRUE(got & 1) << "the store did not open";
    EXPECT_TRUE(got & 2) << "the kept progress was not read";
    EXPECT_TRUE(got & 4) << "the store did not say progress cannot be saved";
    EXPECT_TRUE(got & 8) << "a write under the limit reported success or changed what is stored";
    EXPECT_EQ(test::readBytes(file), before);
    auto s = KeyValueStore::open(dir.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getInt("Coins"), 777);
    EXPECT_FALSE(s->savingFailed());
}

}  // namespace
}  // namespace tv
