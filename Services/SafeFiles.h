#pragma once
// Files under the state and content folders, opened without following links.
//
// A relative path is resolved beneath its root folder with openat2(RESOLVE_BENEATH |
// RESOLVE_NO_SYMLINKS) where the kernel has it, else component by component with O_NOFOLLOW, so
// neither a link planted in the folder nor "../" reaches a file outside it. The root itself may be
// a link (it is the folder the server was started with). Folders are made rwx------ and files
// rw------- whatever the umask. Free functions, safe from any thread.
#include <Platform/Storage/FileDescriptor.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dotwell::services {

/// An open descriptor, closed when it goes.
using FileHandle = platform::detail::FileDescriptor;

/// Opens `relative` beneath `root` with `flags` (O_NOFOLLOW and O_CLOEXEC always added; O_CREAT
/// creates rw-------). An invalid handle with errno set when it cannot: ENOENT, ELOOP for a link,
/// EXDEV for a path that leaves the root.
FileHandle openBeneath(const std::filesystem::path& root, const std::filesystem::path& relative, int flags);

/// The regular file's bytes, or nullopt when it is missing, is not a regular file, is reached
/// through a link or is larger than `maxBytes` (`tooLarge` then set when given).
std::optional<std::string> readBeneath(const std::filesystem::path& root, const std::filesystem::path& relative,
                                       std::size_t maxBytes, bool* tooLarge = nullptr);

/// Writes `name` (a plain file name) in `folder` atomically: a temporary rw------- file beside it,
/// flushed, renamed over the target, the folder flushed. Throws std::runtime_error naming only
/// `name` when it cannot.
void writeBeneathAtomically(const std::filesystem::path& folder, std::string_view name, std::string_view data);

/// Creates `folder` (and missing parents) when missing and makes it rwx------; throws
/// std::runtime_error when it is a link or not a folder.
void makePrivateFolder(const std::filesystem::path& folder);

/// Removes the temporary files interrupted atomic writes left in `folder` (".<name>.tmp-<suffix>").
/// Returns how many went.
std::size_t removeInterruptedWrites(const std::filesystem::path& folder);

}  // namespace dotwell::services
