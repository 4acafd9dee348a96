/*
 * Builds the two kinds of page container and the step pair, and gathers a horizontal container's
 * pages into one list. The constructors take their arguments by value and move them into members,
 * and they neither check the page pointers nor look inside the pages. A container's own
 * requirements and capabilities are therefore just the lists it was given, while a step pair works
 * its sets out from its two pages on each call.
 */
#include "DynamicScreenCore/PageContainers.h"

namespace orvik {

// Runs before the page members of either derived class are set, so nothing here can depend on a
// page.
PageContainerBase::PageContainerBase(PageContainerId id, std::string title, std::vector<std::string> requirements,
                                     std::vector<std::string> capabilities, Orientation orientation,
                                     StatusBarStyle statusBarStyle, ContextualStateList contextualStates,
                                     std::vector<std::string> screenshotFileIds)
    : id_(std::move(id)),
      title_(std::move(title)),
      requirements_(std::move(requirements)),
      capabilities_(std::move(capabilities)),
      orientation_(orientation),
      statusBarStyle_(statusBarStyle),
      contextualStates_(std::move(contextualStates)),
      screenshotFileIds_(std::move(screenshotFileIds)) {}

// A null page is stored as it is; it must be non-null by the time pageData() is called, since that
// dereferences it.
SinglePageContainer::SinglePageContainer(PageContainerId id, std::string title, std::vector<std::string> requirements,
                                         std::vector<std::string> capabilities, Orientation orientation,
                                         StatusBarStyle statusBarStyle, ContextualStateList contextualStates,
                                         std::shared_ptr<const Page> page, std::vector<std::string> screenshotFileIds)
    : PageContainerBase(std::move(id), std::move(title), std::move(requirements), std::move(capabilities), orientation,
                        statusBarStyle, std::move(contextualStates), std::move(screenshotFileIds)),
      page_(std::move(page)) {}

MultiPageStepByStepPages::MultiPageStepByStepPages(std::shared_ptr<const Page> movingPage,
                                                   std::shared_ptr<const Page> staticPage)
    : movingPage_(std::move(movingPage)), staticPage_(std::move(staticPage)) {}

// Takes the moving page's set and merges the static page's into it. A text found in both stays
// once: {"a", "b"} and {"b", "c"} give {"a", "b", "c"}. Both pages must be non-null.
std::set<std::string> MultiPageStepByStepPages::requirements() const {
  auto out = movingPage_->requirements();
  out.merge(staticPage_->requirements());
  return out;
}

std::set<std::string> MultiPageStepByStepPages::capabilities() const {
  auto out = movingPage_->capabilities();
  out.merge(staticPage_->capabilities());
  return out;
}

HorizontalMultiPageContainer::HorizontalMultiPageContainer(
    PageContainerId id, std::string title, std::vector<std::string> requirements, std::vector<std::string> capabilities,
    Orientation orientation, StatusBarStyle statusBarStyle, ContextualStateList contextualStates, bool swipeable,
    std::shared_ptr<const Page> foregroundPage, std::shared_ptr<const Page> backgroundPage,
    std::vector<std::shared_ptr<const MultiPageStepByStepPages>> multiPageStepByStepPages,
    std::vector<std::string> screenshotFileIds)
    : PageContainerBase(std::move(id), std::move(title), std::move(requirements), std::move(capabilities), orientation,
                        statusBarStyle, std::move(contextualStates), std::move(screenshotFileIds)),
      swipeable_(swipeable),
      foregroundPage_(std::move(foregroundPage)),
      backgroundPage_(std::move(backgroundPage)),
      multiPageStepByStepPages_(std::move(multiPageStepByStepPages)) {}

std::vector<std::shared_ptr<const Page>> HorizontalMultiPageContainer::allPages() const {
  std::vector<std::shared_ptr<const Page>> out;
  // Two pages for each step plus the foreground and background pages, so three steps reserve 3 * 2
  // + 2 = 8 slots and the pushes below never regrow the vector.
  out.reserve(multiPageStepByStepPages_.size() * 2 + 2);
  for (const auto& step : multiPageStepByStepPages_) {
    out.push_back(step->movingPage());
    out.push_back(step->staticPage());
  }
  // Pushed even when null, so the last two slots are always these pages, and with no steps the
  // list holds exactly them.
  out.push_back(foregroundPage_);
  out.push_back(backgroundPage_);
  return out;
}

}  // namespace orvik
