#pragma once
// The community bridge in the app: the preload's bootstrap (with its recovery in AppPreloader)
// and, once signed in, the fetch of the user's projects.

#include <Shell/AppPreloader.h>

#include <string>

namespace dotwell {

/// Installs the bootstrap (talking to the local services at `servicesBase` in the development
/// environment).
void composeCommunity(const std::string& servicesBase);

/// The preload's steps after the bootstrap that the community owns: the project store installed
/// over the started bridge (and its bounded wait), and once signed in the user's project fetch.
void installCommunityPreload(PreloadServices& preload);

/// At quit, while the main loop still runs: the account's sign-in flows and the library's own work
/// are stopped and joined, and the bridge and the library objects it holds go, before the
/// process's statics.
void shutDownCommunity();

}  // namespace dotwell
