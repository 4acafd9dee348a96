/*
 * Runs a server-driven screen: builds slides from a page container or a JSON document, shows them
 * through the carousel base class and reports page events to the host's navigation delegate. Both
 * factories fill the shared fields first, then make the slides, and give up with nullptr when no
 * slide is left. Optional static layers lie behind and in front of the moving slides. A timer may
 * advance the slides; each finished transition arms it again. Slides reach the controller through
 * weak pointers, since the controller owns them.
 */
#include <DynamicView/DynamicViewVC.h>

#include <DynamicView/DynamicSlide.h>
#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/OrvikButton.h>
#include <DynamicView/OrvikOnboardingUtils.h>
#include <DynamicView/OrvikView.h>
#include <DynamicView/PageDecoding.h>
#include <DynamicScreenCore/ButtonActionParameter.h>
#include <DynamicScreenCore/PageContainers.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Input/ActivityIndicatorView.h>
#include <Platform/UI/Input/ImageView.h>
#include <Platform/UI/Views/Constraint.h>

#include <nlohmann/json.hpp>

namespace orvik {

namespace ui = platform::ui;
using nlohmann::json;

namespace {

bool sceneIsLandscape() { return ui::isLandscape(ui::sceneInterfaceOrientation()); }

// False for a missing list, for a value that is not an array and for an empty array, so a page
// with nothing to draw never becomes a slide.
bool hasViews(const json& object) {
  if (!object.is_object()) return false;
  const auto it = object.find("views");
  return it != object.end() && it->is_array() && !it->empty();
}

// The view must already be in the container when this is called; every caller here adds it first.
void pinToEdges(ui::View& view, ui::View& container) {
  view.setTranslatesAutoresizingMaskIntoConstraints(false);
  ui::Constraint::activate({view.leftAnchor().constraintEqualTo(container.leftAnchor()),
                            view.topAnchor().constraintEqualTo(container.topAnchor()),
                            view.rightAnchor().constraintEqualTo(container.rightAnchor()),
                            view.bottomAnchor().constraintEqualTo(container.bottomAnchor())});
}

}  // namespace

// ---- Construction ----------------------------------------------------------------------------

std::shared_ptr<DynamicViewVC> DynamicViewVC::self() {
  // Works only once a shared_ptr owns the controller. The factories therefore put the new object
  // into a shared_ptr before they make any slide, as makeSlide() calls this.
  return std::static_pointer_cast<DynamicViewVC>(shared_from_this());
}

// First step of both factories, before any slide is made: makeSlide() passes the status handler
// on, and slideShouldBeHidden() asks it whether the user is registered. The automatic advance
// starts switched off here; initWithData() may switch it on from the document, while
// initWithPageContainer() leaves it alone.
void DynamicViewVC::initCommon(std::string viewName, std::string source,
                               std::shared_ptr<StatusHandlerInterface> statusHandler) {
  shouldAutoSlide_ = false;
  shouldLoopAutoSlide_ = false;
  autoSlideDelay_ = kDefaultAutoSlideDelay;
  setViewName(std::move(viewName));
  slideIndicators_.clear();
  source_ = std::move(source);
  grayView_ = ui::View::make();
  grayView_->setBackgroundColor(ui::Color::black().withAlpha(0.75));
  grayView_->setUserInteractionEnabled(true);
  grayView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  loaderView_ = ui::View::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Medium);
  statusHandler_ = std::move(statusHandler);
  permissionRequester_ = std::make_shared<DynamicViewPermissionRequesterInteractor>();
  ratingRequester_ = std::make_shared<DynamicViewRatingRequesterInteractor>();
}

// Gives nullptr for a page without views and for one that is to be hidden at this moment. Such a
// page is left out of the slide list altogether, unlike a slide that becomes hidden later, which
// stays in the list and is stepped over.
std::shared_ptr<DynamicSlide> DynamicViewVC::slideFromObject(json object, const std::string& viewName,
                                                             const std::string& source,
                                                             std::weak_ptr<NavigationDelegate> navigation) {
  if (!hasViews(object)) return nullptr;
  auto slide = makeSlide(std::move(object), nullptr, viewName, source, std::move(navigation), false);
  return slideShouldBeHidden(*slide) ? nullptr : slide;
}

std::shared_ptr<DynamicSlide> DynamicViewVC::slideFromData(const std::optional<std::string>& data,
                                                           const std::string& viewName, const std::string& source,
                                                           std::weak_ptr<NavigationDelegate> navigation) {
  // Decoded from the text's events: a tree of the page would be a large part of what its slide
  // costs to make.
  auto records = data ? decodeOrientedPage(*data, sceneIsLandscape()) : nullptr;
  // Absent text, text that does not decode and a page that lists no views all end here without a
  // slide.
  if (!records || !records->listsViews) return nullptr;
  auto slide = makeSlide(json::object(), std::move(records), viewName, source, std::move(navigation), false);
  return slideShouldBeHidden(*slide) ? nullptr : slide;
}

