/*
 * Gives the game's result screen its access to the app: profile state, gifts, bookmarks, catalog
 * suggestions, rewarded ads and the views it shows. Most calls pass straight to a shared store or
 * model, read at the time of the call. The one state kept here is a counter that rises when the
 * secret or unlocked drawings change, which the result's cells can follow through a single
 * publisher.
 */
#include "GameResultWiring.h"

#include <Catalog/CatalogBooks.h>
#include <Catalog/CatalogModel.h>
#include <Catalog/DrawingCell.h>
#include <Community/MyProfileStore.h>
#include <Content/MurraBridge.h>
#include <Game/StoreResultServices.h>
#include <Overlay/DrawingTile.h>
#include <Platform/Core/Cancellable.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/DrawingPreviewView.h>
#include <Previews/PreviewContentAdapters.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/PreviewSaveRecords.h>
#include <Progress/BookmarkStore.h>
#include <Progress/GiftsStore.h>
#include <Progress/SecretDrawings.h>
#include <Progress/UnlockedDrawings.h>
#include <Results/GiftPanelView.h>
#include <Results/ResultRecommendationsView.h>
#include <Shell/AppRouter.h>
#include <Shell/Localization.h>
#include <Shell/RatingPrompt.h>

#include "AdsWiring.h"

namespace dotwell {

namespace {

namespace decl = platform::ui::decl;

std::string localizedText(std::string_view key) { return Localization::localized(key); }

// The handlers made in the constructor hold `this`, so an instance must stay at one address;
// makeAppResultServices creates it on the heap behind a shared pointer.
class AppResultServices final : public StoreResultServices {
 public:
  AppResultServices() {
    // One signal for the cells: either list changing raises it.
    auto raise = [this](const std::int64_t&) { signals_.set(signals_.get() + 1); };
    // dropFirst skips the first value of each publisher, so the counter moves only on what follows
    // it.
    secretSub_ = SecretDrawingsSignal::shared().revision.publisher().dropFirst().sink(raise);
    unlockedSub_ = UnlockedDrawingsSignal::shared().revision.publisher().dropFirst().sink(raise);
  }

  // Profile and progress.
  bool profileComplete() const override {
    // The profile store exists only over a community bridge; without one nobody
    // is signed in.
    if (!std::dynamic_pointer_cast<MyProfileBridge>(MurraBridge::shared())) return false;
    // Reached only when the bridge also offers the profile interface; the profile store is not
    // touched before that is known.
    return MyProfileStore::shared().state.get() == MyProfileStore::ProfileState::complete;
  }
  std::optional<CatalogPost> giftPost() const override { return GiftsStore::shared().giftPost.get(); }
  void unlockGift(const CatalogPost& post) override { GiftsStore::shared().unlockGift(post); }
  // The gift store's play request is how the catalog is asked to open a gift drawing: the
  // catalog screen opens it in the game screen and clears the request.
  void requestPlay(const CatalogPost& post) override { GiftsStore::shared().playRequest.set(post); }
  std::vector<CatalogPost> bookmarks() const override { return BookmarkStore::shared().bookmarks.get(); }
  // The number carries no meaning beyond having changed: two changes to the secret drawings and
  // one to the unlocked ones bring it from 0 to 3, without telling which list moved.
  platform::Publisher<std::int64_t> drawingSignals() const override { return signals_.publisher(); }

  // Catalog.
  std::vector<std::string> observedCategoryOrder() const override {
    return CatalogModel::shared().observedCategoryOrder();
  }
  std::vector<CatalogPost> resultForYouPosts() const override { return CatalogModel::shared().resultForYouPosts(); }

  // Shell.
  void requestRatingIfEligible() override { RatingPrompt::requestReviewIfEligible(); }
  void setDailyTutorialVisible(bool visible) override { AppRouter::shared().dailyTutorialVisible.set(visible); }

  // Ads.
  platform::Task<bool> showRewarded(std::string origin, std::optional<std::string> drawingId) override {
    return showRewardedVideo(std::move(origin), std::move(drawingId));
  }

  // Cells and sheets.
  decl::AnyView drawingCell(const CatalogPost& post) const override { return DrawingCell(post, std::nullopt, false); }
  // The cell needs its width in points, known only at layout, hence the geometry reader. The post
  // is captured by copy because the closure can run after this call has returned.
  decl::AnyView bookCell(const CatalogPost& post) const override {
    return decl::GeometryReader([post](const decl::GeometryProxy& proxy) -> decl::AnyView {
      return decl::AnyView(BookCell(post, proxy.size().width, localizedText));
    });
  }
  decl::AnyView projectCell(const GameSaveRecord& record) const override {
    // A saved book page: its live preview in the drawing tile, with the save's
    // progress.
    return decl::GeometryReader([record](const decl::GeometryProxy& proxy) -> decl::AnyView {
      // The tile's scale is 1 at a width of 172, so a cell 344 wide is drawn at 2.
      const double s = proxy.size().width / 172;
      std::function<decl::AnyView()> thumb = [record] {
        // The saved state is looked up when the tile asks for its thumbnail, by the record's
        // drawing id, while the progress shown by the tile comes from the captured record.
        return decl::AnyView(AnimatedDrawingPreview(
            previewPost(postFromSave(record)), previewSaveState(record.drawingId), classicTileTextureIndex(), false));
      };
      return decl::AnyView(DrawingTile(record.complete, record.progress, s, 4, true, true, std::move(thumb)))
          .frame(proxy.size().width, proxy.size().height);
    });
  }
  decl::AnyView animatedDrawingPreview(const CatalogPost& post, std::int64_t textureIndex) const override {
    // The saved state is found by the post's id, so a post without a save relies on what
    // previewSaveState returns for an unknown id.
    return AnimatedDrawingPreview(previewPost(post), previewSaveState(post.post_id), textureIndex, false);
  }
  decl::AnyView drawingPreviewView(const CatalogPost& post, std::function<void(const CatalogPost&)> onPlay,
                                   std::function<void()> onClose) const override {
    // Play and restart both start the picture from the result.
    auto play = [onPlay = std::move(onPlay)](const CatalogPost& chosen, DrawingPreviewPlayAction) {
      // The preview's action is ignored, and an empty `onPlay` is allowed: choosing play then does
      // nothing.
      if (onPlay) onPlay(chosen);
    };
    return DrawingPreviewView(post, false, std::nullopt, std::move(play), std::move(onClose));
  }
  decl::AnyView giftCollectView(GiftCollectOptions options) const override {
    // `options` is taken by value, so its texts and callbacks can be moved out into the view.
    return GiftCollectView(std::move(options.post), std::move(options.title), std::move(options.subtitle),
                           std::move(options.playLabel), std::move(options.dismissLabel), options.showsFireworks,
                           std::move(options.onColorNow), std::move(options.onNotNow));
  }

 private:
  // Declared before the two subscriptions, so it is destroyed after them: their handlers write to
  // it.
  platform::Published<std::int64_t> signals_{0};
  platform::AnyCancellable secretSub_;
  platform::AnyCancellable unlockedSub_;
};

}  // namespace

// Each call makes a separate object with its own counter and subscriptions.
std::shared_ptr<GameResultServices> makeAppResultServices() { return std::make_shared<AppResultServices>(); }

}  // namespace dotwell
