#pragma once
// Whole files in and out: every read and write of a file the core makes goes through here, so
// that the platform's file calls live in this one place.

#include <cstdint>
#include <span>
#include <string>
#include <system_error>
#include <vector>

namespace picon {

// The whole file into `bytes` (its earlier content replaced, its memory kept). On failure the
// result is the system's error and `bytes` is empty; running out of memory throws bad_alloc.
std::error_code TryReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
std::error_code TryReadWholeFile(const std::string& path, std::string& bytes);

// The same for a file that must be a regular one: a folder gives EISDIR, anything else that is
// no regular file (a pipe, a device) EINVAL, without waiting for it.
std::error_code TryReadRegularFile(const std::string& path, std::string& bytes);

// The same for a file of at most `limit` bytes: a larger one gives EFBIG without being read.
// The file's size goes to `size` when it is known.
std::error_code TryReadRegularFile(const std::string& path, std::string& bytes, uint64_t limit,
                                   uint64_t* size = nullptr);
std::error_code TryReadRegularFile(const std::string& path, std::vector<uint8_t>& bytes,
                                   uint64_t limit, uint64_t* size = nullptr);

// The same, throwing PiconError whose what() is the system's message alone, for callers that
// put the path in front of it themselves.
void ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadWholeFile(const std::string& path);

// Writes the bytes under a temporary name in the target's folder and renames it into place,
// so the target is either its old self or complete. A target that does not exist yet is, where
// the file system allows, written as a nameless file that takes the target's name when whole. Fails
// with PiconError "Cannot create file \"<path>\". <reason>" and leaves no temporary file behind.
void WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes);

// How far a replacing write goes before it counts as done: Fast leaves the flushing to the
// system (pictures, made again by the next export); Durable flushes the file before the rename
// and the folder after it, for the user's own work, which a power cut must not empty.
enum class WriteMode : uint8_t { Fast, Durable };

// WriteFileReplacing that gives the system's error instead of throwing; the target is then as
// it was and no temporary file is left.
std::error_code TryWriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                                      WriteMode mode);

// The system's message for an error number, as std::generic_category words it.
std::string SystemText(int error);

}  // namespace picon