std::vector<std::shared_ptr<DynamicSlide>> DynamicViewVC::setupSlidesFromJSON(const json& slides,
                                                                              const std::string& viewName,
                                                                              const std::string& source) {
  std::vector<std::shared_ptr<DynamicSlide>> made;
  if (!slides.is_array()) return made;
  // Pages that give no slide leave no gap, so indexes count the slides made and not the entries of
  // the array: with three entries of which the second is hidden, the third gets index 1.
  for (const auto& object : slides)
    if (auto slide = slideFromObject(object, viewName, source, delegates_.navigationDelegate))
      made.push_back(std::move(slide));
  return made;
}

// Unlike slideFromObject() this always returns a slide: there is no check for views or for hiding,
// and a value that is not an object is treated as an empty page.
std::shared_ptr<DynamicSlide> DynamicViewVC::staticSlide(const json& object) {
  return makeSlide(object.is_object() ? object : json::object(), nullptr, viewName(), source_,
                   delegates_.navigationDelegate, true);
}

std::shared_ptr<DynamicSlide> DynamicViewVC::staticSlideFromData(const std::optional<std::string>& data) {
  auto records = data ? decodeOrientedPage(*data, sceneIsLandscape()) : nullptr;
  // Records that could not be decoded are replaced by an empty element, so the caller gets an
  // empty layer and never nullptr.
  return makeSlide(json::object(), records ? std::move(records) : std::make_shared<SlideElement>(), viewName(), source_,
                   delegates_.navigationDelegate, true);
}

// A page arrives either as JSON with null records or as decoded records with an empty JSON object.
// The handlers, caches and delegates are read from the members at the time of the call, so they
// must be set before the first slide is made; a context manager assigned later would not reach
// slides that already exist.
std::shared_ptr<DynamicSlide> DynamicViewVC::makeSlide(json page, std::shared_ptr<SlideElement> records,
                                                       const std::string& viewName, const std::string& source,
                                                       std::weak_ptr<NavigationDelegate> navigation, bool staticLayer) {
  auto slide = DynamicSlide::make({.page = std::move(page),
                                   .records = std::move(records),
                                   .viewName = viewName,
                                   .source = source,
                                   .ignoreBackgroundElements = staticLayer,
                                   .statusHandler = statusHandler_,
                                   .videoCache = videoCache_,
                                   .contextManager = contextManager_,
                                   .assetLoaderDelegate = delegates_.assetLoaderDelegate,
                                   .navigationDelegate = std::move(navigation),
                                   .distantAssetActivityListener = delegates_.distantAssetActivityListener,
                                   .webViewActivityListener = delegates_.webViewActivityListener,
                                   .webViewContext = delegates_.webViewContext,
                                   .operationDelegate = delegates_.operationDelegate,
                                   .dynamicScreenChildHandler = std::weak_ptr<DynamicScreenChildHandler>(self())});
  // Weak, like the child handler above: the controller owns its slides, and a strong pointer back
  // would keep both alive for ever.
  slide->setDelegate(std::weak_ptr<DynamicSlideDelegate>(self()));
  return slide;
}

// Needs at least one slide, since front() of an empty vector is undefined; both factories check
// for that first. The first slide has to be read before the vector is moved into allSlides_.
void DynamicViewVC::finishConstruction(std::vector<std::shared_ptr<DynamicSlide>> slides) {
  initWithFirstSlide(slides.front());
  allSlides_ = std::move(slides);
  setDelegate(std::weak_ptr<OrvikCarouselVCDelegate>(self()));
}

