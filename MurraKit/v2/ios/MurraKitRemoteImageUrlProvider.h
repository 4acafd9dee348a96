#pragma once
// The image URL builder as the app sees it, implemented over the library's builder by
// `MurraKitRemoteImageUrlProviderWrapper`. Makes no request. Any thread.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitRemoteFileEntry.h>
#include <v2/ios/RemoteImageUrlConfig.h>

#include <optional>
#include <string>

class MURRAKIT_EXPORT MurraKitRemoteImageUrlProvider {
 public:
  virtual ~MurraKitRemoteImageUrlProvider();

  /// The entry's image URL with the options set in `urlConfig`; none when the entry has no usable
  /// remote id.
  virtual std::optional<std::string> getUrlRemoteFileEntry(const MurraKitRemoteFileEntry& remoteFileEntry,
                                                           const std::optional<RemoteImageUrlConfig>& urlConfig) = 0;

 protected:
  MurraKitRemoteImageUrlProvider() = default;
};
