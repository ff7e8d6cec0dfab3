// emscripten's libc declares wait4 without defining it. A page cannot start processes (fork fails
// there), so there is never a child to wait for.
#ifdef __EMSCRIPTEN__
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>

extern "C" pid_t wait4(pid_t, int*, int, struct rusage*) {
  errno = ECHILD;
  return -1;
}
#endif
