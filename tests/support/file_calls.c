/* Preloaded into the sulam program by the file-writing tests. With SULAM_FILE_CALLS_LOG set, it
   appends a line for each fsync(2) ("fsync PATH") and rename(2) ("rename FROM TO") to that file,
   so a test can see the order. With SULAM_SIGNAL_IN_FSYNC set to a signal's number, the first
   fsync raises that signal first, as a user pressing Ctrl-C in the middle of a write would. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void* Real(const char* name) { return dlsym(RTLD_NEXT, name); }

static void Log(const char* what, const char* first, const char* second) {
  const char* log = getenv("SULAM_FILE_CALLS_LOG");
  if (log == NULL) return;
  FILE* out = fopen(log, "a");
  if (out == NULL) return;
  fprintf(out, "%s %s%s%s\n", what, first, second ? " " : "", second ? second : "");
  fclose(out);
}

int fsync(int fd) {
  int (*real_fsync)(int);
  void* found = Real("fsync");
  memcpy(&real_fsync, &found, sizeof found); /* what ISO C lets a data pointer become */
  static int raised = 0;
  const char* signal_number = getenv("SULAM_SIGNAL_IN_FSYNC");
  if (signal_number != NULL && !raised) {
    raised = 1;
    raise(atoi(signal_number));
  }
  char link[64];
  char path[PATH_MAX] = "?";
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t length = readlink(link, path, sizeof path - 1);
  if (length >= 0) path[length] = '\0';
  Log("fsync", path, NULL);
  return real_fsync(fd);
}

int rename(const char* from, const char* to) {
  int (*real_rename)(const char*, const char*);
  void* found = Real("rename");
  memcpy(&real_rename, &found, sizeof found);
  Log("rename", from, to);
  return real_rename(from, to);
}
