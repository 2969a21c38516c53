// Process start to the first drawn frame of the window.
//
// Without arguments this program is the measurer: it starts itself again as "child" a number of
// times, taking the monotonic clock just before each start. The child does what sulam32's main
// does, and when Image1's first paint has been flushed it prints the monotonic clock and quits.
// The difference covers loading the program and its libraries, the core's start-up with the font,
// the platform's connection, and the first redraw and paint.
//
// Run it from the build directory, where arabfont.txt is; under Xvfb with DISPLAY=:99, or with
// QT_QPA_PLATFORM=offscreen.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QTimer>

#include "app/dlg_temu.h"
#include "app/program_start.h"

extern char** environ;

namespace {

long long MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Waits for the first paint of the watched widget; once its event is done, reports the time.
class FirstFrameWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QTimer::singleShot(0, [] {
        std::printf("%lld\n", MonotonicNanoseconds());
        std::fflush(stdout);
        QCoreApplication::exit(0);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool seen_ = false;
};

int RunChild(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (!sulam::StartCore()) return EXIT_FAILURE;
  sulam::SetApplicationTitle();
  sulam::TdlgTemu dlgTemu;
  FirstFrameWatch watch;
  dlgTemu.Image1.installEventFilter(&watch);
  dlgTemu.show();
  return application.exec();
}

// One start of the child; the time to its first frame in milliseconds, or a negative on failure.
double MeasureOneStart(const char* self) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char child_arg[] = "child";
  char* args[] = {const_cast<char*>(self), child_arg, nullptr};

  const long long started = MonotonicNanoseconds();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return -1;
  }
  std::string reply;
  char buffer[64];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) reply.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty()) return -1;
  return static_cast<double>(std::atoll(reply.c_str()) - started) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc > 1 && std::strcmp(argv[1], "child") == 0) return RunChild(argc, argv);

  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
  std::vector<double> times;
  MeasureOneStart("/proc/self/exe");  // warms the page cache; not counted
  for (int i = 0; i < runs; ++i) {
    const double ms = MeasureOneStart("/proc/self/exe");
    if (ms < 0) {
      std::fprintf(stderr, "bench_window_start: the child failed (font or display?)\n");
      return EXIT_FAILURE;
    }
    times.push_back(ms);
  }
  std::sort(times.begin(), times.end());
  std::printf("start to first drawn frame over %d runs: min %.1f ms, median %.1f ms, max %.1f ms\n",
              runs, times.front(), times[times.size() / 2], times.back());
  return EXIT_SUCCESS;
}
