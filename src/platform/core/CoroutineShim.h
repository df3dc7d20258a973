#pragma once
// Some standard libraries still ship coroutines only under <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace tv::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tv::coro
#else
#include <experimental/coroutine>
namespace tv::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tv::coro
#endif
