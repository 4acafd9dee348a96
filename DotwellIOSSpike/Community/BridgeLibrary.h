#pragma once
// The bridge's own glue over the library's exported classes (internal to this role): the
// usable-post rule, ordering by remote ids, custom lists, and a publisher over a library state
// stream. Pure functions, any thread.
#include <Content/MurraBridge.h>

#include <Platform/Core/Publisher.h>

#include <v2/ios/MurraKitEntities.h>
#include <v2/ios/MurraKitEntityCollections.h>
#include <v2/ios/MurraKitFlows.h>
#include <v2/ios/MurraKitMurraManagerWrapper.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell::bridge_library {

/// A remote id, and drawings that each have an id and a matrix with a non-empty row.
bool isUsable(const DotwellPost& post);

/// The local ids of a collection's state, as texts, in order.
std::vector<std::string> idTexts(const MurraKitMurraManagerWrapperStateLocalIdArray& state);

/// For each wanted remote id in order, the post with that remote id (twice for an id given
/// twice); ids without a post, and posts of other ids, are left out.
std::vector<DotwellPost> orderedByRemoteIds(const std::vector<DotwellPost>& posts, const std::vector<std::string>& ids);

/// The custom list of these remote ids, named by `MurraBridge::customListId`.
MurraCollection::Post customListOf(const std::vector<std::string>& remoteIds);

/// The stream's values mapped, observed while subscribed, delivered on the main run loop.
template <typename S, typename T>
platform::Publisher<T> publisherOf(std::shared_ptr<MurraKitCStateFlow<S>> flow, std::function<T(const S&)> map) {
  return platform::Publisher<T>([flow, map](typename platform::Publisher<T>::Sink receive) {
    auto observation = flow->observeBlock([map, receive](const S& value) { receive(map(value)); });
    return platform::AnyCancellable([observation] { observation->close(); });
  });
}

}  // namespace dotwell::bridge_library
