// A library the tests preload into a program (LD_PRELOAD) to leave it room for only a few
// threads, as a process limit (ulimit -u) does, also for root, whom that limit does not bind:
// while $TELVANTA_TEST_THREADS threads the program started are running, every further start
// fails as the system fails it at the limit (EAGAIN).
#include <dlfcn.h>
#include <pthread.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

std::atomic<long>& Room()
{
    static std::atomic<long> room = [] {
        const char* const allowed = std::getenv("TELVANTA_TEST_THREADS");
        return allowed ? std::atol(allowed) : 0L;
    }();
    return room;
}

struct Start {
    void* (*routine)(void*);
    void* argument;
};

// The thread's own routine; its room is given back when it ends, by return or pthread_exit.
void* Run(void* given)
{
    const Start start = *static_cast<Start*>(given);
    delete static_cast<Start*>(given);
    struct Leave {
        ~Leave() { ++Room(); }
    } leave;
    return start.routine(start.argument);
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument)
{
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (Room().fetch_sub(1) <= 0) {
        ++Room();
        return EAGAIN;
    }
    auto* const start = new Start{routine, argument};
    const int failed = create(thread, attributes, Run, start);
    if (failed) {
        delete start;
        ++Room();
    }
    return failed;
}
