// Keystroke to frame on screen, and the idle window's load, with documents of 80-character lines
// (100 KB, 1 MB, 10 MB) and a single line of 1 MB, at the window's first size and at 1920x1080.
//
// Keystroke: one key press and release in the editor, through the change handlers (the changed
// line read and measured, the rows in view drawn, the tally's start), every repaint it causes and
// the flush of the window's backing store, until the display has the new frame: under X, until
// the X server has answered a request sent after the frame's image, which it handles in order.
// Typing "b" and Backspace alternately on a line in the middle keeps the text's length steady.
// Beside each: the yardstick of the same keystrokes in a bare QPlainTextEdit of the same size and
// text (the editor's own share, no picture), and a memcpy of the window's pixels, both measured in
// the same run.
//
// Idle: the process's CPU time over 10 s of the event loop with the caret blinking, as a share of
// one core; beside it the bare editor's.
//
// Counters: "frames" is how many times the window was flushed per keystroke (1: the picture, the
// editor and the tally line reach the screen in one visible step); "redraw_ms" is the time spent in
// the program's own redraw (edtKataChange) per keystroke.
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise; under Xvfb use
// QT_QPA_PLATFORM=xcb DISPLAY=:99 (a screen of at least 1920x1080). Run it from the build
// directory, where arabfont.txt is. --idle=0 leaves the 10 s idle runs out.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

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

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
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

// Lines of 80 characters of the initial text's words, to about `size` characters.
QString LinesOfSize(qsizetype size) {
  const QString words = QString::fromLatin1(InitialText) + QLatin1Char(' ');
  QString line;
  while (line.size() < 80) line += words;
  line.truncate(80);
  QString text;
  text.reserve(size + 81);
  while (text.size() < size) text += line + QLatin1Char('\n');
  text.chop(1);
  return text;
}

QString OneLineOfSize(qsizetype size) {
  const QString words = QString::fromLatin1(InitialText) + QLatin1Char(' ');
  QString text;
  text.reserve(size + words.size());
  while (text.size() < size) text += words;
  text.truncate(size);
  return text;
}

struct BenchText {
  const char* name;
  QString text;
};

struct Size {
  const char* name;
  QSize size;  // empty: the window's first size
};

// The caret at the end of the middle line.
void PutCaretInTheMiddle(QPlainTextEdit& editor) {
  QTextCursor cursor(editor.document()->findBlockByNumber(editor.document()->blockCount() / 2));
  cursor.movePosition(QTextCursor::EndOfBlock);
  editor.setTextCursor(cursor);
  editor.centerCursor();
}

// Keystrokes to the screen in the widget, each iteration's time.
template <typename Redraw>
void TypeInto(benchmark::State& state, QWidget& top, QPlainTextEdit& editor, Redraw redraw) {
  QCoreApplication::processEvents();
  WaitForDisplay();
  FrameCounter counter;
  top.installEventFilter(&counter);
  int frames = 0;
  bool type_letter = true;
  for (auto _ : state) {
    QTest::keyClick(&editor, type_letter ? Qt::Key_B : Qt::Key_Backspace);
    type_letter = !type_letter;
    QCoreApplication::processEvents();
    WaitForDisplay();
    frames += counter.TakeFrames();
  }
  top.removeEventFilter(&counter);
  state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
  redraw();
}

bool Shown(benchmark::State& state, QWidget& widget, QSize size) {
  if (!size.isEmpty()) widget.resize(size);
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget)) {
    state.SkipWithError("window not exposed");
    return false;
  }
  widget.activateWindow();
  return true;
}

std::string Label(const QWidget& widget, const QString& text) {
  return QGuiApplication::platformName().toStdString() + ", " + std::to_string(widget.width()) +
         "x" + std::to_string(widget.height()) + ", " + std::to_string(text.size() / 1024) + " KB";
}

void Keystrokes(benchmark::State& state, const QString& text, QSize size) {
  TdlgTemu window;
  window.SetZoom(2);
  if (!Shown(state, window, size)) return;
  window.edtKata.setPlainText(text);
  window.edtKata.setFocus();
  PutCaretInTheMiddle(window.edtKata);
  TypeInto(state, window, window.edtKata, [&] {
    const Clock::time_point start = Clock::now();
    constexpr int Redraws = 20;
    for (int i = 0; i < Redraws; ++i) window.edtKataChange();
    state.counters["redraw_ms"] = Milliseconds(Clock::now() - start) / Redraws;
  });
  state.SetLabel(Label(window, text));
  window.edtKata.document()->setModified(false);  // nothing to save at close
}

