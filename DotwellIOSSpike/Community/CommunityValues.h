#pragma once
// The community library's entities as the app's values: every property is read once and the
// data text decoded with the entity's own type, so no library object outlives the call. Counters
// widen from the library's 32-bit integers; a post is published exactly when its status is the
// library's published status. Pure functions: any thread (lists are converted on
// `murraDecodeQueue`).
#include <Content/MurraBridge.h>

#include <v2/ios/MurraKitEntities.h>

namespace dotwell {

DotwellPost fromCommunityPost(const MurraKitMurraPost& post);
/// The project's fields without reading its data; `updatedAt` is milliseconds since 1970, kept
/// to the millisecond.
LibraryProject libraryProjectOf(const MurraKitMurraProject& project);
/// `libraryProjectOf` read with `DotwellProject::fromLibraryProject`.
DotwellProject fromCommunityProject(const MurraKitMurraProject& project);
DotwellProfile fromCommunityProfile(const MurraKitMurraProfile& profile);

}  // namespace dotwell
