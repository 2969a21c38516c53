/* Preloaded into the sulam program by the read-error tests: the file read gives its first
   SULAM_READ_FAILS_AFTER bytes, and then every read of it (read or pread) fails with EIO, as a
   terminal that hangs up or a disk with a bad block would. The file is standard input, or the file at the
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

/* The number of bytes that may be read before reads fail. */
static long long Limit(void) {
  const char* limit = getenv("SULAM_READ_FAILS_AFTER");
  return limit != NULL ? atoll(limit) : 0;
}

/* Where reads of a file that can be read at any place work again, if they do: the end of a bad
   block, from SULAM_READ_FAILS_UNTIL. */
static long long WorksAgainAt(void) {
  const char* until = getenv("SULAM_READ_FAILS_UNTIL");
  return until != NULL ? atoll(until) : LLONG_MAX;
}

/* Looks up the real function the name stands for. */
static void* Real(const char* name) { return dlsym(RTLD_NEXT, name); }

/* A file that can be read at any place fails at the same place, however it is read (in turn,
   or with pread at known places), as at a bad block; and, with SULAM_READ_FAILS_UNTIL, works
   again after it. Other files (pipes, terminals) fail after that many bytes. */
ssize_t read(int fd, void* buffer, size_t count) {
  static ssize_t (*real_read)(int, void*, size_t);
  static long long left = -1;
  if (real_read == NULL) {
    void* found = Real("read");
    memcpy(&real_read, &found, sizeof found); /* what ISO C lets a data pointer become */
  }
  if (!FailsOn(fd)) return real_read(fd, buffer, count);
  const off_t at = lseek(fd, 0, SEEK_CUR);
  if (at >= WorksAgainAt()) return real_read(fd, buffer, count);
  if (at >= 0) {
    left = Limit() - at;
  } else if (left < 0) {
    left = Limit();
  }
  if (left <= 0) {
    errno = EIO;
    return -1;
  }
  if ((long long)count > left) count = (size_t)left;
  const ssize_t got = real_read(fd, buffer, count);
  if (got > 0) left -= got;
  return got;
}

static ssize_t FailingPread(const char* name, int fd, void* buffer, size_t count, off_t offset) {
  ssize_t (*real_pread)(int, void*, size_t, off_t);
  void* found = Real(name);
  memcpy(&real_pread, &found, sizeof found);
  if (!FailsOn(fd) || offset >= WorksAgainAt()) return real_pread(fd, buffer, count, offset);
  const long long left = Limit() - (long long)offset;
  if (left <= 0) {
    errno = EIO;
    return -1;
  }
  if ((long long)count > left) count = (size_t)left;
  return real_pread(fd, buffer, count, offset);
}

ssize_t pread(int fd, void* buffer, size_t count, off_t offset) {
  return FailingPread("pread", fd, buffer, count, offset);
}

ssize_t pread64(int fd, void* buffer, size_t count, off64_t offset) {
  return FailingPread("pread64", fd, buffer, count, offset);
}
