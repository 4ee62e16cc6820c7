#pragma once

// moc cannot parse the standard library's concepts.
#ifndef Q_MOC_RUN
#include <coroutine>
#endif
#include <exception>
#include <optional>
#include <utility>

// A step of a meditation that may wait: a coroutine that starts when it is awaited and,
// when it ends, goes back to the step that awaited it. A wait suspends the whole
// chain and returns to the event loop; the host resumes the innermost step when the wait is
// over. A host on a virtual clock never suspends, so the same chain runs to its end at once.
template <typename T = void>
class [[nodiscard]] PlayerTask;

namespace PlayerTaskDetail {

struct PromiseBase
{
    std::coroutine_handle<> continuation;
    std::exception_ptr failure;
    // True while the awaiting step is still inside its await_suspend: a step that ends there
    // hands back to it by returning, so thousands of steps that never wait (a virtual clock)
    // never pile up on the stack.
    bool startedInline = false;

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

    std::suspend_always initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() { failure = std::current_exception(); }
    void RethrowFailure() const
    {
        if (failure)
            std::rethrow_exception(failure);
    }
};

template <typename T>
struct Promise : PromiseBase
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

template <>
struct Promise<void> : PromiseBase
{
    PlayerTask<void> get_return_object();
    void return_void() const noexcept {}
    void Take() const { RethrowFailure(); }
};

} // namespace PlayerTaskDetail

template <typename T>
class [[nodiscard]] PlayerTask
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

private:
    void Destroy()
    {
        if (m_handle)
            m_handle.destroy();
        m_handle = {};
    }

    Handle m_handle;
};

namespace PlayerTaskDetail {

template <typename T>
PlayerTask<T> Promise<T>::get_return_object()
{
    return PlayerTask<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline PlayerTask<void> Promise<void>::get_return_object()
{
    return PlayerTask<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

} // namespace PlayerTaskDetail