// Builds the controller from a decoded container, either one with several step pages or one with a
// single page. The order matters: common fields, video cache and delegates, then the context
// manager, then the static layers and slides that take all of these with them.
std::shared_ptr<DynamicViewVC> DynamicViewVC::initWithPageContainer(
    const PageContainer& container, std::string source, std::shared_ptr<StatusHandlerInterface> statusHandler,
    std::shared_ptr<VideoCache> videoCache, Delegates delegates) {
  std::shared_ptr<DynamicViewVC> vc(new DynamicViewVC());
  vc->initCommon(container.title(), std::move(source), std::move(statusHandler));
  // The moving slides carry the lower-case id as their view name, while the controller is named by
  // the container's title and looks up its orientation mask under that title.
  const std::string containerId = container.rawIdValue().lowercased();
  vc->videoCache_ = std::move(videoCache);
  vc->delegates_ = std::move(delegates);

  // Uses the numbers that preferredStatusBarStyle() reads: 0 for light, 1 for dark. Any other
  // style leaves the field as it was.
  const auto applyStatusBarStyle = [&vc](StatusBarStyle style) {
    if (style == StatusBarStyle::light) vc->statusBarStyle_ = 0;
    if (style == StatusBarStyle::dark) vc->statusBarStyle_ = 1;
  };
  const auto makeContextManager = [&vc](const PageContainerBase& base) {
    // Null entries are dropped and the rest copied into a plain list. This has to run before the
    // first slide is made in either branch, because each slide is given the context manager.
    std::vector<ContextualState> states;
    for (const auto& state : base.contextualStates())
      if (state) states.push_back(*state);
    vc->contextManager_ = DynamicViewContextManagerInteractor::makeWithContextualStates(
        states, vc->statusHandler_, std::weak_ptr<DynamicViewContextListener>(vc));
  };

  std::vector<std::shared_ptr<DynamicSlide>> slides;
  // The object's class and its declared type must agree. A container that matches neither branch
  // leaves the slide list empty and so gives nullptr below.
  if (const auto* horizontal = dynamic_cast<const HorizontalMultiPageContainer*>(&container);
      horizontal && container.type() == PageContainerType::horizontalMultiPageContainer) {
    makeContextManager(*horizontal);
    if (horizontal->foregroundPage()) vc->fgStaticView_ = vc->staticSlideFromData(horizontal->foregroundPageData());
    if (horizontal->backgroundPage()) vc->bgStaticView_ = vc->staticSlideFromData(horizontal->backgroundPageData());
    applyStatusBarStyle(horizontal->statusBarStyle());
    for (const auto& step : horizontal->multiPageStepByStepPages()) {
      // A step without a moving page is passed over; the remaining steps keep their order.
      if (!step || !step->movingPage()) continue;
      if (auto slide = vc->slideFromData(step->movingPageData(), containerId, vc->source_,
                                         vc->delegates_.navigationDelegate))
        slides.push_back(std::move(slide));
    }
  } else if (const auto* single = dynamic_cast<const SinglePageContainer*>(&container);
             single && container.type() == PageContainerType::singlePageContainer) {
    makeContextManager(*single);
    applyStatusBarStyle(single->statusBarStyle());
    if (single->page())
      if (auto slide = vc->slideFromData(single->pageData(), containerId, vc->source_,
                                         vc->delegates_.navigationDelegate))
        slides.push_back(std::move(slide));
  }
  // Static layers do not count: a container with a foreground and a background but no visible page
  // gives no controller. Whatever was built so far is released with vc on return.
  if (slides.empty()) {
    DYNAMIC_VIEW_LOG_INFO("DynamicViewVC no page of the container gives a slide");
    return nullptr;
  }
  vc->finishConstruction(std::move(slides));
  return vc;
}

