// Line-by-line conversion of standard input on several threads, in memory that does not grow
// with the input: a line longer than a batch is converted in pieces.
#include <malloc.h>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/cli.h"
#include "cli/line_split.h"

namespace sulam::cli {
namespace {

constexpr unsigned MaxThreads = 15;

// As many as the CPUs this process may run on (taskset, cgroups' cpusets), not the machine's.
unsigned ThreadCount() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  const int cpus = ::sched_getaffinity(0, sizeof allowed, &allowed) == 0
                       ? CPU_COUNT(&allowed)
                       : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(static_cast<unsigned>(std::max(cpus, 1)), 1u, MaxThreads);
}

// Whether a read of standard input would return at once (with data, the end or an error), or
// will within a millisecond: a program writing into a pipe is seldom that slow, a person typing
// always, so that files come in full batches and typed lines are answered at once.
bool InputWaiting() {
  pollfd input{0, POLLIN, 0};
  return ::poll(&input, 1, 1) > 0;
}

// How many lines each batch in flight holds, told by the thread that read it, so that the number
// of a batch's first line is known once all the batches before it are counted: batches read side
// by side are counted side by side, after they are read, and a number is only asked for when a
// converter has something to report.
class LineCounts {
 public:
  explicit LineCounts(std::size_t in_flight)
      : counts_(in_flight, Unknown), first_lines_(in_flight, 0) {}

  // Batch `batch` (numbered from 0 in the order of the input) holds `lines` line ends.
  void Tell(std::uint64_t batch, std::size_t lines) {
    const std::lock_guard hold(lock_);
    counts_[batch % counts_.size()] = lines;
    while (counts_[counted_ % counts_.size()] != Unknown) {
      std::size_t& count = counts_[counted_ % counts_.size()];
      first_lines_[counted_ % counts_.size()] = lines_before_ + 1;
      lines_before_ += count;
      count = Unknown;
      ++counted_;
    }
    if (waiting_ > 0) counted_all_before_.notify_all();
  }

  // The number (from 1) of the first line of a batch in flight, which has been told of; waits
  // until the batches before it are.
  std::size_t FirstLineOf(std::uint64_t batch) {
    std::unique_lock hold(lock_);
    ++waiting_;
    counted_all_before_.wait(hold, [&] { return counted_ > batch; });
    --waiting_;
    return first_lines_[batch % counts_.size()];
  }

  // Lines that are no batch's (a line longer than a batch), told of when every batch before them
  // has been counted and none after them is handed out.
  std::size_t AddLines(std::size_t lines) {
    const std::lock_guard hold(lock_);
    const std::size_t first = lines_before_ + 1;
    lines_before_ += lines;
    return first;
  }

 private:
  static constexpr std::size_t Unknown = SIZE_MAX;
  std::mutex lock_;
  std::condition_variable counted_all_before_;
  unsigned waiting_ = 0;
  std::vector<std::size_t> counts_;       // by batch number modulo the size
  std::vector<std::size_t> first_lines_;  // likewise, once counted
  std::uint64_t counted_ = 0;             // the batches before this one are counted
  std::size_t lines_before_ = 0;          // the line ends in those
};

// Where the text being converted on this thread begins, and the number of its first line (or the
// batch it is of, to ask counts), for InputLineNumberOf; and how far line ends have been counted,
// since a line's converter asks in the order of the lines, and counting from the beginning each
// time would make a text where every line has something to report cost the square of its length.
struct LinePlace {
  const char* begin = nullptr;
  std::size_t first_line = 1;  // 0: not yet known, to be asked of counts
  LineCounts* counts = nullptr;
  std::uint64_t batch = 0;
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

  // Fills the empty batch with the n bytes of standard input, a regular file, at `offset`, with
  // pread(2), which leaves the file's position alone and so may be called by several threads at
  // once.
  void ReadAt(off_t offset, std::size_t n) {
    while (error_ == 0 && !at_end_ && filled_ < n) {
      const ssize_t got =
          ReadInputAt(data_.get() + filled_, n - filled_, offset + static_cast<off_t>(filled_));
      if (got < 0) {
        error_ = errno;
      } else if (got == 0) {
        at_end_ = true;  // cut short since its end was found: what was read is all
      } else {
        filled_ += static_cast<std::size_t>(got);
      }
    }
  }

