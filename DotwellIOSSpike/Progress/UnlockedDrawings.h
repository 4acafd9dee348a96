#pragma once
// Unlocked drawings and textures: whether a catalog drawing can be played at once or only after a
// rewarded video, the drawings unlocked so far ("unlocked_posts") and the tile textures unlocked so
// far ("unlocked_pixel_textures").
//
// The rule consults six id lists: the configuration's rewarded-locked list, the For You shortlist,
// the daily months and short events (loaded once per process by `loadDrawingUnlockLists`), and the
// community and UA-image collections the catalog has loaded (which grow as it loads them). The
// rule reads them through one published copy, replaced in a single step, which is absent until the
// first load finishes: until then a drawing without a save or an earlier unlock is `pending`.
// A list that cannot be loaded is empty, so its drawings fall through to the stable hash: one
// drawing in three (hash divisible by 3) is locked.
//
// `UnlockedDrawingsSignal.revision` rises by 1 whenever the outcome of the rule may have changed.
//
// Lives on the main loop.
#include <Platform/Core/Published.h>
#include <Platform/Core/Task.h>
#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/State.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace dotwell {

enum class DrawingUnlockState { pending, unlocked, rewardedLocked };

class UnlockedDrawingsSignal : public platform::ui::decl::ObservableObject {
 public:
  static UnlockedDrawingsSignal& shared();
  /// The shared instance, for views that observe it.
  static std::shared_ptr<UnlockedDrawingsSignal> sharedPointer();
  static void resetShared();
  UnlockedDrawingsSignal() { observe(revision); }
  platform::Published<std::int64_t> revision{0};
};

class UnlockedDrawings {
 public:
  static constexpr std::string_view kUnlockedPostsKey = "unlocked_posts";
  static constexpr std::string_view kUnlockedTexturesKey = "unlocked_pixel_textures";
  static constexpr std::string_view kCommunityCategory = "category_community";
  static constexpr std::string_view kUAImagesCategory = "category_ua_images_v2";

  using IdSet = std::unordered_set<std::string>;

  /// Created on first use over the standard defaults and the build's UA flag.
  static UnlockedDrawings& shared();
  /// Forgets the shared instance (tests).
  static void resetShared();

  /// Reads the unlocked drawings and textures; a stored value that is not a list of texts reads
  /// as empty.
  UnlockedDrawings(platform::UserDefaults& defaults, bool uaBuild);
  UnlockedDrawings(const UnlockedDrawings&) = delete;
  UnlockedDrawings& operator=(const UnlockedDrawings&) = delete;

  /// The rule; no side effects.
  DrawingUnlockState isDrawingUnlocked(const std::string& drawingId, bool free) const;
  /// Adds the id (stored, revision raised) unless it is already unlocked.
  void unlockDrawing(const std::string& drawingId);
  /// Loads the lists once per process; a failing reader only empties its own list.
  platform::Task<void> loadDrawingUnlockLists();
  bool listsLoaded() const { return lists_ != nullptr; }

  /// Every tile texture is available, whatever the index.
  bool isTextureUnlocked(std::int64_t textureIndex) const;
  /// Adds and stores the texture id; no signal.
  void unlockTexture(const std::string& textureId);
  const IdSet& unlockedTextureIds() const { return unlockedTextureIds_; }
  const IdSet& unlockedPostIds() const { return unlockedPostIds_; }

  /// The catalog loaded posts of "category_community".
  void addCommunityDrawingIds(const std::vector<std::string>& ids);
  /// The catalog loaded posts of "category_ua_images_v2"; nothing unless this is a UA build.
  void addUADrawingIds(const std::vector<std::string>& ids);

 private:
  struct Lists {
    IdSet rewardedLocked, shortlist, daily, events, community, ua;
  };
  void publishGrownList();

  platform::UserDefaults& d_;
  bool uaBuild_;
  IdSet unlockedPostIds_;
  IdSet unlockedTextureIds_;
  IdSet communityDrawingIds_;
  IdSet uaDrawingIds_;
  std::shared_ptr<const Lists> lists_;
};

// The operations under the names the screens use, over the shared instance.
DrawingUnlockState isDrawingUnlocked(const std::string& drawingId, bool free);
void unlockDrawing(const std::string& drawingId);
platform::Task<void> loadDrawingUnlockLists();
bool isTextureUnlocked(std::int64_t textureIndex);
void unlockTexture(const std::string& textureId);
void addCommunityDrawingIds(const std::vector<std::string>& ids);
void addUADrawingIds(const std::vector<std::string>& ids);

}  // namespace dotwell