// Builds the controller from a document that holds a "portrait" part, a "landscape" part or both,
// each with its own slides, static layers, colours and automatic advance settings. Only one part
// is read, and it is chosen once, here; turning the device later does not read the other.
std::shared_ptr<DynamicViewVC> DynamicViewVC::initWithData(std::string_view data, std::string viewName,
                                                           std::string source,
                                                           std::shared_ptr<StatusHandlerInterface> statusHandler) {
  std::shared_ptr<DynamicViewVC> vc(new DynamicViewVC());
  vc->initCommon(std::move(viewName), std::move(source), std::move(statusHandler));
  // Text that does not parse becomes a JSON null, which the object check below turns into nullptr
  // instead of an exception.
  const json document = platform::json::tryParse(data).value_or(json());
  vc->contextManager_ = DynamicViewContextManagerInteractor::makeWithJsonObject(
      document, vc->statusHandler_, std::weak_ptr<DynamicViewContextListener>(vc));
  if (!document.is_object() || (!document.contains("portrait") && !document.contains("landscape"))) return nullptr;

  bool landscape = sceneIsLandscape();
  const auto& masks = DynamicView::shared().orientationMask();
  // A mask registered under the view name overrides the scene, but only when it is exactly
  // landscape or exactly portrait. With a mixed mask the scene's present orientation stands.
  if (auto it = masks.find(vc->viewName()); it != masks.end()) {
    if (it->second == ui::interface_orientation_mask::landscape) landscape = true;
    if (it->second == ui::interface_orientation_mask::portrait) landscape = false;
  }
  const char* preferred = landscape ? "landscape" : "portrait";
  const char* fallback = landscape ? "portrait" : "landscape";
  // The check above made sure that one of the two parts exists, so at() cannot throw for the
  // fallback. For example, a screen held in landscape whose document has only "portrait" shows the
  // portrait slides.
  const json& content = document.contains(preferred) ? document.at(preferred) : document.at(fallback);
  if (!content.is_object() || !content.contains("slides")) return nullptr;

  // A "slides" value that is not an array gives an empty list here, and the method then ends with
  // nullptr further down.
  auto slides = vc->setupSlidesFromJSON(content.at("slides"), vc->viewName(), vc->source_);
  if (auto it = content.find("foregroundElements"); it != content.end() && it->is_object())
    vc->fgStaticView_ = vc->staticSlide(*it);
  if (auto it = content.find("backgroundElements"); it != content.end() && it->is_object())
    vc->bgStaticView_ = vc->staticSlide(*it);
  if (auto it = content.find("backgroundImage"); it != content.end() && it->is_string())
    vc->backgroundImage_ = imageFromOnboardingData(it->get<std::string>());
  // Three outcomes: no key gives black, a string gives whatever colour it parses to, and a value
  // of another type gives none, which viewDidLoad() shows as clear.
  if (auto it = content.find("backgroundColor"); it != content.end())
    vc->bgColor_ = it->is_string() ? OrvikOnboardingUtils::UIColorFromHex(it->get<std::string>()) : std::nullopt;
  else
    vc->bgColor_ = ui::Color::black();
  // Only the exact text "light" gives 0. Any other value, even one that is not a string, gives 1,
  // and a missing key leaves the field untouched.
  if (auto it = content.find("statusBarStyle"); it != content.end())
    vc->statusBarStyle_ = it->is_string() && it->get<std::string>() == "light" ? 0 : 1;
  // Each setting is taken only if it has the right type, independently of the others. With
  // "active" true and "timing" given as a text, the advance is on but keeps the default delay. The
  // delay is in seconds and may have a fraction.
  if (auto it = content.find("slideShowHolder"); it != content.end() && it->is_object()) {
    if (auto active = it->find("active"); active != it->end() && active->is_boolean())
      vc->shouldAutoSlide_ = active->get<bool>();
    if (auto loop = it->find("loop"); loop != it->end() && loop->is_boolean())
      vc->shouldLoopAutoSlide_ = loop->get<bool>();
    if (auto timing = it->find("timing"); timing != it->end() && timing->is_number())
      vc->autoSlideDelay_ = timing->get<double>();
  }
  if (slides.empty()) return nullptr;
  vc->finishConstruction(std::move(slides));
  return vc;
}

// Also runs for controllers that a factory drops half built, when the slide list is still empty
// and the static layers may be missing.
DynamicViewVC::~DynamicViewVC() {
  if (autoSlideTimer_) platform::Clock::shared().cancel(*autoSlideTimer_);
  for (const auto& slide : allSlides_)
    if (slide) pauseVideos(*slide);
  if (bgStaticView_) pauseVideos(*bgStaticView_);
  if (fgStaticView_) pauseVideos(*fgStaticView_);
}

// ---- Slide queries ---------------------------------------------------------------------------

bool DynamicViewVC::slideShouldBeHidden(const DynamicSlide& slide) const {
  // Asked again at each step through the slides and not stored, so a user who registers halfway
  // through no longer meets the slides meant for unregistered users.
  if (slide.hideIfRegistered() && statusHandler_ && statusHandler_->isRegistered()) return true;
  // Without a permission delegate the question cannot be answered and the slide stays visible.
  if (slide.hideIfTrackingPermissionDetermined())
    if (auto permissions = DynamicView::shared().userPermissionDelegate())
      return permissions->isTrackingPermissionDetermined();
  return false;
}

// Compares by object, so it finds only a slide this controller holds; a null slide gives
// kNotFound. The stepping methods below rely on that to treat a missing current slide as having no
// neighbours.
std::int64_t DynamicViewVC::idxOfSlide(const DynamicSlide* slide) const {
  for (std::size_t i = 0; i < allSlides_.size(); ++i)
    if (allSlides_[i].get() == slide) return static_cast<std::int64_t>(i);
  return kNotFound;
}

// The answer given to slides through their delegate. It compares view ids instead of objects, and
// the first slide with an equal id wins.
std::int64_t DynamicViewVC::indexOfSlide(const DynamicSlide* slide) {
  if (!slide) return kNotFound;
  for (std::size_t i = 0; i < allSlides_.size(); ++i)
    if (allSlides_[i]->viewID() == slide->viewID()) return static_cast<std::int64_t>(i);
  return kNotFound;
}

// Steps over slides that are hidden now. With A, B and C where B is hidden, the slide after A is
// C, and there is none after C. The step never wraps round; looping is left to slideToNextSlide().
std::shared_ptr<DynamicSlide> DynamicViewVC::nextSlide(const std::shared_ptr<DynamicSlide>& slide) {
  const auto index = idxOfSlide(slide.get());
  if (index == kNotFound) return nullptr;
  for (auto i = static_cast<std::size_t>(index) + 1; i < allSlides_.size(); ++i)
    if (!slideShouldBeHidden(*allSlides_[i])) return allSlides_[i];
  return nullptr;
}