  // Empties it, for input to be read again from its start.
  void Reset() {
    filled_ = 0;
    at_end_ = false;
    error_ = 0;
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
    line_place = {.begin = data.data(), .first_line = line_number};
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

// Tells the CPU that this thread is waiting in a loop, so that it gives way to the other thread
// of its core, if any, and draws less power.
inline void PauseInLoop() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Takes the lock, trying again for a while (some tens of microseconds) before it sleeps. The
// input lock is held for the few microseconds a batch takes to read, which is less than it takes
// a thread that sleeps to be woken and run again: on 15 CPUs, threads that slept there waited 20%
// of their time for it, against 3% trying again.
std::unique_lock<std::mutex> LockSoon(std::mutex& lock) {
  constexpr int Tries = 2000;
  for (int k = 0; k < Tries; ++k) {
    if (lock.try_lock()) return {lock, std::adopt_lock};
    PauseInLoop();
  }
  return std::unique_lock(lock);
}

// Batches of input converted at once: large enough that handing one over costs little beside
// converting it, small enough that every thread gets many of a large input and a slow one holds
// up no other for long.
constexpr std::size_t BatchSize = 1 << 16;
// Batches in flight for each thread: one being converted and one converted, waiting for those
// before it to be written, and two more: the one being read and one to read into next.
constexpr unsigned BatchesPerThread = 2;
// What the converters write for a batch at the most, with the room they take to write it: a
// little over 4 times the input for the Latin one (the most).
constexpr std::size_t OutputRoom = 5 * BatchSize;
constexpr std::uint64_t FewBatchesUntil = 256;  // 16 MiB
constexpr std::size_t MaxSlots = MaxThreads * BatchesPerThread + 2;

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
  std::string_view lines;         // the whole lines of input
  LinePlace place;                // where they are in the input, for InputLineNumberOf
  std::string* output = nullptr;  // one of the pipeline's, while the batch is in flight
  unsigned converter = 0;         // the thread converting it
  std::uint64_t number = 0;       // in the order of the input, from 0
  bool converted = false;
};

// A batch's bytes in standard input, a regular file.
struct FileRange {
  off_t offset;
  std::size_t size;
};

// An output buffer not in use, and the thread that filled it last: it goes back to that thread,
// in whose cache it still is (converting a batch writes several times its size into it).
struct FreeOutput {
  std::string* text;
  unsigned last_thread;
};

// Every thread, the calling one among them, does all three jobs in turn: it reads the next batch
// (one thread at a time, since the input is one stream), converts it, and writes whatever is
// converted in the order of the input, unless another thread is writing already, which then
// writes this batch too. So no thread waits to be handed work or woken to write it: a thread
// waits only for the input, and for a free batch when every one is converted and held up behind
// one still being converted. A fixed number of batches is in flight, so memory stays bounded
// whatever the input.
class Pipeline {
 public:
  Pipeline(unsigned threads, const LineConverterMaker& make_converter);

  // Reads all of standard input, converts and writes it; returns the exit status.
  int Run();

 private:
  void StartAndWork(unsigned index) noexcept;
  void Work(unsigned index);
  Slot* NextBatch(const LineConverter& convert, unsigned index);
  std::optional<FileRange> NextFileRange();
  void SyncFilePosition();
  void HandOut(Slot* slot, unsigned index);
  void ReadFileBatch(Slot* slot, FileRange range);
  void SetLines(Slot* slot, std::string_view lines);
  std::string* TakeOutput(unsigned index);
  Slot* TakeFree();
  bool ConvertLongLineInOrder(const LineConverter& convert);
  void Converted(Slot* slot);

  const unsigned threads_;
  const LineConverterMaker& make_converter_;
  Output out_;  // only the thread that has set writing_ touches it
  std::vector<std::unique_ptr<Slot>> slots_;
  // As many as the batches: one for each in flight. Cleared, not freed, from batch to batch, so
  // that their pages stay mapped.
  std::vector<std::string> outputs_;

  // The reading side, one thread at a time.
  std::mutex input_lock_;
  Slot* reading_ = nullptr;  // being filled; holds the start of the line after the last batch
  bool input_done_ = false;
  // Standard input is a regular file, read at known places: see NextFileRange.
  bool file_ = false;
  std::optional<off_t> position_;  // where in it the input not handed out begins, if known
  bool position_ahead_ = false;    // the file's own position is not yet there
  std::array<char, 4096> window_{};
  bool line_cut_ = false;  // a read error came inside a long line
  std::string failure_;    // why a long line could not be converted

