// Line-by-line conversion of standard input on several threads, in memory that does not grow
// with the input: a line longer than a batch is converted in pieces.
#include <malloc.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "cli/line_split.h"

namespace sulam::cli {
namespace {

constexpr unsigned MaxWorkers = 15;

// As many as the CPUs this process may run on (taskset, cgroups' cpusets), not the machine's.
unsigned WorkerCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int cpus = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                       ? CPU_COUNT(&allowed)
                       : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(static_cast<unsigned>(std::max(cpus, 1)), 1u, MaxWorkers);
}

// Whether a read of standard input would return at once (with data, the end or an error), or
// will within a millisecond: a program writing into a pipe is seldom that slow, a person typing
// always, so that files come in full batches and typed lines are answered at once.
bool InputWaiting() {
  pollfd input{0, POLLIN, 0};
  return ::poll(&input, 1, 1) > 0;
}

// Where the text being converted on this thread begins, and the number of its first line, for
// InputLineNumberOf; and how far line ends have been counted, since a line's converter asks in
// the order of the lines, and counting from the beginning each time would make a text where every
// line has something to report cost the square of its length.
struct LinePlace {
  const char* begin = nullptr;
  std::size_t first_line = 1;
  const char* counted_to = nullptr;  // the line ends before this are in counted_line
  std::size_t counted_line = 1;
};
thread_local LinePlace line_place;

// Converts every line of text, a run of whole lines (the last one may lack its LF) of the batch
// that `place` tells of, into out.
void ConvertLinesAt(std::string_view text, LinePlace place, const Converter& convert,
                    std::string& out) {
  line_place = place;
  ConvertLines(text, convert, out);
}

// A buffer of input of a fixed size, filled by read(2): whole lines plus the start of the next.
// Not zeroed: only what is read into it is ever touched.
class Batch {
 public:
  explicit Batch(std::size_t capacity)
      : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

  // Reads into the free room until it is full, the input ends or fails, or it holds a whole line
  // and no more input is waiting: a line typed in is answered at once, a file is read in full
  // batches. Only with `wait` does it wait for input that has not come yet.
  void Fill(bool wait) {
    bool may_wait = wait;
    while (!at_end_ && error_ == 0 && filled_ < capacity_) {
      if (!may_wait && !InputWaiting()) return;
      const ssize_t got = ReadInput(data_.get() + filled_, capacity_ - filled_);
      if (got < 0) {
        error_ = errno;
      } else if (got == 0) {
        at_end_ = true;
      } else {
        const std::string_view read(data_.get() + filled_, static_cast<std::size_t>(got));
        filled_ += static_cast<std::size_t>(got);
        may_wait = may_wait && read.find('\n') == std::string_view::npos;
      }
    }
  }

  bool AtEnd() const { return at_end_; }
  int Error() const { return error_; }
  bool Full() const { return filled_ == capacity_; }
  std::string_view Data() const { return {data_.get(), filled_}; }

  // The whole lines read so far; at the end of input, all of it. An unfinished line cut off by a
  // read error is no line.
  std::string_view Lines() const {
    const std::size_t lf = Data().rfind('\n');
    const std::size_t whole = at_end_ ? filled_ : lf == std::string_view::npos ? 0 : lf + 1;
    return {data_.get(), whole};
  }

  // Starts next with what follows the whole lines of this batch.
  void HandRestTo(Batch& next) const {
    const std::size_t whole = Lines().size();
    next.at_end_ = at_end_;
    next.error_ = error_;
    next.filled_ = filled_ - whole;
    std::memcpy(next.data_.get(), data_.get() + whole, next.filled_);
  }

  // Forgets the first n bytes.
  void Drop(std::size_t n) {
    std::memmove(data_.get(), data_.get() + n, filled_ - n);
    filled_ -= n;
  }

 private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_;
  std::size_t filled_ = 0;
  bool at_end_ = false;
  int error_ = 0;
};

// The batch is full and holds no line end: converts that line piece by piece, writing each
// piece's output as it goes, until its end. The batch then holds what follows the line. Returns
// false when a read error cut the line: what was converted of it is out, without a line end.
bool ConvertLongLine(Batch& batch, std::size_t line_number, const LineConverter& convert,
                     Output& out) {
  while (!out.Failed()) {
    const std::string_view data = batch.Data();
    line_place = {data.data(), line_number};
    const std::size_t lf = data.find('\n');
    if (lf != std::string_view::npos || batch.AtEnd()) {
      std::string_view rest = lf == std::string_view::npos ? data : WithoutCr(data.substr(0, lf));
      while (convert(rest, /*line_ends=*/true, out.Buffer()) != 0) {
        out.FlushIfFull();
        rest = {};
      }
      out.Buffer() += '\n';
      out.FlushIfFull();
      batch.Drop(lf == std::string_view::npos ? data.size() : lf + 1);
      return true;
    }
    if (batch.Error() != 0) return false;  // not read to its end: no output for its rest
    // A CR at the end may be the one before the line end, which is not part of the line.
    const std::string_view piece = data.ends_with('\r') ? data.substr(0, data.size() - 1) : data;
    const std::size_t used = convert(piece, /*line_ends=*/false, out.Buffer());
    out.FlushIfFull();
    batch.Drop(used);
    batch.Fill(/*wait=*/true);
  }
  return true;
}

// Batches of input converted at once: large enough that handing one over costs little beside
// converting it, small enough that every worker gets many of a large input and a slow one holds
// up no other for long.
constexpr std::size_t BatchSize = 1 << 16;
// Batches in flight for each worker: one being converted and one waiting for it, and two more
// for the reader and the writer, each going at its own pace.
constexpr unsigned BatchesPerWorker = 2;

// Under a limit of the address space (ulimit -v), each thread's malloc arena would reserve 64 MB
// of it at the thread's first allocation, which a few workers exhaust: the threads then share
// the main arena. Without a limit, each keeps its own and none waits for another's lock.
void BoundMallocArenas() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    ::mallopt(M_ARENA_MAX, 1);
}