std::shared_ptr<DynamicSlide> DynamicViewVC::previousSlide(const std::shared_ptr<DynamicSlide>& slide) {
  const auto index = idxOfSlide(slide.get());
  if (index == kNotFound) return nullptr;
  // The index stays signed so that the loop can run down past 0 and end at -1.
  for (auto i = index - 1; i >= 0; --i)
    if (!slideShouldBeHidden(*allSlides_[static_cast<std::size_t>(i)])) return allSlides_[static_cast<std::size_t>(i)];
  return nullptr;
}

std::int64_t DynamicViewVC::getCurrentSlideIDX() {
  return currentSlide() ? idxOfSlide(currentSlide().get()) : kNotFound;
}

// The position in the whole list, so it can be more than one above the current index when hidden
// slides lie between.
std::int64_t DynamicViewVC::getNextSlideIDX() {
  if (!currentSlide()) return kNotFound;
  const auto next = nextSlide(currentSlide());
  return next ? idxOfSlide(next.get()) : kNotFound;
}

// A mask registered for this view decides alone, and only the pure landscape mask gives true. The
// scene's orientation counts only when there is no entry.
bool DynamicViewVC::isLandscape() {
  const auto& masks = DynamicView::shared().orientationMask();
  if (auto it = masks.find(viewName()); it != masks.end())
    return it->second == ui::interface_orientation_mask::landscape;
  return sceneIsLandscape();
}

// Without a current slide the carousel counts as unlocked.
bool DynamicViewVC::isLocked() { return currentSlide() && currentSlide()->locked(); }

void DynamicViewVC::onAddSlideIndicator(const std::shared_ptr<OrvikSlideIndicator>& indicator) {
  if (!indicator) return;
  // An indicator builds its dots once, from its size then: one not laid out yet gets them at
  // the next layout of this controller (when its view loads, or when a transition finishes).
  if (!indicator->bounds().isEmpty()) {
    indicator->setMaxNumberOfSlides(allSlides_.size());
    indicator->setCurrentSlide(static_cast<std::int32_t>(getCurrentSlideIDX()));
  }
  slideIndicators_.push_back(indicator);
}

// Called after the first layout and after each finished transition, with the slide now shown. The
// number of dots is the size of the whole list, including slides hidden since it was built.
void DynamicViewVC::refreshIndicators(const DynamicSlide* current) {
  for (const auto& indicator : slideIndicators_) {
    if (indicator->bounds().isEmpty()) continue;  // not laid out yet: its dots would have no size
    indicator->setMaxNumberOfSlides(allSlides_.size());
    indicator->setCurrentSlide(static_cast<std::int32_t>(idxOfSlide(current)));
  }
}

// First half of adding a child controller. The move is reported separately by
// endAddChildViewController(), which leaves room to put the child's view in place between the two
// calls.
void DynamicViewVC::beginAddChildController(const std::shared_ptr<ui::ViewController>& child) { addChild(child); }

void DynamicViewVC::endAddChildViewController(const std::shared_ptr<ui::ViewController>& child) {
  if (child) child->didMoveToParent(this);
}

void DynamicViewVC::dynamicViewContextDidChange(const DynamicViewContext& context) {
  // Slides that are off screen are told as well, so they already match the context when they come
  // up.
  for (const auto& slide : allSlides_) slide->contextListener().dynamicViewContextDidChange(context);
}

// ---- Navigation ------------------------------------------------------------------------------

std::string DynamicViewVC::currentPageId() const { return currentSlide() ? currentSlide()->viewID().value_or("") : ""; }

// After the last visible slide, going on means asking the host to close the container, with
// transition style 0. Without a navigation delegate the request ends there and the slide stays.
void DynamicViewVC::onRequestNext() {
  if (auto next = nextSlide(currentSlide())) {
    transitionToSlide(next, kForward, {});
    return;
  }
  if (auto nav = delegates_.navigationDelegate.lock())
    nav->onPageContainerRequestClosingWithTransitionStyle(0, currentPageId());
}

// The controller does not dismiss itself: it passes the wish and the current page id to the host,
// which decides how to close.
void DynamicViewVC::onRequestLeave(std::uint64_t transitionStyle) {
  if (auto nav = delegates_.navigationDelegate.lock())
    nav->onPageContainerRequestClosingWithTransitionStyle(transitionStyle, currentPageId());
}

void DynamicViewVC::onRequestReturnApp() {
  if (auto nav = delegates_.navigationDelegate.lock())
    nav->onPageContainerRequestReturnToAppWithTransitionStyle(0, currentPageId());
}

