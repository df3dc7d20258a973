/*
 * Replaces the global operator new and delete with malloc-backed versions that count each request
 * and, while tracing is on, copy its call stack into a fixed table. The counters and the table are
 * shared by all threads; a thread claims a table slot through an atomic counter, so recording
 * takes no lock. A report is made afterwards: equal stacks are merged, their addresses named
 * through addr2line and the groups printed by count. The usual order is to switch tracing on, run
 * the work, switch it off, print, then clear, since printing leaves the table as it was.
 */
#include "CountingAllocator.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

namespace {
std::atomic<long> g_allocations{0};
std::atomic<long> g_mainAllocations{0};
std::atomic<bool> g_haveMain{false};
// Means something only once g_haveMain is true: pthread_t has no portable "no thread" value to
// test for.
pthread_t g_main{};

constexpr int kDepth = 64;
constexpr int kMaxTraces = 8192;
struct Trace {
    void* frames[kDepth];
    int depth;
    bool main;
    std::size_t size;
    char thread[16];
};
// Static storage, about 4.3 MiB on a 64-bit build (8192 entries of 544 bytes), so recording needs
// no heap.
Trace g_traces[kMaxTraces];
std::atomic<bool> g_tracing{false};
// Keeps rising after the table is full: with 10000 recorded requests it reads 10000 while 8192
// stacks are held.
std::atomic<long> g_traced{0};
// Per thread, so one thread that is busy recording does not stop another from recording.
thread_local bool t_inTrace = false;

// If the calls below allocate, operator new comes back here on the same thread; the flag makes
// that inner call return at once instead of recursing. Such an inner request is still counted,
// because counted() adds to the totals before it calls this.
void record(std::size_t n, bool main) {
    if (t_inTrace) return;
    t_inTrace = true;
    const long i = g_traced.fetch_add(1, std::memory_order_relaxed);
    if (i < kMaxTraces) {
        Trace& t = g_traces[i];
        t.depth = backtrace(t.frames, kDepth);
        t.main = main;
        t.size = n;
        // Slots are reused after a clear, so the old name is cut off first. Linux thread names
        // have at most 15 characters plus the terminator, which fits the array.
        t.thread[0] = 0;
        pthread_getname_np(pthread_self(), t.thread, sizeof t.thread);
    }
    t_inTrace = false;
}
}  // namespace

namespace {
// Shared by all forms of new. Returns null when memory runs out and leaves it to the caller to
// throw or pass the null on. A request is counted before it is attempted, so a failed one counts
// too. The forms without an alignment pass 0 and so take the malloc path.
void* counted(std::size_t n, std::size_t align) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    const bool main = g_haveMain.load(std::memory_order_relaxed) && pthread_equal(pthread_self(), g_main);
    if (main) g_mainAllocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed)) record(n, main);
    // malloc(0) may return null, which orThrow() would take for a failure, while new must give a
    // non-null pointer even for zero bytes.
    if (!n) n = 1;
    if (align <= alignof(std::max_align_t)) return std::malloc(n);
    // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 100 bytes
    // at alignment 64 gives 163 / 64 * 64 = 128.
    return std::aligned_alloc(align, (n + align - 1) / align * align);
}
void* orThrow(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

// Every form of new, so nothing the program allocates goes past the count (or past the free below).
void* operator new(std::size_t n) { return orThrow(counted(n, 0)); }
void* operator new[](std::size_t n) { return orThrow(counted(n, 0)); }
// The nothrow forms skip orThrow(): they report failure as null, and an exception leaving a
// noexcept function would end the program.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return counted(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return counted(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) { return orThrow(counted(n, std::size_t(a))); }
void* operator new[](std::size_t n, std::align_val_t a) { return orThrow(counted(n, std::size_t(a))); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return counted(n, std::size_t(a)); }
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept { return counted(n, std::size_t(a)); }
// malloc and aligned_alloc memory both go back through free, so the deletes can ignore size and
// alignment. Changing the allocator in counted() means changing all of these with it.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }

// A running total that is never reset: callers read it before and after the work and subtract.
long tv::bench::allocationCount() { return g_allocations.load(std::memory_order_relaxed); }
long tv::bench::mainThreadAllocationCount() { return g_mainAllocations.load(std::memory_order_relaxed); }

// Marks the calling thread. Calling it again from another thread moves the mark, but the count
// already gathered stays.
void tv::bench::markMainThread() {
    g_main = pthread_self();
    g_haveMain.store(true);
}

void tv::bench::traceAllocations(bool on) {
    if (on) {
        // The first backtrace loads the unwinder; let that happen here, not inside operator new.
        void* warm[4];
        backtrace(warm, 4);
    }
    g_tracing.store(on);
}

// Only the index goes back to 0. Old entries remain in the table until overwritten, and the report
// reads no further than the index.
void tv::bench::clearAllocationTraces() { g_traced.store(0); }

namespace {
// Names "module+offset" frames with one addr2line per module.
std::map<void*, std::string> nameFrames(const std::vector<void*>& frames) {
    // Each address passed in gets an entry here first, module+offset or the bare address, so the
    // caller's names.at() finds it even if addr2line gives nothing.
    std::map<void*, std::string> names;
    std::map<std::string, std::vector<std::pair<void*, std::uintptr_t>>> byModule;
    for (void* f : frames) {
        Dl_info info{};
        if (dladdr(f, &info) && info.dli_fname) {
            // A return address points past its call: step back into the call for the line.
            const auto off = std::uintptr_t(f) - std::uintptr_t(info.dli_fbase) - 1;
            // A frame at base + 0x1235 is stored with offset 0x1234, while the unchanged address
            // stays the key for its name.
            byModule[info.dli_fname].push_back({f, off});
            char buf[64];
            std::snprintf(buf, sizeof buf, "+0x%zx", std::size_t(off));
            names[f] = std::string(std::strrchr(info.dli_fname, '/') ? std::strrchr(info.dli_fname, '/') + 1 : info.dli_fname) + buf;
        } else {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%p", f);
            names[f] = buf;
        }
    }
    for (auto& [module, list] : byModule) {
        // -a starts each address's lines with the address; inlined frames add function/line pairs.
        std::string cmd = "addr2line -a -C -f -i -e '" + module + "'";
        for (auto& [f, off] : list) {
            char buf[32];
            std::snprintf(buf, sizeof buf, " 0x%zx", std::size_t(off));
            cmd += buf;
        }
        // If addr2line is not installed, the shell's complaint is dropped, no lines arrive and the
        // fallback names stand.
        cmd += " 2>/dev/null";
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) continue;
        std::vector<std::string> lines;
        char line[4096];
        while (std::fgets(line, sizeof line, p)) {
            std::string s(line);
            if (!s.empty() && s.back() == '\n') s.pop_back();
            lines.push_back(s);
        }
        pclose(p);
        size_t at = 0;
        for (auto& [f, off] : list) {
            // Output blocks are matched to addresses by order alone, so a missing address line
            // ends the matching for this module rather than giving names to the wrong frames.
            if (at >= lines.size() || lines[at].rfind("0x", 0) != 0) break;
            ++at;
            std::string text;
            // Reads pairs up to the next address line. "foo()", "/src/a.cpp:10", "bar()",
            // "/src/b.cpp:20" becomes "foo() (a.cpp:10) <- in bar() (b.cpp:20)", innermost
            // function first.
            while (at + 1 < lines.size() && lines[at].rfind("0x", 0) != 0) {
                const std::string& fn = lines[at];
                const std::string& where = lines[at + 1];
                if (fn != "??") {
                    text += (text.empty() ? "" : " <- in ") + fn;
                    const auto slash = where.rfind('/');
                    if (where.rfind("??", 0) != 0) text += " (" + (slash == std::string::npos ? where : where.substr(slash + 1)) + ")";
                }
                at += 2;
            }
            if (!text.empty()) names[f] += "  " + text;
        }
    }
    return names;
}
}  // namespace

