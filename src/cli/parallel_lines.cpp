// Line-by-line conversion of standard input on several threads, in memory that does not grow
// with the input: a line longer than a batch is converted in pieces.
#include <poll.h>
#include <sched.h>

#include <algorithm>
#include <barrier>
#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "cli/line_split.h"

namespace sulam::cli {
namespace {

constexpr std::size_t BatchPerWorker = 1 << 16;
constexpr unsigned MaxWorkers = 14;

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

  const unsigned workers = WorkerCount();

  // The workers stay for the whole run and meet this thread twice per batch: once when the
  // batch is ready (or there is none left), once when it is converted. Meanwhile this thread
  // writes the previous batch's output and reads what input is waiting.
  std::vector<std::string_view> parts(workers);
  std::vector<std::size_t> part_lines(workers);  // counted by each worker, for the line numbers
  LinePlace batch_place;                         // of the batch being converted
  std::vector<std::string> outputs(workers);
  std::vector<std::string> previous_outputs(workers);
  bool finished = false;
  std::barrier meeting(static_cast<std::ptrdiff_t>(workers) + 1);
  std::vector<std::jthread> threads;
  auto work = [&](unsigned k) {
    // Converted into a string of the thread's own, and only then handed over: strings of
    // neighbouring workers share cache lines, and appending to them there would make the
    // workers fight over those lines at every line converted.
    // The converter, too, is made in the thread, so that its buffers are its own.
    std::string output;
    const Converter convert = make_converter();
    while (true) {
      meeting.arrive_and_wait();  // a batch is ready, or none is left
      if (finished) return;
      output.clear();
      ConvertLinesAt(parts[k], batch_place, convert, output);
      part_lines[k] = CountLineEnds(parts[k]);
      std::swap(output, outputs[k]);
      meeting.arrive_and_wait();  // converted
    }
  };
  // A thread's stack is address space too: under a limit (ulimit -v) only some may start, and
  // the lines are then shared among those. None at all is memory run out, as anywhere else.
  unsigned started = 0;
  try {
    for (; started < workers; ++started) threads.emplace_back(work, started);
  } catch (const std::system_error&) {
    if (started == 0) return Failure("out of memory");
    for (unsigned k = started; k < workers; ++k) meeting.arrive_and_drop();
  }

  Output out;
  const LineConverter convert_long = make_converter().line;  // for lines longer than a batch
  bool have_previous = false;
  std::string failure;    // why a long line could not be converted
  bool line_cut = false;  // a read error came inside a long line
  auto write_previous = [&] {
    if (have_previous) {
      for (const std::string& output : previous_outputs) out.Write(output);
    }
    have_previous = false;
  };
  Batch current(workers * BatchPerWorker);
  Batch next(workers * BatchPerWorker);
  current.Fill(/*wait=*/true);
  while (!out.Failed()) {
    const std::string_view lines = current.Lines();
    if (lines.empty()) {
      if (current.AtEnd() || current.Error() != 0) break;
      write_previous();
      if (current.Full()) {
        try {
          line_cut = !ConvertLongLine(current, batch_place.first_line, convert_long, out);
          ++batch_place.first_line;
        } catch (const std::runtime_error& e) {
          failure = e.what();
          break;
        }
      } else {
        out.Flush();  // all that was typed is answered before waiting for more
        current.Fill(/*wait=*/true);
      }
      continue;
    }
    const std::vector<std::string_view> split = SplitAtLineEnds(lines, started);
    batch_place.begin = lines.data();
    std::fill(parts.begin(), parts.end(), std::string_view());
    std::copy(split.begin(), split.end(), parts.begin());
    current.HandRestTo(next);
    meeting.arrive_and_wait();  // start converting
    write_previous();
    next.Fill(/*wait=*/false);
    meeting.arrive_and_wait();  // converted
    for (const std::size_t n : part_lines) batch_place.first_line += n;
    std::swap(outputs, previous_outputs);
    have_previous = true;
    std::swap(current, next);
  }
  finished = true;
  meeting.arrive_and_wait();  // let the workers go
  threads.clear();
  write_previous();
  if (!failure.empty()) {
    out.Finish();
    return Failure(failure);
  }
  if (current.Error() != 0) {
    errno = current.Error();
    ReportInputError();
    out.Finish();
    if (line_cut) Failure("the last line is cut: its output so far is written without a line end");
    return ExitFailure;
  }
  return out.Finish();
}

}  // namespace sulam::cli
