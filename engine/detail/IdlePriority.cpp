/*
 * Moves a thread to Linux's SCHED_IDLE policy, meant for very low priority work, and does nothing
 * on other systems.
 */
#include "engine/detail/IdlePriority.h"

#if defined(__linux__)
#include <pthread.h>
#include <sched.h>
#endif

namespace engine {

namespace {

#if defined(__linux__)
void set_idle(pthread_t thread) {
    sched_param param{};
    // SCHED_IDLE accepts no static priority other than 0.
    param.sched_priority = 0;
    pthread_setschedparam(thread, SCHED_IDLE, &param);
}
#endif

}  // namespace

void run_at_idle_priority(std::thread& thread) {
#if defined(__linux__)
    set_idle(thread.native_handle());
#else
    (void)thread;
#endif
}

void run_this_thread_at_idle_priority() {
#if defined(__linux__)
    set_idle(pthread_self());
#endif
}

}  // namespace engine