// Three fixed action texts are handled here: return to the app, leave the container and continue.
// Any other text that is not empty is taken as the name of a target and goes to the host. The
// given transition style is used for leaving and for targets; the other two actions ignore it.
void DynamicViewVC::navigateToNextView(const std::string& nextAction, std::uint64_t transitionStyle) {
  if (nextAction == ButtonActionParameter::nextActionLegacyEncodingReturnToApp()) {
    onRequestReturnApp();
  } else if (nextAction == ButtonActionParameter::nextActionLegacyEncodingLeavePageContainer()) {
    onRequestLeave(transitionStyle);
  } else if (nextAction == ButtonActionParameter::nextActionLegacyEncodingContinue()) {
    onRequestNext();
  } else if (nextAction.empty()) {
    // The presenter cannot look up an empty target; nothing is sent.
    DYNAMIC_VIEW_LOG_INFO("unexpected empty navigation target");
  } else if (auto nav = delegates_.navigationDelegate.lock()) {
    nav->didTriggerNavigationTarget(nextAction, transitionStyle);
  }
}

// One of three actions, chosen by the user's state, with no falling back between them. A
// registered but unvalidated user gets next_action_registered_unvalidated, and if that is not set
// the result is none even when next_action has a value.
std::optional<std::string> DynamicViewVC::bestMatchingNextViewFromButton(const OrvikButton& button) const {
  if (statusHandler_ && statusHandler_->isRegistered())
    return statusHandler_->isValidated() ? button.next_action_registered : button.next_action_registered_unvalidated;
  return button.next_action;
}

void DynamicViewVC::handleOpenNextViewAfterSuccessWithButton(const OrvikButton& button) {
  // None and empty are different: a button without an action returns to the app, while one whose
  // action is an empty text goes through navigateToNextView(), which only logs it and leaves the
  // slide where it is.
  if (auto next = bestMatchingNextViewFromButton(button)) {
    navigateToNextView(*next, button.transitionStyle());
    return;
  }
  DYNAMIC_VIEW_LOG_INFO("DynamicViewVC internal fault: a button without a next action; returning to the app");
  onRequestReturnApp();
}

// ---- Loaders ---------------------------------------------------------------------------------

void DynamicViewVC::displayFullPageLoader() {
  // Calls are not counted. A second request while the loader is up does nothing, and a single
  // hideFullPageLoader() takes it away.
  if (fullPageLoaderView_) return;
  ui::View& root = *view();
  // Blocks touches on the whole screen, not just under the loader, until hideFullPageLoader()
  // turns them on again.
  root.setUserInteractionEnabled(false);
  auto loader = ui::View::make();
  loader->setBackgroundColor(ui::Color::black().withAlpha(0.5));
  auto spinner = ui::View::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Medium);
  spinner->startAnimating();
  loader->addSubview(spinner);
  spinner->setTranslatesAutoresizingMaskIntoConstraints(false);
  ui::Constraint::activate({spinner->centerXAnchor().constraintEqualTo(loader->centerXAnchor()),
                            spinner->centerYAnchor().constraintEqualTo(loader->centerYAnchor())});
  root.addSubview(loader);
  loader->setTranslatesAutoresizingMaskIntoConstraints(false);
  ui::Constraint::activate({loader->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
                            loader->centerYAnchor().constraintEqualTo(root.centerYAnchor()),
                            loader->widthAnchor().constraintEqualTo(root.widthAnchor()),
                            loader->heightAnchor().constraintEqualTo(root.heightAnchor())});
  // The field both holds the view and marks the loader as shown, so it is set last and cleared
  // when the loader goes.
  fullPageLoaderView_ = std::move(loader);
}

void DynamicViewVC::hideFullPageLoader() {
  // Leaving early also means that touches are not switched on by a call that has no loader to
  // remove.
  if (!fullPageLoaderView_) return;
  fullPageLoaderView_->removeFromSuperview();
  view()->setUserInteractionEnabled(true);
  fullPageLoaderView_.reset();
}

// Unlike the full page loader this reuses two views made in initCommon(). The gray view goes in
// first and the spinner second, so that the spinner lies on top of the dimming.
void DynamicViewVC::showLoader() {
  ui::View& root = *view();
  root.addSubview(grayView_);
  pinToEdges(*grayView_, root);
  root.addSubview(loaderView_);
  loaderView_->setTranslatesAutoresizingMaskIntoConstraints(false);
  ui::Constraint::activate({loaderView_->centerXAnchor().constraintEqualTo(root.centerXAnchor()),
                            loaderView_->centerYAnchor().constraintEqualTo(root.centerYAnchor())});
  loaderView_->startAnimating();
}

void DynamicViewVC::hideLoader() {
  grayView_->removeFromSuperview();
  loaderView_->removeFromSuperview();
  loaderView_->stopAnimating();
}

// ---- Presentation and lifecycle --------------------------------------------------------------

