#pragma once
// Working storage that a routine keeps from call to call, one object per
// thread. It is made on the thread's first call: thread-local objects
// themselves sit in a block that the system clears whole at every process
// and thread start, so that a program which never calls the routine would
// still pay for clearing its tables.

#include <memory>

namespace orbilab {

// The T of this thread, value-initialised on its first use.
template <class T>
T& thread_storage() {
    thread_local std::unique_ptr<T> kept;
    if (!kept) kept = std::make_unique<T>();
    return *kept;
}

}  // namespace orbilab
