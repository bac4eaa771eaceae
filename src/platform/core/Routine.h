#pragma once
#if __has_include(<coroutine>)
#include <coroutine>
namespace platform::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace platform::co
#else
// The browser build's C++ library (libc++ 13) still has coroutines under their experimental names.
#include <experimental/coroutine>
namespace platform::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace platform::co
#endif
#include <exception>
#include <functional>
#include <utility>

namespace platform {

/// A step-wise routine: a C++20 coroutine that waits with `co_await`.
///   Routine Blink() { for (;;) { Toggle(); co_await WaitForSeconds(0.5f); } }
///   StartRoutine(Blink());
class Routine {
public:
    enum class WaitKind { NextFrame, ScaledSeconds, RealSeconds, Until };

    struct promise_type {
        WaitKind wait = WaitKind::NextFrame;
        double remaining = 0;  // seconds still to wait (scaled or real)
        std::function<bool()> until;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(co::coroutine_handle<promise_type>::from_promise(*this)); }
        co::suspend_always initial_suspend() noexcept { return {}; }
        co::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = co::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// For the engine: takes ownership of the coroutine frame.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    Routine::WaitKind kind;
    double seconds;
    std::function<bool()> until;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) {
        h.promise().wait = kind;
        h.promise().remaining = seconds;
        h.promise().until = std::move(until);
    }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Waits `seconds` of scaled game time (stands still while the game speed is 0).
inline detail::WaitAwaiter WaitForSeconds(float seconds) { return {Routine::WaitKind::ScaledSeconds, seconds, {}}; }
/// Waits `seconds` of real time, whatever the game speed.
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {Routine::WaitKind::RealSeconds, seconds, {}};
}
/// Resumes in the next frame.
inline detail::WaitAwaiter NextFrame() { return {Routine::WaitKind::NextFrame, 0, {}}; }
/// Resumes in the first frame in which `condition` is true.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return {Routine::WaitKind::Until, 0, std::move(condition)};
}

}  // namespace platform
