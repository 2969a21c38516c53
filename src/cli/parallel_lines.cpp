// Line-by-line conversion of standard input on several threads.
#include <algorithm>
#include <barrier>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "cli/cli.h"

namespace sulam::cli {
namespace {

constexpr std::size_t BatchPerWorker = 1 << 16;
constexpr unsigned MaxWorkers = 14;

unsigned WorkerCount() { return std::clamp(std::thread::hardware_concurrency(), 1u, MaxWorkers); }

// Converts every line of text, a run of whole lines (the last one may lack its LF), into out.
void ConvertLines(std::string_view text, const LineConverter& convert, std::string& out) {
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    const std::string_view line = text.substr(0, lf);
    convert(WithoutCr(line), out);
    out += '\n';
    text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
  }
}

// Splits text, whole lines, into about equal parts at line ends.
std::vector<std::string_view> SplitAtLineEnds(std::string_view text, unsigned parts) {
  std::vector<std::string_view> pieces;
  const std::size_t target = text.size() / parts + 1;
  while (!text.empty()) {
    std::size_t end = text.size();
    if (pieces.size() + 1 < parts && target < text.size()) {
      const std::size_t lf = text.find('\n', target - 1);
      end = lf == std::string_view::npos ? text.size() : lf + 1;
    }
    pieces.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return pieces;
}

// A buffer of input that is filled by read(2) and holds whole lines plus the start of the next.
// Not zeroed: only what is read into it is ever touched.
class Batch {
 public:
  explicit Batch(std::size_t capacity)
      : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

  // Reads until full or at the end of input; a line longer than the buffer makes it grow.
  // Returns false on a read error.
  bool Fill() {
    while (!at_end_) {
      if (filled_ == capacity_) {
        if (LastLineEnd() != std::string_view::npos) return true;
        Grow();
      }
      const ssize_t got = ReadInput(data_.get() + filled_, capacity_ - filled_);
      if (got < 0) return false;
      if (got == 0) at_end_ = true;
      filled_ += static_cast<std::size_t>(got);
    }
    return true;
  }

  bool AtEnd() const { return at_end_; }
  bool Empty() const { return filled_ == 0; }

  // The whole lines read so far (all of it at the end of input).
  std::string_view Lines() const {
    const std::size_t lf = LastLineEnd();
    const std::size_t whole = at_end_ || lf == std::string_view::npos ? filled_ : lf + 1;
    return {data_.get(), whole};
  }

  // Starts next with what follows the whole lines of this batch.
  void HandRestTo(Batch& next) const {
    const std::size_t whole = Lines().size();
    next.filled_ = 0;
    next.at_end_ = at_end_;
    while (next.capacity_ < filled_ - whole) next.Grow();
    std::memcpy(next.data_.get(), data_.get() + whole, filled_ - whole);
    next.filled_ = filled_ - whole;
  }

 private:
  std::size_t LastLineEnd() const { return std::string_view(data_.get(), filled_).rfind('\n'); }
  void Grow() {
    auto larger = std::make_unique_for_overwrite<char[]>(2 * capacity_);
    std::memcpy(larger.get(), data_.get(), filled_);
    data_ = std::move(larger);
    capacity_ *= 2;
  }

  std::unique_ptr<char[]> data_;
  std::size_t capacity_;
  std::size_t filled_ = 0;
  bool at_end_ = false;
};

}  // namespace

int ConvertTextOrLinesInParallel(std::string_view command, Args args,
                                 const LineConverterMaker& make_converter) {
  std::optional<std::string_view> text;
  if (auto status = ParseTextArgument(command, args, text)) return *status;
  if (text) return ConvertText(*text, make_converter());

  const unsigned workers = WorkerCount();

  // The workers stay for the whole run and meet this thread twice per batch: once when the
  // batch is ready (or there is none left), once when it is converted. Meanwhile this thread
  // writes the previous batch's output and reads the next batch.
  std::vector<std::string_view> parts(workers);
  std::vector<std::string> outputs(workers);
  std::vector<std::string> previous_outputs(workers);
  bool finished = false;
  std::barrier meeting(static_cast<std::ptrdiff_t>(workers) + 1);
  std::vector<std::jthread> threads;
  for (unsigned k = 0; k < workers; ++k) {
    threads.emplace_back([&, k] {
      // Converted into a string of the thread's own, and only then handed over: strings of
      // neighbouring workers share cache lines, and appending to them there would make the
      // workers fight over those lines at every line converted.
      // The converter, too, is made in the thread, so that its buffers are its own.
      std::string output;
      const LineConverter convert = make_converter();
      while (true) {
        meeting.arrive_and_wait();  // a batch is ready, or none is left
        if (finished) return;
        output.clear();
        ConvertLines(parts[k], convert, output);
        std::swap(output, outputs[k]);
        meeting.arrive_and_wait();  // converted
      }
    });
  }

  Output out;
  Batch current(workers * BatchPerWorker);
  Batch next(workers * BatchPerWorker);
  bool read_ok = current.Fill();
  bool have_previous = false;
  while (read_ok && !current.Empty() && !out.Failed()) {
    const std::vector<std::string_view> split = SplitAtLineEnds(current.Lines(), workers);
    std::fill(parts.begin(), parts.end(), std::string_view());
    std::copy(split.begin(), split.end(), parts.begin());
    const bool more = !current.AtEnd();
    current.HandRestTo(next);
    meeting.arrive_and_wait();  // start converting
    if (have_previous) {
      for (const std::string& output : previous_outputs) out.Write(output);
    }
    if (more) read_ok = next.Fill();
    meeting.arrive_and_wait();  // converted
    std::swap(outputs, previous_outputs);
    have_previous = true;
    std::swap(current, next);
    if (!more) break;
  }
  finished = true;
  meeting.arrive_and_wait();  // let the workers go
  threads.clear();
  if (have_previous) {
    for (const std::string& output : previous_outputs) out.Write(output);
  }
  if (!read_ok) {
    ReportInputError();
    out.Finish();
    return ExitFailure;
  }
  return out.Finish();
}

}  // namespace sulam::cli
