/* Preloaded into the sulam program by the read-error test: standard input gives its first
   SULAM_READ_FAILS_AFTER bytes, and then every read of it fails with EIO, as a terminal that
   hangs up or a disk with a bad block would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

ssize_t read(int fd, void* buffer, size_t count) {
  static ssize_t (*real_read)(int, void*, size_t);
  static long long left = -1;
  if (real_read == NULL) {
    void* found = dlsym(RTLD_NEXT, "read");
    memcpy(&real_read, &found, sizeof found); /* what ISO C lets a data pointer become */
  }
  if (fd != 0) return real_read(fd, buffer, count);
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
