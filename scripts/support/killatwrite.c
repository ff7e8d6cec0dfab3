/* Preloaded by scripts/killtest into a run of the game: counts the writes the program makes to its
 * settings store (settings.db and its -wal) and sends itself SIGKILL just before write number
 * $VEXHURL_KILL_AT_WRITE, so a kill lands between any two writes of a save, as it could on a
 * phone. With $VEXHURL_COUNT_WRITES set to a file name, it writes the count there at exit instead. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static long gCount = 0;

static int IsStoreFile(int pFd) {
  char aLink[64], aPath[4096];
  snprintf(aLink, sizeof aLink, "/proc/self/fd/%d", pFd);
  const ssize_t n = readlink(aLink, aPath, sizeof aPath - 1);
  if (n <= 0) return 0;
  aPath[n] = '\0';
  return strstr(aPath, "/settings.db") != NULL;
}

static void Count(int pFd) {
  if (!IsStoreFile(pFd)) return;
  ++gCount;
  const char* aAt = getenv("VEXHURL_KILL_AT_WRITE");
  if (aAt && atol(aAt) == gCount) kill(getpid(), SIGKILL);
}

__attribute__((destructor)) static void Report(void) {
  const char* aFile = getenv("VEXHURL_COUNT_WRITES");
  if (!aFile) return;
  FILE* f = fopen(aFile, "w");
  if (f) {
    fprintf(f, "%ld\n", gCount);
    fclose(f);
  }
}

ssize_t pwrite64(int pFd, const void* pData, size_t pSize, off_t pAt) {
  static ssize_t (*sReal)(int, const void*, size_t, off_t);
  if (!sReal) sReal = (ssize_t (*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite64");
  Count(pFd);
  return sReal(pFd, pData, pSize, pAt);
}

ssize_t pwrite(int pFd, const void* pData, size_t pSize, off_t pAt) {
  static ssize_t (*sReal)(int, const void*, size_t, off_t);
  if (!sReal) sReal = (ssize_t (*)(int, const void*, size_t, off_t))dlsym(RTLD_NEXT, "pwrite");
  Count(pFd);
  return sReal(pFd, pData, pSize, pAt);
}

ssize_t write(int pFd, const void* pData, size_t pSize) {
  static ssize_t (*sReal)(int, const void*, size_t);
  if (!sReal) sReal = (ssize_t (*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
  Count(pFd);
  return sReal(pFd, pData, pSize);
}