// A batch of whole lines in flight.
struct Slot {
  explicit Slot(std::size_t capacity) : input(capacity) {}
  Batch input;
  std::string_view lines;  // the whole lines of input
  LinePlace place;         // where they are in the input, for InputLineNumberOf
  std::string output;
  bool converted = false;
};

// The reader (the calling thread) fills batches and hands them over in the order of the input;
// the workers take them as they come, each converting one alone; the writer writes them out in
// their order, each as soon as it and those before it are converted, and gives it back to the
// reader. A fixed number of batches is in flight, so memory stays bounded whatever the input.
class Pipeline {
 public:
  Pipeline(unsigned workers, const LineConverterMaker& make_converter);
  Pipeline(const Pipeline&) = delete;
  Pipeline& operator=(const Pipeline&) = delete;
  ~Pipeline() { StopThreads(); }

  // Reads all of standard input, converts and writes it; returns the exit status.
  int Run();

 private:
  Slot* TakeFree();
  void HandOver(Slot* slot);
  void WaitUntilAllWritten();
  void Work();
  void Write();
  void WriteSlot(Slot* slot);
  void StopThreads();

  const LineConverterMaker& make_converter_;
  Output out_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::mutex lock_;
  std::condition_variable work_come_;   // to the workers
  std::condition_variable converted_;   // to the writer
  std::condition_variable slot_freed_;  // to the reader
  std::vector<Slot*> free_;
  std::deque<Slot*> to_convert_;
  std::deque<Slot*> to_write_;  // in the order of the input
  bool input_ended_ = false;
  bool writer_idle_ = false;  // waiting for a batch, with all it wrote flushed
  bool output_failed_ = false;
  // No writer or no worker could start: the reader converts and writes each batch itself.
  bool alone_ = false;
  Converter alone_converter_;
  std::jthread writer_;
  std::vector<std::jthread> workers_;
};

Pipeline::Pipeline(unsigned workers, const LineConverterMaker& make_converter)
    : make_converter_(make_converter) {
  for (unsigned k = 0; k < workers * BatchesPerWorker + 2; ++k) {
    slots_.push_back(std::make_unique<Slot>(BatchSize));
    free_.push_back(slots_.back().get());
  }
  // On one CPU this thread does all the work itself: a reader, a worker and a writer taking turns
  // on it only add the switches between them (6% on 10 MB). A thread's stack is address space
  // too: under a limit (ulimit -v) only some may start, and the lines are then shared among those.
  try {
    if (workers > 1) {
      writer_ = std::jthread([this] { Write(); });
      for (unsigned k = 0; k < workers; ++k) workers_.emplace_back([this] { Work(); });
    }
  } catch (const std::system_error&) {
  }
  if (workers_.empty()) {
    StopThreads();
    alone_ = true;
    alone_converter_ = make_converter_();
  }
}

void Pipeline::StopThreads() {
  {
    const std::lock_guard hold(lock_);
    input_ended_ = true;
  }
  work_come_.notify_all();
  converted_.notify_all();
  if (writer_.joinable()) writer_.join();
  workers_.clear();  // joins them
}

Slot* Pipeline::TakeFree() {
  std::unique_lock hold(lock_);
  slot_freed_.wait(hold, [this] { return !free_.empty(); });
  Slot* const slot = free_.back();
  free_.pop_back();
  return slot;
}

void Pipeline::HandOver(Slot* slot) {
  if (alone_) {
    slot->output.clear();
    ConvertLinesAt(slot->lines, slot->place, alone_converter_, slot->output);
    out_.Write(slot->output);
    out_.Flush();  // before this thread waits for more input: a typed line is answered at once
    const std::lock_guard hold(lock_);
    free_.push_back(slot);
    return;
  }
  {
    const std::lock_guard hold(lock_);
    slot->converted = false;
    to_convert_.push_back(slot);
    to_write_.push_back(slot);
    writer_idle_ = false;
  }
  work_come_.notify_one();
}

