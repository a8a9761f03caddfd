// Runs a piece of a test in a forked child that is killed after a few seconds, so a call that would block
// forever (a FIFO opened for reading, a lost wake-up) fails the test instead of hanging the run.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

// The child's exit code (0..255) once `body` returns it; -N when the child died of signal N (SIGALRM
// after `seconds`); -1000 when it could not be started. Only async-signal-safe work is sure to be sound in
// the child of a threaded process; the tests that use this start no threads before it.
inline int run_in_child(const std::function<int()>& body, unsigned seconds = 5) {
    const pid_t child = ::fork();
    if (child < 0) return -1000;
    if (child == 0) {
        ::alarm(seconds);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child) return -1000;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace testing_support