// The yardstick: the same keystrokes in a bare editor, no picture.
void BareEditorKeystrokes(benchmark::State& state, const QString& text, QSize size) {
  QPlainTextEdit editor;
  editor.setLineWrapMode(QPlainTextEdit::NoWrap);
  if (!Shown(state, editor, size.isEmpty() ? QSize(640, 480) : size)) return;
  editor.setPlainText(text);
  editor.setFocus();
  PutCaretInTheMiddle(editor);
  TypeInto(state, editor, editor, [] {});
  state.SetLabel(Label(editor, text));
}

// The other yardstick: copying the window's pixels once, 32 bits each.
void CopyOfTheWindowsPixels(benchmark::State& state, QSize size) {
  const QSize pixels = size.isEmpty() ? QSize(640, 480) : size;
  const std::size_t bytes = static_cast<std::size_t>(pixels.width()) * pixels.height() * 4;
  std::vector<char> from(bytes, 1);
  std::vector<char> to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

constexpr int IdleMilliseconds = 10'000;

// The event loop left alone for 10 s, the caret blinking in the editor.
void Idle(benchmark::State& state, QWidget& top, QWidget& editor, const QString& text) {
  editor.setFocus();
  QTest::qWait(500);  // what the start left to do
  double cpu = 0;
  for (auto _ : state) {
    const double before = CpuSeconds();
    QTest::qWait(IdleMilliseconds);
    cpu = CpuSeconds() - before;
  }
  state.counters["cpu_percent"] = 100 * cpu / (IdleMilliseconds / 1000.0);
  state.SetLabel(Label(top, text));
}

void IdleWindow(benchmark::State& state, const QString& text) {
  TdlgTemu window;
  window.SetZoom(2);
  if (!Shown(state, window, {})) return;
  window.edtKata.setPlainText(text);
  PutCaretInTheMiddle(window.edtKata);
  Idle(state, window, window.edtKata, text);
  window.edtKata.document()->setModified(false);
}

void IdleBareEditor(benchmark::State& state, const QString& text) {
  QPlainTextEdit editor;
  if (!Shown(state, editor, QSize(640, 480))) return;
  editor.setPlainText(text);
  PutCaretInTheMiddle(editor);
  Idle(state, editor, editor, text);
}

}  // namespace
}  // namespace sulam

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  bool idle = true;
  std::vector<char*> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--idle=0") == 0) {
      idle = false;
    } else {
      args.push_back(argv[i]);
    }
  }
  int count = static_cast<int>(args.size());
  // The window's zoom, size, recent files and unsaved text are remembered: keep the user's away
  // from the measurement.
  const QTemporaryDir settings;
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
  qputenv("XDG_DATA_HOME", settings.filePath(QStringLiteral("data")).toLocal8Bit());
  QApplication application(count, args.data());
  if (!sulam::StartCore()) return 1;
  sulam::SetApplicationTitle();

  using sulam::BenchText;
  const BenchText documents[] = {
      {"100KB", sulam::LinesOfSize(100 * 1024)},
      {"1MB", sulam::LinesOfSize(1024 * 1024)},
      {"10MB", sulam::LinesOfSize(10 * 1024 * 1024)},
      {"1MB_one_line", sulam::OneLineOfSize(1024 * 1024)},
  };
  const sulam::Size sizes[] = {{"first_size", QSize()}, {"1920x1080", QSize(1920, 1080)}};
  for (const sulam::Size& size : sizes) {
    for (const BenchText& document : documents) {
      const std::string name = std::string(document.name) + "/" + size.name;
      benchmark::RegisterBenchmark(("Keystroke/" + name).c_str(), sulam::Keystrokes, document.text,
                                   size.size)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(1.0);
      benchmark::RegisterBenchmark(("BareEditorKeystroke/" + name).c_str(),
                                   sulam::BareEditorKeystrokes, document.text, size.size)
          ->Unit(benchmark::kMillisecond)
          ->MinTime(1.0);
    }
    benchmark::RegisterBenchmark((std::string("MemcpyOfWindowPixels/") + size.name).c_str(),
                                 sulam::CopyOfTheWindowsPixels, size.size)
        ->Unit(benchmark::kMicrosecond);
  }
  if (idle) {
    benchmark::RegisterBenchmark("Idle/10MB/window", sulam::IdleWindow, documents[2].text)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Idle/10MB/bare_editor", sulam::IdleBareEditor, documents[2].text)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
  }
  return sulam::bench::RunBenchmarks(count, args.data());
}
