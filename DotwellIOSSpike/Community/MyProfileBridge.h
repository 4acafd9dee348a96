#pragma once
// The bridge's profile operations that the my-profile store drives: my profile read and observed
// from the community library, fetched from the service, updated, an avatar uploaded first, and
// the user's projects fetched after a sign-in. `MurraBridgeImpl` serves them; tests use fakes.
//
// Main run loop.
#include <Content/MurraBridge.h>

#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <optional>
#include <string>

namespace dotwell {

/// `found`: my profile exists with a user name; `missing`: the service has none for the user (or
/// its user name is empty); `failed`: anything else, a time-out included.
enum class MyProfileFetchResult { found, missing, failed };

/// `usernameTaken`: the service answered 409.
enum class ProfileUpdateResult { updated, usernameTaken, failed };

class MyProfileBridge {
 public:
  virtual ~MyProfileBridge() = default;

  /// The empty profile when the library holds none.
  virtual DotwellProfile myProfile() = 0;
  /// The current profile first, then every change, on the main run loop.
  virtual platform::Publisher<DotwellProfile> myProfilePublisher() = 0;
  virtual platform::Task<MyProfileFetchResult> fetchMyProfile() = 0;
  /// The user name is also the display name; `pictureFileId` is the local id of an uploaded file entry.
  virtual platform::Task<ProfileUpdateResult> updateMyProfile(std::string username,
                                                              std::optional<std::string> pictureFileId,
                                                              std::string biography) = 0;
  /// The local id of the new file entry of the JPEG at `jpegPath`, once uploaded; none otherwise.
  virtual platform::Task<std::optional<std::string>> uploadAvatar(std::string jpegPath) = 0;
  /// Every page of the user's projects (20 a page, at most 50 pages).
  virtual platform::Task<void> fetchAllMyProjects(bool append) = 0;
  /// The URL of a profile picture's file entry (the image service's, else the stored file's as a
  /// file URL), waiting a few seconds for the entry; none without one.
  virtual platform::Task<std::optional<std::string>> profilePictureURL(std::string fileEntryId);
};

}  // namespace dotwell
