#pragma once
// Every benchmark binary links CountingAllocator.cpp, which replaces the global operator new so a
// figure like "allocations per frame" is exact.
#include <cstdio>

namespace tv::bench {
// Every operator new since the start, on every thread.
long allocationCount();
// The ones made on the thread that called markMainThread() (none before it is called).
long mainThreadAllocationCount();
void markMainThread();

// While tracing is on, each allocation's call stack is kept (up to a fixed number of them, in
// memory taken at start-up, so tracing allocates nothing itself).
void traceAllocations(bool on);
// Prints the kept stacks, alike ones merged and the most frequent first, with the thread that
// made them and its name; the frames are named by addr2line when it is installed. Returns how
// many allocations were traced.
long printAllocationTraces(std::FILE* out, int maxFrames = 64);
void clearAllocationTraces();
}  // namespace tv::bench
