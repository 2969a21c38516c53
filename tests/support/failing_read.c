/* Preloaded into the sulam program by the read-error tests: the file read gives its first
   SULAM_READ_FAILS_AFTER bytes, and then every read of it fails with EIO, as a terminal that
   hangs up or a disk with a bad block would. The file is standard input, or the file at the
   absolute path SULAM_READ_FAILS_PATH when that is set (the descriptor's file is looked up in
   /proc/self/fd at each read). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Whether fd is the descriptor whose reads are to fail. */
static int FailsOn(int fd) {
  const char* path = getenv("SULAM_READ_FAILS_PATH");
  if (path == NULL) return fd == 0;
  char link[64];
  char target[PATH_MAX];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, target, sizeof target - 1);
  if (length < 0) return 0;
  target[length] = '\0';
  return strcmp(target, path) == 0;
}

ssize_t read(int fd, void* buffer, size_t count) {
  static ssize_t (*real_read)(int, void*, size_t);
  static long long left = -1;
  if (real_read == NULL) {
    void* found = dlsym(RTLD_NEXT, "read");
    memcpy(&real_read, &found, sizeof found); /* what ISO C lets a data pointer become */
  }
  if (!FailsOn(fd)) return real_read(fd, buffer, count);
  if (left < 0) {
    const char* limit = getenv("SULAM_READ_FAILS_AFTER");
    left = limit != NULL ? atoll(limit) : 0;
  }
  if (left == 0) {
    errno = EIO;
    return -1;
  }
  if ((long long)count > left) count = (size_t)left;
  const ssize_t got = real_read(fd, buffer, count);
  if (got > 0) left -= got;
  return got;
}