// For a line longer than a batch, which this thread converts and writes itself: waits until the
// writer has written and flushed everything before it, and waits for more.
void Pipeline::WaitUntilAllWritten() {
  if (alone_) return;
  std::unique_lock hold(lock_);
  slot_freed_.wait(hold, [this] { return (to_write_.empty() && writer_idle_) || output_failed_; });
}

void Pipeline::Work() {
  // The converter is made in the thread, so that its buffers are its own.
  const Converter convert = make_converter_();
  while (true) {
    Slot* slot = nullptr;
    {
      std::unique_lock hold(lock_);
      work_come_.wait(hold, [this] { return !to_convert_.empty() || input_ended_; });
      if (to_convert_.empty()) return;
      slot = to_convert_.front();
      to_convert_.pop_front();
    }
    // Into the batch's own output, which no other thread touches until it is marked converted.
    slot->output.clear();
    ConvertLinesAt(slot->lines, slot->place, convert, slot->output);
    {
      const std::lock_guard hold(lock_);
      slot->converted = true;
    }
    converted_.notify_one();
  }
}

void Pipeline::Write() {
  bool flushed = true;
  while (true) {
    Slot* slot = nullptr;
    {
      std::unique_lock hold(lock_);
      while (to_write_.empty() || !to_write_.front()->converted) {
        if (to_write_.empty() && input_ended_) return;
        if (!flushed) {  // what is converted goes out before waiting: a typed line is answered
          hold.unlock();
          out_.Flush();
          hold.lock();
          flushed = true;
          output_failed_ = output_failed_ || out_.Failed();
          continue;
        }
        writer_idle_ = true;
        slot_freed_.notify_all();
        converted_.wait(hold);
      }
      writer_idle_ = false;
      slot = to_write_.front();
      to_write_.pop_front();
    }
    out_.Write(slot->output);
    flushed = false;
    {
      const std::lock_guard hold(lock_);
      output_failed_ = output_failed_ || out_.Failed();
      free_.push_back(slot);
    }
    slot_freed_.notify_all();
  }
}

int Pipeline::Run() {
  const LineConverter convert_long = make_converter_().line;  // for lines longer than a batch
  std::size_t first_line = 1;
  std::string failure;    // why a long line could not be converted
  bool line_cut = false;  // a read error came inside a long line
  Slot* current = TakeFree();
  current->input.Fill(/*wait=*/true);
  while (true) {
    {
      const std::lock_guard hold(lock_);
      if (output_failed_) break;
    }
    const std::string_view lines = current->input.Lines();
    if (lines.empty()) {
      if (current->input.AtEnd() || current->input.Error() != 0) break;
      if (!current->input.Full()) {
        current->input.Fill(/*wait=*/true);
        continue;
      }
      WaitUntilAllWritten();
      if (out_.Failed()) break;
      try {
        line_cut = !ConvertLongLine(current->input, first_line, convert_long, out_);
        ++first_line;
      } catch (const std::runtime_error& e) {
        failure = e.what();
        break;
      }
      out_.Flush();
      continue;
    }
    Slot* const next = TakeFree();
    current->input.HandRestTo(next->input);
    current->lines = lines;
    current->place = {lines.data(), first_line};
    first_line += CountLineEnds(lines);
    HandOver(current);
    current = next;
    current->input.Fill(/*wait=*/true);
  }
  const int input_error = current->input.Error();
  StopThreads();  // the writer writes all that was handed over
  if (!failure.empty()) {
    out_.Finish();
    return Failure(failure);
  }
  if (input_error != 0 && !out_.Failed()) {
    errno = input_error;
    ReportInputError();
    out_.Finish();
    if (line_cut) Failure("the last line is cut: its output so far is written without a line end");
    return ExitFailure;
  }
  return out_.Finish();
}

}  // namespace

std::size_t InputLineNumberOf(std::string_view line) {
  LinePlace& place = line_place;
  if (place.begin == nullptr || line.data() < place.begin) return place.first_line;
  if (place.counted_to == nullptr || line.data() < place.counted_to) {
    place.counted_to = place.begin;
    place.counted_line = place.first_line;
  }
  place.counted_line += CountLineEnds({place.counted_to, line.data()});
  place.counted_to = line.data();
  return place.counted_line;
}

int ConvertText(std::string_view text, const LineConverter& convert) {
  line_place = {text.data(), 1};
  Output out;
  while (convert(text, /*line_ends=*/true, out.Buffer()) != 0) {
    out.FlushIfFull();
    text = {};
  }
  out.Buffer() += '\n';
  return out.Finish();
}

int ConvertTextOrLines(std::string_view command, Args args,
                       const LineConverterMaker& make_converter) {
  std::optional<std::string_view> text;
  if (auto status = ParseTextArgument(command, args, text)) return *status;
  if (text) return ConvertText(*text, make_converter().line);

  BoundMallocArenas();
  Pipeline pipeline(WorkerCount(), make_converter);
  return pipeline.Run();
}

}  // namespace sulam::cli
