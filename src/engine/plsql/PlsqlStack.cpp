#include "engine/plsql/PlsqlStack.h"

#include <pthread.h>

namespace engine::plsql {

namespace {

// The thread's stack as the C library reports it: for the main thread, as far down as
// RLIMIT_STACK lets it grow; for other threads, the size they were created with. The guard
// area at its low end does not count.
std::uintptr_t readStackFloor()
{
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0)
        return 0;
    void *low = nullptr;
    std::size_t size = 0, guard = 0;
    const bool known = pthread_attr_getstack(&attr, &low, &size) == 0 && low && size > 0;
    pthread_attr_getguardsize(&attr, &guard);
    pthread_attr_destroy(&attr);
    if (!known)
        return 0;
    const std::uintptr_t bottom = reinterpret_cast<std::uintptr_t>(low) + guard;
    // a stack smaller than the reserve is checked as if it had none left
    return size <= guard + kStackReserve ? reinterpret_cast<std::uintptr_t>(low) + size
                                         : bottom + kStackReserve;
}

} // namespace

std::uintptr_t stackFloor()
{
    // read once per thread: for the main thread the library reads the process's memory map
    thread_local const std::uintptr_t floor = readStackFloor();
    return floor;
}

} // namespace engine::plsql
