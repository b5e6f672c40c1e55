#pragma once
// The one reader of input files named by documents and configurations (images, fonts): regular files only, opened
// without blocking, and never more than a cap, so that a path naming a pipe, a device or a huge file can neither
// hang the engine nor exhaust its memory.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vellumdex::file_read {

// The largest input file read. No image within the pixel cap needs anywhere near this many bytes (8-bit RGBA
// stored without compression stays under 300 MiB), and the largest font collections are a fraction of it.
inline constexpr uint64_t kMaxInputFileBytes = uint64_t{512} << 20;

// Reads the regular file at `path` whole into `bytes`. On failure returns false with `error` set: the operating
// system's text for a path that cannot be opened or read (a NUL in the path is EINVAL, a directory EISDIR), "not a
// regular file" for pipes, devices and sockets, and "file larger than {max_bytes} bytes" past the cap (also when
// the file grows past it while being read).
bool read_regular_file(const std::string& path, std::string& bytes, std::string& error,
                       uint64_t max_bytes = kMaxInputFileBytes);

// The same checks, but reads only the first `prefix` bytes (all of a shorter file): enough to tell a format by its
// signature without reading the rest.
bool read_regular_file_prefix(const std::string& path, size_t prefix, std::string& bytes, std::string& error,
                              uint64_t max_bytes = kMaxInputFileBytes);

// The same checks; reads the first `head` bytes and, when more follow and `wants_rest` says so of those bytes, the
// rest through the same opening: a reader that needs a file whole only when it is of some kind opens it once.
// `whole` says whether `bytes` holds the whole file.
bool read_regular_file_head_then_rest(const std::string& path, size_t head,
                                      const std::function<bool(std::string_view)>& wants_rest, std::string& bytes,
                                      bool& whole, std::string& error, uint64_t max_bytes = kMaxInputFileBytes);

}  // namespace vellumdex::file_read