  // Taken after input_lock_ when both are taken.
  std::mutex lock_;
  // To the one thread that may wait, the one reading: for a free batch, or for all to be written.
  std::condition_variable changed_;
  bool reader_waits_ = false;
  std::vector<Slot*> free_;
  std::vector<FreeOutput> free_outputs_;
  // The batches handed out and not yet written, each at its number modulo the size.
  std::vector<Slot*> in_order_;
  std::uint64_t handed_out_ = 0;
  std::uint64_t written_ = 0;
  bool writing_ = false;
  bool stopped_ = false;  // the output failed, or a thread met an error it could not go on after
  std::exception_ptr thrown_;
  // The first batch, in the order of the input, that a read error cut short, and the error: none
  // after it is written.
  std::uint64_t cut_batch_ = UINT64_MAX;
  int read_error_ = 0;

  LineCounts counts_;
};

Pipeline::Pipeline(unsigned threads, const LineConverterMaker& make_converter)
    : threads_(threads),
      make_converter_(make_converter),
      counts_(std::min<std::size_t>(threads * BatchesPerThread + 2, MaxSlots)) {
  const std::size_t count = std::min<std::size_t>(threads * BatchesPerThread + 2, MaxSlots);
  struct stat input {};
  file_ = ::fstat(0, &input) == 0 && S_ISREG(input.st_mode);
  for (std::size_t k = 0; k < count; ++k) {
    slots_.push_back(std::make_unique<Slot>(BatchSize));
    free_.push_back(slots_.back().get());
  }
  in_order_.resize(count);
  outputs_.resize(count);
  for (std::string& output : outputs_) free_outputs_.push_back({&output, 0});
  reading_ = free_.back();
  free_.pop_back();
}

void Pipeline::Work(unsigned index) {
  // The converter is made in the thread, so that its buffers are its own.
  const Converter convert = make_converter_();
  while (Slot* slot = NextBatch(convert.line, index)) {
    // Into the batch's own output, which no other thread touches until it is marked converted.
    // Room for what the converters write is taken at once, by the thread that fills it: grown
    // step by step, each step was a new mapping, a copy and an unmapping.
    slot->output->clear();
    slot->output->reserve(OutputRoom);
    ConvertLinesAt(slot->lines, slot->place, convert, *slot->output);
    Converted(slot);
  }
}

// Thread `index` of the tree of threads (0 is the calling one) starts its two children, then
// works: starting them all takes the time of a few thread starts, not of all of them in a row,
// and no thread waits for the others to start before it begins. A thread's stack is address
// space too: under a limit (ulimit -v) only some may start, and the lines are then shared among
// those. Whatever a thread cannot go on after (memory running out) stops them all and is thrown
// again by Run, once they have ended.
void Pipeline::StartAndWork(unsigned index) noexcept {
  std::array<std::jthread, 2> children;  // joined last, once this thread is done or has stopped all
  try {
    for (unsigned k = 0; k < children.size(); ++k) {
      const unsigned child = 2 * index + 1 + k;
      if (child < threads_) children.at(k) = std::jthread([this, child] { StartAndWork(child); });
    }
  } catch (const std::system_error&) {
  }
  try {
    Work(index);
  } catch (...) {
    // Not input_lock_: its holder may be waiting for this thread's batch to be written.
    const std::lock_guard hold(lock_);
    if (!thrown_) thrown_ = std::current_exception();
    stopped_ = true;
    changed_.notify_one();
  }
}

// A free batch, for the reading thread; nullptr once stopped.
Slot* Pipeline::TakeFree() {
  std::unique_lock hold(lock_);
  reader_waits_ = true;
  // Early on, no more batches in flight than threads and two: every batch used the first time
  // costs page faults (72 of them, some 150 us, more than converting it), which a short input
  // does not earn back; a long one gains from the room to go on past a slow batch.
  const auto room = [this] {
    return handed_out_ >= FewBatchesUntil || handed_out_ - written_ < threads_ + 2;
  };
  changed_.wait(hold, [&] { return (!free_.empty() && room()) || stopped_; });
  reader_waits_ = false;
  if (stopped_) return nullptr;
  Slot* const slot = free_.back();  // the last freed: its pages are the likeliest in cache
  free_.pop_back();
  return slot;
}

// An output buffer for thread `index`, its own last one if it is free. One is always free, as there
// are as many as batches and the one being read has none. Under lock_.
std::string* Pipeline::TakeOutput(unsigned index) {
  const auto own = std::find_if(free_outputs_.rbegin(), free_outputs_.rend(),
                                [index](const FreeOutput& o) { return o.last_thread == index; });
  if (own != free_outputs_.rend()) std::iter_swap(own, free_outputs_.rbegin());
  std::string* const output = free_outputs_.back().text;
  free_outputs_.pop_back();
  return output;
}

// Reads the next batch of whole lines for this thread to convert; nullptr when the input is done,
// failed, or the output failed. A line longer than a batch is converted and written here.
Slot* Pipeline::NextBatch(const LineConverter& convert, unsigned index) {
  std::unique_lock reading = LockSoon(input_lock_);
  while (!input_done_) {
    if (const std::optional<FileRange> range = NextFileRange()) {
      Slot* const slot = TakeFree();
      if (slot == nullptr) break;
      HandOut(slot, index);
      reading.unlock();
      ReadFileBatch(slot, *range);
      return slot;
    }
    SyncFilePosition();
    position_.reset();  // read(2) moves it on
    Batch& input = reading_->input;
    input.Fill(/*wait=*/true);
    const std::string_view lines = input.Lines();
    if (lines.empty()) {
      if (input.AtEnd() || input.Error() != 0) break;
      if (input.Full() && !ConvertLongLineInOrder(convert)) break;
      continue;
    }
    Slot* const next = TakeFree();
    if (next == nullptr) break;
    Slot* const slot = reading_;
    input.HandRestTo(next->input);
    reading_ = next;
    HandOut(slot, index);
    SetLines(slot, lines);
    return slot;
  }
  input_done_ = true;
  SyncFilePosition();
  return nullptr;
}

// Where standard input is a regular file, the place of the next batch in it, ending at the last
// line end of a small window read at the end of a full batch: the batch itself is then read by
// its thread, side by side with the others, rather than in turn under the input lock (a read of
// 64 KiB takes some 8 us, a tenth of converting it: on 15 CPUs the threads waited for the lock a
// third of their time). Nothing where the batch is read in turn, as from a pipe: the file ends
// within it, the window holds no line end (lines that long), or a read fails (which then happens
// again in order).
std::optional<FileRange> Pipeline::NextFileRange() {
  if (!file_) return std::nullopt;
  Batch& rest = reading_->input;  // what was read in turn before, not handed out
  if (rest.AtEnd() || rest.Error() != 0) return std::nullopt;
  if (!position_) {
    const off_t at = ::lseek(0, 0, SEEK_CUR);
    if (at < 0) {
      file_ = false;
      return std::nullopt;
    }
    position_ = at - static_cast<off_t>(rest.Data().size());
  }
  const off_t window_at = *position_ + static_cast<off_t>(BatchSize - window_.size());
  if (ReadInputAt(window_.data(), window_.size(), window_at) !=
      static_cast<ssize_t>(window_.size()))
    return std::nullopt;
  const auto* lf = static_cast<const char*>(::memrchr(window_.data(), '\n', window_.size()));
  if (lf == nullptr) return std::nullopt;
  const off_t end = window_at + (lf - window_.data()) + 1;
  const FileRange range{*position_, static_cast<std::size_t>(end - *position_)};
  rest.Reset();  // read again, as the start of this batch
  position_ = end;
  position_ahead_ = true;
  return range;
}

// Moves the file's own position to where the input not handed out begins, for reading in turn,
// and at the end for whoever reads the file after this program.
void Pipeline::SyncFilePosition() {
  if (!position_ahead_) return;
  position_ahead_ = false;
  if (::lseek(0, *position_, SEEK_SET) != *position_) file_ = false;
}

// Puts the slot, just read or about to be read, next in the order of the input, for thread
// `index` to convert. Under the input lock.
void Pipeline::HandOut(Slot* slot, unsigned index) {
  const std::lock_guard hold(lock_);
  slot->output = TakeOutput(index);
  slot->converter = index;
  slot->number = handed_out_;
  in_order_[handed_out_++ % in_order_.size()] = slot;
}

// Reads the batch at range, outside the input lock. A read error ends the input at this batch's
// last whole line: no later batch, read already or not, is written.
void Pipeline::ReadFileBatch(Slot* slot, FileRange range) {
  slot->input.Reset();
  slot->input.ReadAt(range.offset, range.size);
  SetLines(slot, slot->input.Lines());
  if (slot->input.Error() == 0) return;
  const std::lock_guard hold(lock_);
  if (slot->number < cut_batch_) {
    cut_batch_ = slot->number;
    read_error_ = slot->input.Error();
  }
  stopped_ = true;
  changed_.notify_one();
}

void Pipeline::SetLines(Slot* slot, std::string_view lines) {
  slot->lines = lines;
  slot->place = {.begin = lines.data(), .first_line = 0, .counts = &counts_, .batch = slot->number};
  counts_.Tell(slot->number, CountLineEnds(lines));
}

// The batch being read is full and holds no line end: once everything before it is written, this
// thread converts that line piece by piece and writes it, as no batch is handed out meanwhile.
// Returns whether the input goes on after it.
bool Pipeline::ConvertLongLineInOrder(const LineConverter& convert) {
  {
    std::unique_lock hold(lock_);
    reader_waits_ = true;
    changed_.wait(hold, [this] { return (written_ == handed_out_ && !writing_) || stopped_; });
    reader_waits_ = false;
    if (stopped_) return false;
    writing_ = true;
  }
  bool goes_on = true;
  try {
    const std::size_t line = counts_.AddLines(1);
    line_cut_ = !ConvertLongLine(reading_->input, line, convert, out_);
    out_.Flush();  // before this thread waits for more input: a typed line is answered at once
  } catch (const std::runtime_error& e) {
    failure_ = e.what();
    goes_on = false;
  }
  const std::lock_guard hold(lock_);
  writing_ = false;
  stopped_ = stopped_ || out_.Failed();
  return goes_on && !line_cut_ && !stopped_;
}

// Marks the slot converted and, unless another thread is writing, writes every converted batch
// that is next in order, in as few writes as may be, and frees them.
void Pipeline::Converted(Slot* slot) {
  std::unique_lock hold(lock_);
  slot->converted = true;
  if (writing_) return;  // the thread writing comes to this one when its turn comes
  writing_ = true;
  std::array<std::string_view, MaxSlots> pieces;
  while (true) {
    std::size_t ready = 0;
    std::size_t shown = 0;  // those not after a read error
    while (written_ + ready < handed_out_) {
      const Slot* const next = in_order_[(written_ + ready) % in_order_.size()];
      if (!next->converted) break;
      if (next->number <= cut_batch_) pieces.at(shown++) = *next->output;
      ++ready;
    }
    if (ready == 0) break;
    hold.unlock();
    out_.WriteEach(std::span(pieces.data(), shown));
    hold.lock();
    for (std::size_t k = 0; k < ready; ++k) {
      Slot* const done = in_order_[written_++ % in_order_.size()];
      done->converted = false;
      free_outputs_.push_back({done->output, done->converter});
      done->output = nullptr;
      free_.push_back(done);
    }
    stopped_ = stopped_ || out_.Failed();
    if (reader_waits_) changed_.notify_one();
  }
  writing_ = false;
  if (reader_waits_) changed_.notify_one();
}

int Pipeline::Run() {
  // On one CPU this thread does it all alone: more threads taking turns on it only add the
  // switches between them.
  StartAndWork(0);
  if (thrown_) std::rethrow_exception(thrown_);
  const int input_error = read_error_ != 0 ? read_error_ : reading_->input.Error();
  if (!failure_.empty()) {
    out_.Finish();
    return Failure(failure_);
  }
  if (input_error != 0 && !out_.Failed()) {
    errno = input_error;
    ReportInputError();
    out_.Finish();
    if (line_cut_) Failure("the last line is cut: its output so far is written without a line end");
    return ExitFailure;
  }
  return out_.Finish();
}

}  // namespace

std::size_t InputLineNumberOf(std::string_view line) {
  LinePlace& place = line_place;
  if (place.first_line == 0) place.first_line = place.counts->FirstLineOf(place.batch);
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
  line_place = {.begin = text.data(), .first_line = 1};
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
  Pipeline pipeline(ThreadCount(), make_converter);
  return pipeline.Run();
}

}  // namespace sulam::cli
