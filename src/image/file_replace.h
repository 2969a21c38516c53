// A whole file written as the shell's `>` would write it, but so that a failure (a full disk, a
// signal) leaves the old file whole wherever the file system allows it.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sulam {

// Makes `bytes` the whole content of `file`:
// - a symbolic link is followed to its target, which is created when missing; a loop is an error;
// - /dev/stdout, /dev/stderr and /dev/fd/N are written through that descriptor as it is (so it
//   appends when it was opened to append), and so is a target that is no regular file (a
//   terminal, a FIFO, a device);
// - a file the user may not write is refused, as `>` refuses it;
// - a file with more than one name, one of another owner, one whose group cannot be kept and
//   one in a folder the user may not write are written in place: their room is taken first (so a
//   full disk fails before anything is overwritten), then they are overwritten and cut to length,
//   so that every name shows the new content and the owner stays;
// - any other is written to a temporary file ".sulam-XXXXXX" in its folder, flushed to the disk
//   and renamed over the old file, which stays whole until then. It keeps the old file's group
//   and permission bits but never set-user-ID, set-group-ID or sticky; a new file gets 0666 less
//   the umask. The temporary file is removed on failure and on SIGINT, SIGTERM and SIGHUP.
// Returns false on failure with `error` naming the file and the reason.
[[nodiscard]] bool ReplaceFileContents(const std::filesystem::path& file, std::string_view bytes,
                                       std::string& error);

// "cannot write 'FILE': what (reason)", the name escaped for a terminal; no reason for 0.
std::string FileWriteError(const std::filesystem::path& file, std::string_view what,
                           int error_number);

}  // namespace sulam
