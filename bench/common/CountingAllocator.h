#pragma once
// Every benchmark binary links CountingAllocator.cpp, which replaces the global operator new so a
// figure like "allocations per frame" is exact.
namespace tv::bench {
long allocationCount();
}  // namespace tv::bench
