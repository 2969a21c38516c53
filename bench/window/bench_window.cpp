// Keystroke to frame on screen: one key press and release in edtKata, through the text-change
// handler (read, lay out, tally), every repaint it causes and the flush of the window's backing
// store, until the display has the new frame: under X, until the X server has answered a request
// sent after the frame's image, which it handles in order. Typing "b" and Backspace alternately
// keeps the text's length steady.
//
// Counters: "frames" is how many times the window was flushed per keystroke (1: the picture,
// the input line and the tally line reach the screen in one visible step); "redraw_ms" is the time
// spent in the program's own redraw (edtKataChange) per keystroke.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; under Xvfb use
// QT_QPA_PLATFORM=xcb DISPLAY=:99. Run it from the build directory, where arabfont.txt is.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#ifdef SULAM_BENCH_XCB
#include <xcb/xcb.h>
#endif

#include "../bench_report.h"
#include "app/dlg_temu.h"
#include "app/program_start.h"

namespace sulam {
namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

// Counts the flushes of the watched top-level window: one per update request it handles.
class FrameCounter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) ++frames_;
    return QObject::eventFilter(watched, event);
  }
  int TakeFrames() { return std::exchange(frames_, 0); }

 private:
  int frames_ = 0;
};

// Returns once the display has handled everything sent to it so far.
void WaitForDisplay() {
#ifdef SULAM_BENCH_XCB
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr) {
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
  }
#endif
}

QString TextOfSize(qsizetype size) {
  const QString initial = QString::fromLatin1(InitialText) + QLatin1Char(' ');
  QString text;
  while (text.size() < size) text += initial;
  text.truncate(size);
  return text;
}

void RunKeystrokes(benchmark::State& state, const QString& text) {
  TdlgTemu window;
  window.SetZoom(1);
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    state.SkipWithError("window not exposed");
    return;
  }
  window.edtKata.setPlainText(text);
  window.edtKata.moveCursor(QTextCursor::End);
  QCoreApplication::processEvents();
  WaitForDisplay();
  FrameCounter counter;
  window.installEventFilter(&counter);
  int frames = 0;
  bool type_letter = true;
  for (auto _ : state) {
    QTest::keyClick(&window.edtKata, type_letter ? Qt::Key_B : Qt::Key_Backspace);
    type_letter = !type_letter;
    QCoreApplication::processEvents();
    WaitForDisplay();
    frames += counter.TakeFrames();
  }
  window.removeEventFilter(&counter);

  // The program's own share, apart.
  const Clock::time_point start = Clock::now();
  constexpr int Redraws = 20;
  for (int i = 0; i < Redraws; ++i) window.edtKataChange();
  state.counters["redraw_ms"] = Milliseconds(Clock::now() - start) / Redraws;
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  state.SetLabel(QGuiApplication::platformName().toStdString() + ", " +
                 std::to_string(text.size()) + " characters");
  window.edtKata.document()->setModified(false);  // nothing to save at close
}

}  // namespace
}  // namespace sulam

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The window's zoom and size are remembered: keep the user's away from the measurement.
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  QApplication application(argc, argv);
  if (!sulam::StartCore()) return 1;
  sulam::SetApplicationTitle();

  const std::pair<const char*, QString> texts[] = {
      {"Keystroke/initial_text", QString::fromLatin1(sulam::InitialText)},
      {"Keystroke/1KB", sulam::TextOfSize(1024)},
      {"Keystroke/10KB", sulam::TextOfSize(10 * 1024)},
      {"Keystroke/100KB", sulam::TextOfSize(100 * 1024)},
  };
  for (const auto& [name, text] : texts) {
    benchmark::RegisterBenchmark(name, sulam::RunKeystrokes, text)->Unit(benchmark::kMillisecond);
  }
  return sulam::bench::RunBenchmarks(argc, argv);
}