ui::StatusBarStyle DynamicViewVC::preferredStatusBarStyle() const {
  // Only 1 gives the default style; every other value gives light content.
  return statusBarStyle_ == 1 ? ui::StatusBarStyle::Default : ui::StatusBarStyle::LightContent;
}

// The mask registered under the view name wins; the base class's answer applies only when there is
// none.
ui::InterfaceOrientationMask DynamicViewVC::supportedInterfaceOrientations() const {
  const auto& masks = DynamicView::shared().orientationMask();
  if (auto it = masks.find(viewName()); it != masks.end()) return it->second;
  return ViewController::supportedInterfaceOrientations();
}

// The slide is placed in the view and pinned before its content is prepared. Its animations and
// videos start at once, since a static layer takes no part in the transitions that start them for
// the moving slides.
void DynamicViewVC::addStaticSlide(const std::shared_ptr<DynamicSlide>& slide) {
  view()->addSubview(slide);
  pinToEdges(*slide, *view());
  slide->prepareSlideUI();
  slide->prepareAnimations();
  slide->startAnimations();
  playVideos(*slide);
}

// The order of the calls sets the stacking: the image at the very back, then the background layer,
// then whatever the base class adds, then the foreground layer. Moving the base class call would
// put the slides behind the background layer or over the foreground.
void DynamicViewVC::viewDidLoad() {
  ui::View& root = *view();
  if (backgroundImage_) {
    auto image = ui::View::make<ui::ImageView>(backgroundImage_);
    image->setContentMode(ui::ContentMode::AspectFill);
    image->setBackgroundColor(ui::Color::clear());
    root.insertSubview(image, 0);
    pinToEdges(*image, root);
  }
  if (bgStaticView_) addStaticSlide(bgStaticView_);
  OrvikCarouselVC::viewDidLoad();
  // One time for all slides, and the start for every duration reported later. Until it is set, no
  // page change and no dismissal is reported.
  appearanceDate_ = platform::Clock::shared().now();
  for (const auto& slide : allSlides_) slide->setSlideAppearanceDate(appearanceDate_);
  if (fgStaticView_) addStaticSlide(fgStaticView_);
  if (shouldAutoSlide_) startAutoSlide();
  root.setBackgroundColor(bgColor_.value_or(ui::Color::clear()));
  if (platform::DeviceProfile::current().idiom == platform::DeviceProfile::Idiom::Pad) {
    // Added after the slides and both static layers, so along the top edge the plain background
    // colour lies over them.
    auto strip = ui::View::make();
    strip->setBackgroundColor(bgColor_.value_or(ui::Color::clear()));
    root.addSubview(strip);
    strip->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::Constraint::activate(
        {strip->leftAnchor().constraintEqualTo(root.leftAnchor()),
         strip->rightAnchor().constraintEqualTo(root.rightAnchor()),
         strip->topAnchor().constraintEqualTo(root.topAnchor()),
         strip->bottomAnchor().constraintEqualTo(ui::LayoutAnchor(&root, ui::LayoutAttribute::Top, true))});
  }
  // The first page's indicators registered before the page count was known: they get their
  // dots now, sized by the first layout, instead of at the first finished transition.
  root.layoutIfNeeded();
  refreshIndicators(currentSlide().get());
}

void DynamicViewVC::viewWillAppear(bool animated) {
  OrvikCarouselVC::viewWillAppear(animated);
  // Needed when the screen comes back, because viewWillDisappear() cancelled the timer. On the
  // first showing it merely replaces the one started in viewDidLoad().
  if (shouldAutoSlide_) startAutoSlide();
}

void DynamicViewVC::viewDidAppear(bool animated) {
  OrvikCarouselVC::viewDidAppear(animated);
  // Stopped first, so that animations already running begin again from the start instead of being
  // started a second time.
  currentSlide()->stopAnimations();
  currentSlide()->startAnimations();
  if (auto nav = delegates_.navigationDelegate.lock()) {
    // The host hears of the container before its page, and does so on each appearance, including a
    // return from another screen.
    nav->onPageContainerDisplayed();
    nav->onPageDidAppear(currentPageId(), {});
  }
}

void DynamicViewVC::viewWillDisappear(bool animated) {
  // Otherwise the timer would go on changing slides and sending page events behind another screen.
  stopAutoSlide();
  OrvikCarouselVC::viewWillDisappear(animated);
  currentSlide()->stopAnimations();
  if (bgStaticView_) pauseVideos(*bgStaticView_);
  if (fgStaticView_) pauseVideos(*fgStaticView_);
  if (auto nav = delegates_.navigationDelegate.lock()) nav->onPageDidDisappear(currentPageId(), {});
}

void DynamicViewVC::viewDidDisappear(bool animated) {
  OrvikCarouselVC::viewDidDisappear(animated);
  if (!appearanceDate_) return;
  if (auto nav = delegates_.navigationDelegate.lock()) nav->onPageContainerDismissed(secondsSinceAppearance());
}

