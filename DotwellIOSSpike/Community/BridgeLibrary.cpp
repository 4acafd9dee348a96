#include <Community/BridgeLibrary.h>

#include <Content/ProjectData.h>

#include <chrono>
#include <map>

namespace dotwell::bridge_library {

DotwellPost postFrom(const MurraKitMurraPost& post) {
  const auto content = decodeProjectData(post.data(), post.type());
  DotwellPost out;
  out.localId = post.postId().value_();
  out.remoteId = post.remoteId().value_();
  out.type = post.type();
  out.isBook = out.type == "book";
  out.title = content.title;
  out.originType = content.originType;
  out.drawings = content.drawings;
  out.animationFileId = content.animationFileId;
  out.authorProfileId = post.authorProfileId().value_();
  out.status = post.status() == MurraKitMurraPostCompanion::shared().STATUS_PUBLISHED() ? PixelPostStatus::published
                                                                                       : PixelPostStatus::privateHidden;
  out.nbLikes = post.nbLikes();
  out.nbComments = post.nbComments();
  out.nbTimesPlayed = post.nbForks();
  out.isLiked = post.isLiked();
  out.isBookmarked = post.isBookmarked();
  out.isReported = post.isReported();
  return out;
}

DotwellProject projectFrom(const MurraKitMurraProject& project) {
  auto content = decodeProjectData(project.data(), project.type());
  DotwellProject out;
  out.id = project.projectId().value_();
  out.remoteId = project.remoteId().value_();
  out.type = project.type();
  out.status = project.status();
  out.isBook = out.type == "book";
  out.title = std::move(content.title);
  out.originType = std::move(content.originType);
  out.aiPrompt = std::move(content.aiPrompt);
  out.drawings = std::move(content.drawings);
  out.saves = std::move(content.saves);
  out.animationFileId = std::move(content.animationFileId);
  if (const auto parent = project.originalRemotePostId()) out.parentPostId = parent->value_();
  out.updatedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(project.updatedAt()));
  return out;
}

DotwellProfile profileFrom(const MurraKitMurraProfile& profile) {
  DotwellProfile out;
  out.localId = profile.profileId().value_();
  out.remoteId = profile.remoteId().value_();
  out.username = profile.username();
  out.displayName = profile.displayName();
  out.biography = profile.biography();
  if (const auto picture = profile.jpgPictureRemoteFileEntryId()) out.pictureFileId = picture->value_();
  out.isFollowedByMe = profile.isFollowed();
  out.isReportedByMe = profile.isReported();
  out.nbFollowers = profile.nbFollowers();
  out.nbFollows = profile.nbFollows();
  out.nbPosts = profile.nbPosts();
  return out;
}

bool isUsable(const DotwellPost& post) {
  if (post.remoteId.empty() || post.drawings.empty()) return false;
  for (const auto& drawing : post.drawings) {
    if (drawing.id.empty()) return false;
    bool hasCells = false;
    for (const auto& row : drawing.matrix) hasCells = hasCells || !row.empty();
    if (!hasCells) return false;
  }
  return true;
}

std::vector<std::string> idTexts(const MurraKitMurraManagerWrapperStateLocalIdArray& state) {
  std::vector<std::string> ids;
  ids.reserve(state.ids().size());
  for (const auto& id : state.ids()) ids.push_back(id.value_());
  return ids;
}

std::vector<DotwellPost> orderedByRemoteIds(const std::vector<DotwellPost>& posts, const std::vector<std::string>& ids) {
  std::map<std::string, const DotwellPost*> byRemoteId;
  for (const auto& post : posts) byRemoteId.emplace(post.remoteId, &post);
  std::vector<DotwellPost> ordered;
  for (const auto& id : ids) {
    if (const auto it = byRemoteId.find(id); it != byRemoteId.end()) ordered.push_back(*it->second);
  }
  return ordered;
}

MurraCollection::Post customListOf(const std::vector<std::string>& remoteIds) {
  return MurraCollection::Post::customList(MurraBridge::customListId(remoteIds), remoteIds);
}

}  // namespace dotwell::bridge_library

