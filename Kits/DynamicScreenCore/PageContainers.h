/*
 * Holds a screen's pages together with the settings that surround them, fixed at construction and
 * then only read. The base class keeps the shared settings, and each final class adds its pages
 * and answers type() and allPages() for them. Pages and contextual states are held through shared
 * pointers to const, so several owners can use one object and none can change it through a
 * container. The page data getters ask the page anew on each call and keep no copy here.
 */
#pragma once
// The two kinds of page container: one page, or a foreground page, a background page and
// step-by-step pairs of a moving and a static page. The renderer reads each page as page data.
#include "DynamicScreenCore/ContextualState.h"
#include "DynamicScreenCore/Page.h"
#include "DynamicScreenCore/PageContainer.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvik {

using ContextualStateList = std::vector<std::shared_ptr<const ContextualState>>;

/// What both kinds of container hold besides their pages.
class PageContainerBase : public PageContainer {
 public:
  // The getters returning references point into this object, so a caller that outlives the
  // container must copy what it needs.
  const PageContainerId& id() const override { return id_; }
  const std::string& title() const override { return title_; }
  Orientation orientation() const override { return orientation_; }
  // The list as given to the constructor, in its order and with any duplicates; it is not derived
  // from the pages, so a change in a page's needs does not show up here.
  const std::vector<std::string>& requirements() const override { return requirements_; }
  const std::vector<std::string>& capabilities() const override { return capabilities_; }
  const std::vector<std::string>& screenshotFileIds() const override { return screenshotFileIds_; }
  StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  const ContextualStateList& contextualStates() const { return contextualStates_; }

 protected:
  // Protected, so a base object exists only as part of one of the derived containers.
  PageContainerBase(PageContainerId id, std::string title, std::vector<std::string> requirements,
                    std::vector<std::string> capabilities, Orientation orientation, StatusBarStyle statusBarStyle,
                    ContextualStateList contextualStates, std::vector<std::string> screenshotFileIds);

 private:
  // Members are initialised in this order whatever the constructor's list says, so keep the two in
  // step when adding one.
  PageContainerId id_;
  std::string title_;
  std::vector<std::string> requirements_;
  std::vector<std::string> capabilities_;
  Orientation orientation_;
  StatusBarStyle statusBarStyle_;
  ContextualStateList contextualStates_;
  std::vector<std::string> screenshotFileIds_;
};

// The container for exactly one page, which it shares with any other holder of the pointer.
class SinglePageContainer final : public PageContainerBase {
 public:
  SinglePageContainer(PageContainerId id, std::string title, std::vector<std::string> requirements,
                      std::vector<std::string> capabilities, Orientation orientation, StatusBarStyle statusBarStyle,
                      ContextualStateList contextualStates, std::shared_ptr<const Page> page,
                      std::vector<std::string> screenshotFileIds);

  PageContainerType type() const override { return PageContainerType::singlePageContainer; }
  // Builds a new one-element vector on each call, adding an owner to the page while the vector
  // lives. It has one element even if the page pointer is null.
  std::vector<std::shared_ptr<const Page>> allPages() const override { return {page_}; }

  const std::shared_ptr<const Page>& page() const { return page_; }
  // Needs a non-null page, unlike page(), which hands out the pointer unchecked. An empty result
  // is passed on from the page as it is.
  std::optional<std::string> pageData() const { return page_->pageData(); }

 private:
  std::shared_ptr<const Page> page_;
};

// One step of a horizontal container: a moving page and the static page that goes with it. It is
// not a container itself and has no identifier, title or orientation of its own.
class MultiPageStepByStepPages {
 public:
  MultiPageStepByStepPages(std::shared_ptr<const Page> movingPage, std::shared_ptr<const Page> staticPage);

  const std::shared_ptr<const Page>& movingPage() const { return movingPage_; }
  const std::shared_ptr<const Page>& staticPage() const { return staticPage_; }
  // Dereferences its page, as do staticPageData() and both set getters, so a pair needs two
  // non-null pages before any of them is used.
  std::optional<std::string> movingPageData() const { return movingPage_->pageData(); }
  std::optional<std::string> staticPageData() const { return staticPage_->pageData(); }
  /// Unions over both pages and both layouts.
  std::set<std::string> requirements() const;
  std::set<std::string> capabilities() const;

 private:
  std::shared_ptr<const Page> movingPage_;
  std::shared_ptr<const Page> staticPage_;
};

// Combines one foreground and one background page with any number of step pairs, including none.
class HorizontalMultiPageContainer final : public PageContainerBase {
 public:
  HorizontalMultiPageContainer(PageContainerId id, std::string title, std::vector<std::string> requirements,
                               std::vector<std::string> capabilities, Orientation orientation,
                               StatusBarStyle statusBarStyle, ContextualStateList contextualStates, bool swipeable,
                               std::shared_ptr<const Page> foregroundPage, std::shared_ptr<const Page> backgroundPage,
                               std::vector<std::shared_ptr<const MultiPageStepByStepPages>> multiPageStepByStepPages,
                               std::vector<std::string> screenshotFileIds);

  PageContainerType type() const override { return PageContainerType::horizontalMultiPageContainer; }
  /// Each pair's moving then static page, then the foreground page, then the background page.
  std::vector<std::shared_ptr<const Page>> allPages() const override;

  bool swipeable() const { return swipeable_; }
  const std::shared_ptr<const Page>& foregroundPage() const { return foregroundPage_; }
  const std::shared_ptr<const Page>& backgroundPage() const { return backgroundPage_; }
  // The pairs in the order given, which is also the order allPages() follows; use this getter when
  // the pairing matters, since allPages() flattens it.
  const std::vector<std::shared_ptr<const MultiPageStepByStepPages>>& multiPageStepByStepPages() const {
    return multiPageStepByStepPages_;
  }
  // Requires a non-null foreground page; the background getter below has the same rule for its own
  // page.
  std::optional<std::string> foregroundPageData() const { return foregroundPage_->pageData(); }
  std::optional<std::string> backgroundPageData() const { return backgroundPage_->pageData(); }

 private:
  bool swipeable_;
  std::shared_ptr<const Page> foregroundPage_;
  std::shared_ptr<const Page> backgroundPage_;
  // Entries must be non-null, because allPages() dereferences each one without a check.
  std::vector<std::shared_ptr<const MultiPageStepByStepPages>> multiPageStepByStepPages_;
};

}  // namespace orvik
