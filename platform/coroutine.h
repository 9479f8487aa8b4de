// The coroutine support the timed sequences use, from <coroutine> where the standard library has
// it and from the older experimental header where it does not (the browser build's library).
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace gw::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace gw::coro
#else
#include <experimental/coroutine>
namespace gw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace gw::coro
#endif
