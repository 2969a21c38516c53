// Keystroke to redrawn picture: one key press and release in edtKata, through the text-change
// handler (read, lay out, tally) and every repaint it causes. The time of an iteration is the whole
// frame, until all events are handled and the edit boxes are painted too; the counter
// "to_picture_ms" is the part until Image1's paint of the new picture begins (its paint and flush
// add some 0.1 ms). Typing "b" and Backspace alternately keeps the text's length steady.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; under Xvfb use
// QT_QPA_PLATFORM=xcb DISPLAY=:99. Run it from the build directory, where arabfont.txt is.
#include <benchmark/benchmark.h>

#include <chrono>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "../bench_report.h"
#include "app/dlg_temu.h"
#include "app/program_start.h"

namespace sulam {
namespace {

// Notes when the watched widget's paint begins.
class PaintClock : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted_) {
      painted_ = true;
      painted_at_ = Clock::now();
    }
    return QObject::eventFilter(watched, event);
  }
  void Start() {
    painted_ = false;
    started_at_ = Clock::now();
  }
  double MillisecondsToPaint() const {
    return painted_ ? std::chrono::duration<double, std::milli>(painted_at_ - started_at_).count()
                    : 0.0;
  }

 private:
  using Clock = std::chrono::steady_clock;
  bool painted_ = false;
  Clock::time_point started_at_;
  Clock::time_point painted_at_;
};

QString TextOfSize(qsizetype size) {
  const QString initial = QString::fromLatin1(InitialText) + QLatin1Char(' ');
  QString text;
  while (text.size() < size) text += initial;
  text.truncate(size);
  return text;
}

void RunKeystrokes(benchmark::State& state, const QString& text) {
  TdlgTemu window;
  window.show();
  if (!QTest::qWaitForWindowExposed(&window)) {
    state.SkipWithError("window not exposed");
    return;
  }
  QGuiApplication::clipboard()->setText(text);
  window.PasteText1->trigger();
  window.edtKata.end(false);
  QCoreApplication::processEvents();
  PaintClock clock;
  window.Image1.installEventFilter(&clock);
  double to_picture_ms = 0;
  bool type_letter = true;
  for (auto _ : state) {
    clock.Start();
    QTest::keyClick(&window.edtKata, type_letter ? Qt::Key_B : Qt::Key_Backspace);
    type_letter = !type_letter;
    QCoreApplication::processEvents();
    to_picture_ms += clock.MillisecondsToPaint();
  }
  state.counters["to_picture_ms"] = benchmark::Counter(to_picture_ms, benchmark::Counter::kAvgIterations);
  state.SetLabel(QGuiApplication::platformName().toStdString() + ", " +
                 std::to_string(text.size()) + " characters");
}

void RunRedrawOnly(benchmark::State& state, const QString& text) {
  TdlgTemu window;
  window.show();
  window.edtKata.setText(text);
  for (auto _ : state) window.edtKataChange();
}

}  // namespace
}  // namespace sulam

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (!sulam::StartCore()) return 1;
  sulam::SetApplicationTitle();

  const QString initial = QString::fromLatin1(sulam::InitialText);
  const QString pasted = sulam::TextOfSize(100 * 1024);
  benchmark::RegisterBenchmark("Keystroke/initial_text", sulam::RunKeystrokes, initial)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Keystroke/100KB_pasted", sulam::RunKeystrokes, pasted)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Redraw/initial_text", sulam::RunRedrawOnly, initial)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("Redraw/100KB_pasted", sulam::RunRedrawOnly, pasted)
      ->Unit(benchmark::kMillisecond);

  return sulam::bench::RunBenchmarks(argc, argv);
}