long tv::bench::printAllocationTraces(std::FILE* out, int maxFrames) {
    // The maps and vectors below use the counted new, so tracing is off while they are built and
    // goes back to its earlier state at the end. Their allocations still add to the totals.
    const bool was = g_tracing.exchange(false);
    const long traced = g_traced.load();
    const long kept = std::min<long>(traced, kMaxTraces);
    // Frame 0 is record(), frame 1 operator new: the stack starts at its caller.
    constexpr int kSkip = 2;
    struct Group {
        long count = 0;
        std::size_t bytes = 0;
        std::string thread;
        bool main = false;
        std::vector<void*> frames;
    };
    std::map<std::vector<void*>, Group> groups;
    std::vector<void*> every;
    for (long i = 0; i < kept; ++i) {
        const Trace& t = g_traces[i];
        // Both ends are clamped to the depth: 40 frames with maxFrames 10 keeps frames 2 to 11,
        // and a stack of one frame gives an empty key.
        std::vector<void*> key(t.frames + std::min(kSkip, t.depth), t.frames + std::min(t.depth, kSkip + maxFrames));
        Group& g = groups[key];
        // Thread name and main flag come from the first trace of a stack; later equal ones add
        // only to count and bytes.
        if (g.count++ == 0) {
            g.thread = t.thread;
            g.main = t.main;
            g.frames = key;
            every.insert(every.end(), key.begin(), key.end());
        }
        g.bytes += t.size;
    }
    std::sort(every.begin(), every.end());
    // unique() drops only neighbouring duplicates, hence the sort before it. Each address is then
    // looked up once.
    every.erase(std::unique(every.begin(), every.end()), every.end());
    const auto names = nameFrames(every);
    std::vector<const Group*> order;
    // Pointers to map values stay valid because the map is not changed from here on.
    for (auto& [k, g] : groups) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(), [](const Group* a, const Group* b) { return a->count > b->count; });
    std::fprintf(out, "allocations traced: %ld (%ld kept, %zu distinct stacks)\n", traced, kept, groups.size());
    for (const Group* g : order) {
        std::fprintf(out, "-- %ld x, %zu bytes, thread \"%s\"%s\n", g->count, g->bytes, g->thread.c_str(),
                     g->main ? " (main)" : "");
        for (void* f : g->frames) std::fprintf(out, "   %s\n", names.at(f).c_str());
    }
    g_tracing.store(was);
    return traced;
}
