#pragma once

// moc cannot parse the standard library's concepts.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

// A step of a meditation that may wait: a coroutine that starts when it is awaited and,
// when it ends, goes back to the step that awaited it. A wait suspends the whole
// chain and returns to the event loop; the host resumes the innermost step when the wait is
// over. A host on a virtual clock never suspends, so the same chain runs to its end at once.
template <typename T = void> class [[nodiscard]] PlayerTask;

namespace PlayerTaskDetail {

struct PromiseBase;

// An await inside a step, watched so the step knows whether it is on the stack: a step
// suspended at a wait (or at a step that is) may be destroyed, one that runs may not.
template <typename Awaitable> struct TrackedAwait;

struct PromiseBase
{
    std::coroutine_handle<> continuation;
    std::exception_ptr failure;
    // True while the awaiting step is still inside its await_suspend: a step that ends there
    // hands back to it by returning, so thousands of steps that never wait (a virtual clock)
    // never pile up on the stack.
    bool startedInline = false;
    // Where the step stands: not yet begun, at a wait of the host, or at a step it awaits.
    bool started = false;
    bool atWait = false;
    const PromiseBase *awaitedStep = nullptr;
    std::coroutine_handle<> awaitedHandle;

    // False while this step, or a step it awaits, runs: its frame is on the stack.
    bool OffTheStack(std::coroutine_handle<> self) const
    {
        if (!started || self.done() || atWait)
            return true;
        return awaitedStep != nullptr && awaitedStep->OffTheStack(awaitedHandle);
    }

    struct InitialAwaiter
    {
        PromiseBase &promise;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept { promise.started = true; }
    };

    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) const noexcept
        {
            const PromiseBase &promise = done.promise();
            if (promise.startedInline || !promise.continuation)
                return std::noop_coroutine();
            return promise.continuation;
        }
        void await_resume() const noexcept {}
    };

    InitialAwaiter initial_suspend() noexcept { return {*this}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    template <typename Awaitable>
    TrackedAwait<Awaitable> await_transform(Awaitable &&awaitable) noexcept
    {
        return {std::forward<Awaitable>(awaitable), *this};
    }
    void unhandled_exception() { failure = std::current_exception(); }
    void RethrowFailure() const
    {
        if (failure)
            std::rethrow_exception(failure);
    }
};

template <typename T> struct Promise : PromiseBase
{
    std::optional<T> value;
    PlayerTask<T> get_return_object();
    void return_value(T result) { value = std::move(result); }
    T Take()
    {
        RethrowFailure();
        return std::move(*value);
    }
};

template <> struct Promise<void> : PromiseBase
{
    PlayerTask<void> get_return_object();
    void return_void() const noexcept {}
    void Take() const { RethrowFailure(); }
};

} // namespace PlayerTaskDetail

template <typename T> class [[nodiscard]] PlayerTask
{
public:
    using promise_type = PlayerTaskDetail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    PlayerTask() = default;
    explicit PlayerTask(Handle handle) : m_handle(handle) {}
    PlayerTask(PlayerTask &&other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    PlayerTask &operator=(PlayerTask &&other) noexcept
    {
        if (this != &other) {
            Destroy();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    PlayerTask(const PlayerTask &) = delete;
    PlayerTask &operator=(const PlayerTask &) = delete;
    ~PlayerTask() { Destroy(); }

    bool await_ready() const noexcept { return !m_handle || m_handle.done(); }
    // Runs the step here; the awaiting one is suspended only if the step really waits, and
    // then the step's end resumes it.
    bool await_suspend(std::coroutine_handle<> awaiting)
    {
        auto &promise = m_handle.promise();
        promise.continuation = awaiting;
        promise.startedInline = true;
        m_handle.resume();
        promise.startedInline = false;
        return !m_handle.done();
    }
    T await_resume() { return m_handle.promise().Take(); }

    // Runs the task from the top until its first real wait, or to its end.
    void Start() { m_handle.resume(); }
    bool Done() const { return !m_handle || m_handle.done(); }
    // The task's result once done; rethrows what it failed with.
    T Result() { return m_handle.promise().Take(); }
    // False while the task, or a step it awaits, runs.
    bool OffTheStack() const { return !m_handle || m_handle.promise().OffTheStack(m_handle); }
    const PlayerTaskDetail::PromiseBase *StepPromise() const
    {
        return m_handle ? &m_handle.promise() : nullptr;
    }
    std::coroutine_handle<> Frame() const { return m_handle; }

private:
    void Destroy()
    {
        if (m_handle && !m_handle.promise().OffTheStack(m_handle)) {
            // Destroying a frame that runs would pull the stack from under it: a checked build
            // stops here, any other keeps the frame rather than corrupt memory.
#if defined(NESVARA_SANITIZED) || !defined(NDEBUG)
            std::fputs("PlayerTask: a running step was about to be destroyed\n", stderr);
            std::abort();
#endif
            m_handle = {};
            return;
        }
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }

    Handle m_handle;
};

namespace PlayerTaskDetail {

template <typename T> struct IsPlayerTask : std::false_type
{
};
template <typename T> struct IsPlayerTask<PlayerTask<T>> : std::true_type
{
};

template <typename Awaitable> struct TrackedAwait
{
    Awaitable awaitable;
    PromiseBase &promise;

    bool await_ready() { return awaitable.await_ready(); }
    bool await_suspend(std::coroutine_handle<> self)
    {
        static_assert(std::is_same_v<decltype(awaitable.await_suspend(self)), bool>,
                      "a step awaits only what answers whether it suspended");
        if constexpr (IsPlayerTask<std::remove_cvref_t<Awaitable>>::value) {
            promise.awaitedStep = awaitable.StepPromise();
            promise.awaitedHandle = awaitable.Frame();
        } else {
            promise.atWait = true;
        }
        return awaitable.await_suspend(self);
    }
    decltype(auto) await_resume()
    {
        promise.atWait = false;
        promise.awaitedStep = nullptr;
        promise.awaitedHandle = {};
        return awaitable.await_resume();
    }
};

template <typename T> PlayerTask<T> Promise<T>::get_return_object()
{
    return PlayerTask<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline PlayerTask<void> Promise<void>::get_return_object()
{
    return PlayerTask<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

} // namespace PlayerTaskDetail