namespace dotwell::bridge_library {

namespace {

std::shared_ptr<const ::MurraAuthorFilter> libraryAuthorFilter(const dotwell::MurraAuthorFilter& filter) {
  return std::visit(
      [](const auto& value) -> std::shared_ptr<const ::MurraAuthorFilter> {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, dotwell::MurraAuthorFilter::Me>) {
          return {std::shared_ptr<void>(), &MurraAuthorFilterMe::shared()};  // the library's own, never freed
        } else if constexpr (std::is_same_v<V, dotwell::MurraAuthorFilter::NotMe>) {
          return {std::shared_ptr<void>(), &MurraAuthorFilterNotMe::shared()};
        } else {
          return std::make_shared<MurraAuthorFilterProfile>(MurraLocalId(value.profileId));
        }
      },
      filter.value);
}

std::shared_ptr<const ::MurraDateFilter> libraryDateFilter(const dotwell::MurraDateFilter& filter) {
  return std::visit(
      [](const auto& value) -> std::shared_ptr<const ::MurraDateFilter> {
        using V = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<V, dotwell::MurraDateFilter::LastDays>) {
          return std::make_shared<MurraDateFilterLastDays>(value.nbDays);
        } else if constexpr (std::is_same_v<V, dotwell::MurraDateFilter::LastDaysFrom>) {
          return std::make_shared<MurraDateFilterLastDaysFrom>(value.nbDays, value.fromUnixTimestampSeconds);
        } else {
          return {std::shared_ptr<void>(), &MurraDateFilterAllTime::shared()};
        }
      },
      filter.value);
}

}  // namespace

std::shared_ptr<const MurraKitMurraEntityCollectionPost> postCollection(const MurraCollection::Post& collection) {
  using P = MurraCollection::Post;
  return std::visit(
      [](const auto& c) -> std::shared_ptr<const MurraKitMurraEntityCollectionPost> {
        using C = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<C, P::Bookmarked>) {
          const auto author = c.authorFilter ? libraryAuthorFilter(*c.authorFilter) : nullptr;
          return std::make_shared<MurraKitMurraEntityCollectionPostBookmarked>(c.dataTypeFilter, author.get());
        } else if constexpr (std::is_same_v<C, P::Category>) {
          return std::make_shared<MurraKitMurraEntityCollectionPostCategory>(MurraKitMurraRemoteId(c.categoryId));
        } else if constexpr (std::is_same_v<C, P::CustomList>) {
          std::vector<MurraKitMurraRemoteId> ids;
          for (const auto& id : c.postIds) ids.emplace_back(id);
          return std::make_shared<MurraKitMurraEntityCollectionPostCustomList>(MurraLocalId(c.id), ids);
        } else if constexpr (std::is_same_v<C, P::MightLike>) {
          return std::make_shared<MurraKitMurraEntityCollectionPostMightLike>(MurraLocalId(c.postId));
        } else if constexpr (std::is_same_v<C, P::MostLiked>) {
          return std::make_shared<MurraKitMurraEntityCollectionPostMostLiked>(*libraryDateFilter(c.dateFilter));
        } else if constexpr (std::is_same_v<C, P::PostPlay>) {
          return std::make_shared<MurraKitMurraEntityCollectionPostPostPlay>(MurraLocalId(c.postId));
        } else if constexpr (std::is_same_v<C, P::SimilarPosts>) {
          return std::make_shared<MurraKitMurraEntityCollectionPostSimilarPosts>(MurraLocalId(c.postId));
        } else if constexpr (std::is_same_v<C, P::ForProfile>) {
          return std::make_shared<MurraKitMurraEntityCollectionPostForProfile>(MurraLocalId(c.profileId));
        } else if constexpr (std::is_same_v<C, P::Query>) {
          return std::make_shared<MurraKitMurraEntityCollectionPostQuery>(
              MurraKitMurraSearchQuery(c.searchQuery.input, c.searchQuery.dataTypeFilter));
        } else if constexpr (std::is_same_v<C, P::MyPosts>) {
          return {std::shared_ptr<void>(), &MurraKitMurraEntityCollectionPostMyPosts::shared()};
        } else if constexpr (std::is_same_v<C, P::ForYou>) {
          return {std::shared_ptr<void>(), &MurraKitMurraEntityCollectionPostForYou::shared()};
        } else if constexpr (std::is_same_v<C, P::Recent>) {
          return {std::shared_ptr<void>(), &MurraKitMurraEntityCollectionPostRecent::shared()};
        } else if constexpr (std::is_same_v<C, P::FromMyFollows>) {
          return {std::shared_ptr<void>(), &MurraKitMurraEntityCollectionPostFromMyFollows::shared()};
        } else if constexpr (std::is_same_v<C, P::DailyPosts>) {
          return {std::shared_ptr<void>(), &MurraKitMurraEntityCollectionPostDailyPosts::shared()};
        } else {
          static_assert(std::is_same_v<C, P::UserMightLike>, "every post collection has its library object");
          return {std::shared_ptr<void>(), &MurraKitMurraEntityCollectionPostUserMightLike::shared()};
        }
      },
      collection.value);
}

}  // namespace dotwell::bridge_library
