#include "image/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstring>
#include <optional>

#include "translit/message_text.h"

namespace sulam {

namespace fs = std::filesystem;

std::string FileWriteError(const fs::path& file, std::string_view what, int error_number) {
  std::string message = "cannot write '" + EscapedForMessage(file.native()) + "': ";
  message += what;
  if (error_number != 0) message += std::string(" (") + std::strerror(error_number) + ")";
  return message;
}

namespace {

// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int MaxLinksFollowed = 40;
constexpr std::string_view TemporaryName = ".sulam-XXXXXX";

struct Failure {
  std::string_view what;
  int error_number;
};

// The descriptor that /dev/stdout, /dev/stderr, /dev/fd/N or /proc/self/fd/N names. Opening the
// name instead would open the file behind the descriptor anew: at its start, truncated, not
// appended to; and with the descriptor closed, the rename path would replace the link itself.
std::optional<int> NamedDescriptor(std::string_view name) {
  if (name == "/dev/stdin") return 0;
  if (name == "/dev/stdout") return 1;
  if (name == "/dev/stderr") return 2;
  for (const std::string_view folder : {"/dev/fd/", "/proc/self/fd/"}) {
    if (!name.starts_with(folder)) continue;
    name.remove_prefix(folder.size());
    int fd = -1;
    const auto [end, status] = std::from_chars(name.data(), name.data() + name.size(), fd);
    if (status == std::errc{} && end == name.data() + name.size() && fd >= 0) return fd;
  }
  return std::nullopt;
}

bool WriteAll(int fd, std::string_view bytes, std::optional<off_t> at = std::nullopt) {
  while (!bytes.empty()) {
    const ssize_t written = at ? ::pwrite(fd, bytes.data(), bytes.size(), *at)
                               : ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
    if (at) *at += written;
  }
  return true;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return fd_; }
  // Closes it, reporting what close(2) reports (a delayed write error on some file systems).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The file the name stands for, links followed as open(2) follows them but stopping at the first
// name that does not exist, which is then the file to create.
// Or, when a link leads to one of the names of a descriptor, that descriptor.
struct Target {
  fs::path path;
  bool exists = false;
  struct stat status {};
  std::optional<int> descriptor;
};

std::optional<Failure> Resolve(const fs::path& name, Target& target) {
  fs::path path = name;
  for (int followed = 0;; ++followed) {
    if (const std::optional<int> fd = NamedDescriptor(path.native())) {
      target = {path, true, {}, fd};
      return std::nullopt;
    }
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
      if (errno != ENOENT) return Failure{"cannot reach the file", errno};
      target = {path, false, {}, std::nullopt};
      return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode)) {
      target = {path, true, status, std::nullopt};
      return std::nullopt;
    }
    if (followed == MaxLinksFollowed) return Failure{"cannot follow the link", ELOOP};
    std::array<char, PATH_MAX> link{};
    const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
    if (length < 0 || static_cast<std::size_t>(length) == link.size()) {
      return Failure{"cannot follow the link", length < 0 ? errno : ENAMETOOLONG};
    }
    const fs::path points_to(std::string(link.data(), static_cast<std::size_t>(length)));
    path = points_to.is_absolute() ? points_to : path.parent_path() / points_to;
  }
}

// The temporary file's name for the signal handler, which can reach nothing but what is global.
// It is filled before `temporary_named` is set and the handlers installed, and cleared after they
// are taken down; nothing else writes it.
std::array<char, PATH_MAX> temporary_for_signals{};
volatile std::sig_atomic_t temporary_named = 0;
constexpr std::array<int, 3> CleanedUpSignals = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemoveTemporaryAndStop(int signal_number) {
  if (temporary_named != 0) ::unlink(temporary_for_signals.data());
  // SA_RESETHAND has put back the default action: the signal ends the program once this returns.
  ::raise(signal_number);
}

// While it lives, the three signals that ask the program to stop remove the temporary file
// first. A signal the program ignores (nohup) stays ignored.
class TemporaryFileGuard {
 public:
  explicit TemporaryFileGuard(const std::string& path) {
    path.copy(temporary_for_signals.data(), temporary_for_signals.size() - 1);
    temporary_named = 1;
    struct sigaction remove {};
    remove.sa_handler = RemoveTemporaryAndStop;
    remove.sa_flags = SA_RESETHAND;
    sigemptyset(&remove.sa_mask);
    for (std::size_t i = 0; i < CleanedUpSignals.size(); ++i) {
      ::sigaction(CleanedUpSignals[i], nullptr, &old_[i]);
      if (old_[i].sa_handler != SIG_IGN) ::sigaction(CleanedUpSignals[i], &remove, nullptr);
    }
  }
  ~TemporaryFileGuard() {
    for (std::size_t i = 0; i < CleanedUpSignals.size(); ++i) {
      ::sigaction(CleanedUpSignals[i], &old_[i], nullptr);
    }
    temporary_named = 0;
    temporary_for_signals.fill('\0');
  }
  TemporaryFileGuard(const TemporaryFileGuard&) = delete;
  TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

 private:
  std::array<struct sigaction, CleanedUpSignals.size()> old_{};
};