// Measured from the loading of the view, not from the last appearance: loaded at 10.0 and asked at
// 12.5 gives 2.5.
double DynamicViewVC::secondsSinceAppearance() const {
  if (!appearanceDate_) return 0;
  return std::chrono::duration<double>(platform::Clock::shared().now() - *appearanceDate_).count();
}

// ---- Automatic advance -----------------------------------------------------------------------

void DynamicViewVC::startAutoSlide() {
  // Cancelling first keeps at most one timer pending, so each start, whatever the reason, begins a
  // full delay. The callback holds the controller weakly and does nothing if it has gone by then.
  stopAutoSlide();
  std::weak_ptr<ViewController> weak = weak_from_this();
  autoSlideTimer_ = platform::Clock::shared().schedule(
      std::chrono::duration_cast<platform::Nanoseconds>(std::chrono::duration<double>(autoSlideDelay_)),
      platform::RunLoop::main().executor(), [weak] {
        if (auto self = weak.lock()) static_cast<DynamicViewVC&>(*self).slideToNextSlide();
      });
}

void DynamicViewVC::stopAutoSlide() {
  if (autoSlideTimer_) platform::Clock::shared().cancel(*autoSlideTimer_);
  autoSlideTimer_.reset();
}

void DynamicViewVC::slideToNextSlide() {
  // The timer has fired, so its handle is dropped and no later stop tries to cancel it. Nothing is
  // armed here; transitionFinishFromSlide() does that once the next slide is in place.
  autoSlideTimer_.reset();
  // A lone slide has nowhere to go, even with looping on, and the advance simply ends.
  if (allSlides_.size() == 1) return;
  std::weak_ptr<ViewController> weak = weak_from_this();
  platform::RunLoop::main().post([weak] {
    auto locked = weak.lock();
    if (!locked) return;
    auto& self = static_cast<DynamicViewVC&>(*locked);
    // With A, B and C shown in turn, C leads back to A when looping is on, still moving forward.
    // Without looping the flag is cleared, so that a user who later swipes back does not set the
    // timer going again.
    if (auto next = self.nextSlide(self.currentSlide())) {
      self.transitionToSlide(next, kForward, {});
    } else if (self.shouldLoopAutoSlide_) {
      self.transitionToSlide(self.allSlides_.front(), kForward, {});
    } else {
      self.shouldAutoSlide_ = false;
    }
  });
}

// ---- Carousel callbacks ----------------------------------------------------------------------

void DynamicViewVC::sendSlideEventFromSlide(const std::shared_ptr<DynamicSlide>& from,
                                            const std::shared_ptr<DynamicSlide>& to) {
  auto nav = delegates_.navigationDelegate.lock();
  if (!nav) return;
  const std::string fromId = from->viewID().value_or(""), toId = to->viewID().value_or("");
  if (appearanceDate_) {
    // makeSlide() sets this controller as the slide's delegate, so both ways normally lead to the
    // same indexOfSlide(). The second covers a slide whose delegate is gone.
    const auto host = to->delegate();
    const auto index = host ? host->indexOfSlide(to.get()) : indexOfSlide(to.get());
    // Going from the first of three slides to the second reports index 1 and count 3. The change
    // is sent before the two page events, so the host hears of the move, then of the old page
    // leaving, then of the new one.
    nav->onPageChanged(static_cast<std::int32_t>(index), static_cast<std::int32_t>(allSlides_.size()), fromId, toId, 1,
                       secondsSinceAppearance());
  }
  nav->onPageDidDisappear(fromId, {});
  nav->onPageDidAppear(toId, {});
}

void DynamicViewVC::willTransitionFromSlide(const std::shared_ptr<DynamicSlide>& from,
                                            const std::shared_ptr<DynamicSlide>& to) {
  // The events go out as the transition begins, not when it ends, and are sent from this callback
  // alone, so one transition is not reported twice.
  sendSlideEventFromSlide(from, to);
  from->stopAnimations();
}

void DynamicViewVC::transitionStartFromSlide(const std::shared_ptr<DynamicSlide>& from,
                                             const std::shared_ptr<DynamicSlide>&) {
  from->stopAnimations();
}

// The new slide's animations and videos wait until it is in place, and the old slide's videos are
// paused only now, so they can play on while it moves away.
void DynamicViewVC::transitionFinishFromSlide(const std::shared_ptr<DynamicSlide>& from,
                                              const std::shared_ptr<DynamicSlide>& to) {
  to->startAnimations();
  refreshIndicators(to.get());
  pauseVideos(*from);
  playVideos(*to);
  // Also reached after a swipe by the user, who thereby gets the full delay on the new slide
  // instead of the rest of the old one.
  if (shouldAutoSlide_) startAutoSlide();
}

}  // namespace orvik
