#pragma once
// One object of a kind for each thread, made on its first use and destroyed when its thread
// ends: what a function-local thread_local says. On Windows MinGW's thread_local destructors
// run after the memory of the thread's variables has been given back, so a decoder kept per
// thread would be destroyed from freed memory; there the object lives in fiber-local storage,
// whose end-of-thread callback runs while everything is still whole.

#include <memory>

namespace picon {

#ifdef _WIN32

namespace detail {

struct ThreadObjectBase {
    virtual ~ThreadObjectBase() = default;
};

template <class T>
struct ThreadObjectHolder final : ThreadObjectBase {
    T object;
};

// A slot of fiber-local storage whose values are deleted when their thread ends.
unsigned long NewThreadSlot();
ThreadObjectBase* ThreadSlotValue(unsigned long slot);
void SetThreadSlotValue(unsigned long slot, ThreadObjectBase* value);

}  // namespace detail

template <class T>
T& ThreadObject() {
    static const unsigned long slot = detail::NewThreadSlot();
    auto* holder = static_cast<detail::ThreadObjectHolder<T>*>(detail::ThreadSlotValue(slot));
    if (holder == nullptr) {
        auto made = std::make_unique<detail::ThreadObjectHolder<T>>();
        detail::SetThreadSlotValue(slot, made.get());
        holder = made.release();
    }
    return holder->object;
}

#else

template <class T>
T& ThreadObject() {
    thread_local T object;
    return object;
}

#endif

}  // namespace picon
