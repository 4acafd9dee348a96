#pragma once
// The admin panel's local wipe: every entry of the Documents folder (hidden ones and folders with
// all they hold) and the app's own defaults domain go; caches, library, tmp and the credential
// store stay. The community library, whose storage root lies in Documents, first stops its queued
// actions and lets its database go, so nothing it still runs writes into the emptied folder.
// A link is removed as a link: nothing outside Documents is touched through one. An entry that
// cannot be removed is skipped and the rest go on; the wipe reports nothing. The running app
// keeps what it holds in memory: the person is told to restart it.
//
// Main run loop.
#include <filesystem>

namespace dotwell::admin {

/// Removes `folder`'s direct entries in listing order (links not followed); failures are skipped.
/// Returns how many entries went.
std::size_t removeFolderEntries(const std::filesystem::path& folder);

}  // namespace dotwell::admin