std::optional<Failure> WriteToDescriptor(int fd, std::string_view bytes) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return Failure{"the descriptor is not open", errno};
  if (!WriteAll(fd, bytes)) return Failure{"writing failed", errno};
  return std::nullopt;
}

std::optional<Failure> WriteNonRegular(const fs::path& path, std::string_view bytes) {
  Descriptor out(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (out.Get() < 0) return Failure{"cannot open the file", errno};
  if (!WriteAll(out.Get(), bytes)) return Failure{"writing failed", errno};
  if (!out.Close()) return Failure{"writing failed", errno};
  return std::nullopt;
}

// Overwrites the file where it is, after taking the room for the new content, so that a full disk
// is found before the old content is touched. A set-user-ID or set-group-ID bit goes first: the
// system clears it on a write only for a writer without the privilege to keep it.
std::optional<Failure> WriteInPlace(const Target& target, std::string_view bytes) {
  Descriptor out(::open(target.path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
  if (out.Get() < 0) return Failure{"cannot open the file", errno};
  if ((target.status.st_mode & (S_ISUID | S_ISGID)) != 0 &&
      ::fchmod(out.Get(), target.status.st_mode & 0777) != 0 && errno != EPERM) {
    return Failure{"cannot set the permissions", errno};
  }
  if (!bytes.empty()) {
    const int reserved = ::posix_fallocate(out.Get(), 0, static_cast<off_t>(bytes.size()));
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL) {
      return Failure{"no room for it", reserved};
    }
  }
  if (!WriteAll(out.Get(), bytes, off_t{0}) ||
      ::ftruncate(out.Get(), static_cast<off_t>(bytes.size())) != 0) {
    return Failure{"writing failed", errno};
  }
  if (::fsync(out.Get()) != 0 || !out.Close()) return Failure{"writing failed", errno};
  return std::nullopt;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The folder's entries on the disk, so that the rename outlives a crash. Not every file system
// can sync a folder; the file is written all the same.
void SyncFolder(const fs::path& folder) {
  Descriptor dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() >= 0) ::fsync(dir.Get());
}

enum class Renamed { Done, WriteInPlace };

// Through a temporary file beside the target. WriteInPlace when the folder takes no new file
// (not writable) or the old file's group cannot be given to the new one.
std::optional<Failure> WriteByRename(const Target& target, std::string_view bytes,
                                     Renamed& outcome) {
  const fs::path folder = target.path.parent_path();
  std::string temporary = (folder / TemporaryName).string();
  Descriptor out(::mkostemp(temporary.data(), O_CLOEXEC));
  if (out.Get() < 0) {
    if (errno == EACCES && target.exists) {
      outcome = Renamed::WriteInPlace;
      return std::nullopt;
    }
    return Failure{"cannot create the file", errno};
  }
  const TemporaryFileGuard guard(temporary);
  const auto fail = [&](Failure failure) {
    ::unlink(temporary.c_str());
    return failure;
  };
  if (target.exists) {
    struct stat made {};
    if (::fstat(out.Get(), &made) != 0 || (made.st_gid != target.status.st_gid &&
                                           ::fchown(out.Get(), -1, target.status.st_gid) != 0)) {
      ::unlink(temporary.c_str());
      outcome = Renamed::WriteInPlace;
      return std::nullopt;
    }
  }
  // After the chown, which may clear the permission bits it would make dangerous.
  const mode_t mode = target.exists ? target.status.st_mode & 0777 : NewFileMode();
  if (::fchmod(out.Get(), mode) != 0) return fail({"cannot set the permissions", errno});
  if (!WriteAll(out.Get(), bytes)) return fail({"writing failed", errno});
  if (::fsync(out.Get()) != 0 || !out.Close()) return fail({"writing failed", errno});
  if (::rename(temporary.c_str(), target.path.c_str()) != 0) {
    return fail({"cannot replace the file", errno});
  }
  SyncFolder(folder);
  outcome = Renamed::Done;
  return std::nullopt;
}

std::optional<Failure> Replace(const fs::path& file, std::string_view bytes) {
  Target target;
  if (auto failure = Resolve(file, target)) return failure;
  if (target.descriptor) return WriteToDescriptor(*target.descriptor, bytes);
  if (target.exists && !S_ISREG(target.status.st_mode)) return WriteNonRegular(target.path, bytes);
  if (target.exists && ::faccessat(AT_FDCWD, target.path.c_str(), W_OK, AT_EACCESS) != 0) {
    return Failure{"the file may not be written", errno};
  }
  const bool shared =
      target.exists && (target.status.st_nlink > 1 || target.status.st_uid != ::geteuid());
  Renamed outcome = Renamed::WriteInPlace;
  if (!shared) {
    if (auto failure = WriteByRename(target, bytes, outcome)) return failure;
  }
  if (outcome == Renamed::WriteInPlace) return WriteInPlace(target, bytes);
  return std::nullopt;
}

}  // namespace

bool ReplaceFileContents(const fs::path& file, std::string_view bytes, std::string& error) {
  const std::optional<Failure> failure = Replace(file, bytes);
  if (failure) error = FileWriteError(file, failure->what, failure->error_number);
  return !failure;
}

}  // namespace sulam
