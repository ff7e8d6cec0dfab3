// Exits while a thread holds the thread-local block of a library opened at run time, as a rendered
// test exits with the GL driver's threads alive. Under the sanitizers the leak checker then scans
// that block; the run must end with the program's own status, not the checker's crash.
#include <dlfcn.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

int main(int pArgc, char** pArgv) {
  if (pArgc != 2) {
    std::fprintf(stderr, "usage: DynamicTlsAtExit LIBRARY\n");
    return 2;
  }
  void* aLibrary = dlopen(pArgv[1], RTLD_NOW);
  if (aLibrary == nullptr) {
    std::fprintf(stderr, "DynamicTlsAtExit: %s\n", dlerror());
    return 1;
  }
  auto* aTouch = reinterpret_cast<char* (*)()>(dlsym(aLibrary, "TouchBlock"));
  if (aTouch == nullptr) {
    std::fprintf(stderr, "DynamicTlsAtExit: no TouchBlock in %s\n", pArgv[1]);
    return 1;
  }
  // The thread takes its block, says so, and never ends: it is still alive, block and all, when
  // the process exits.
  static std::atomic_flag sTouched;
  std::thread([aTouch] {
    aTouch();
    sTouched.test_and_set();
    sTouched.notify_one();
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }).detach();
  sTouched.wait(false);
  return 0;
}
