/*
 * Builds one page of a dynamic view from parsed records or raw page data, and routes what its
 * buttons, embedded views and web pages ask for to the host. Construction reads a few page-level
 * values; prepareSlideUI later creates the element views, installs their constraints and fills the
 * lists that animations, login forms and display rules work on. Button presses go through one
 * switch to the slide's delegate, the operation delegate or the navigation delegate. Most requests
 * from embedded views and web pages are logged, moved to the main run loop and dropped if the
 * slide has been destroyed by then. Methods that need a shared pointer to the slide require it to
 * be owned by one, so they can't run from the constructor.
 */
#include <DynamicView/DynamicSlide.h>

#include <DynamicView/DynamicView.h>
#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/OrvikButton.h>
#include <DynamicView/OrvikCheckbox.h>
#include <DynamicView/OrvikOnboardingUtils.h>
#include <DynamicView/OrvikTextField.h>
#include <DynamicView/OrvikVideoPlayerView.h>
#include <DynamicView/OrvikView.h>
#include <DynamicView/PageDataReading.h>
#include <Platform/Core/Clock.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/System/URLOpener.h>
#include <Platform/UI/Input/ImageView.h>

#include <cassert>
#include <regex>
#include <string_view>
#include <unordered_map>

namespace orvik {

namespace ui = platform::ui;

namespace {
// The longest address mail allows. Longer texts are refused before the pattern: the regex
// matcher recurses per character, and a long text typed or pasted into a field overflowed the
// stack (a crash).
constexpr std::size_t kMaxEmailBytes = 320;
}  // namespace

// Element sizes are refreshed from here because the elements live in this view, so its own layout
// pass is the moment its size is known. A detached view has no superview and is left alone. With
// asserts compiled out, a superview of another type is logged and skipped.
void SlideContentView::layoutSubviews() {
  View::layoutSubviews();
  ui::View* parent = superview();
  if (parent == nullptr) return;
  auto* slide = dynamic_cast<DynamicSlide*>(parent);
  if (slide == nullptr) {
    DYNAMIC_VIEW_LOG_INFO("unexpected slide superview");
    assert(false && "unexpected slide superview");
    return;
  }
  slide->updateViewElements();
}

// Creation goes through the View factory so that the slide is held by a shared pointer, which
// shared_from_this needs in prepareSlideUI and in the request handlers.
std::shared_ptr<DynamicSlide> DynamicSlide::make(Options options) {
  return ui::View::make<DynamicSlide>(std::move(options));
}

// Ready-made records take precedence: when they are present the raw page is not read here. Both
// paths fill the same four fields, so these values are usable before prepareSlideUI has built
// anything.
DynamicSlide::DynamicSlide(Options options) : View(ui::Rect{}), options_(std::move(options)) {
  source_ = options_.source.value_or("");
  if (const auto& records = options_.records) {
    viewID_ = records->viewID;
    transition_ = records->transition;
    hideIfRegistered_ = records->hideIfRegistered;
    hideIfTrackingPermissionDetermined_ = records->hideIfTrackingPermissionDetermined;
    return;
  }
  const auto& page = options_.page;
  viewID_ = pagedata::text(page, "viewID");
  // Only the exact text "fade" gives 1; a missing or different text gives 0.
  transition_ = pagedata::text(page, "transition") == "fade" ? 1 : 0;
  hideIfRegistered_ = pagedata::boolean(page, "hideIfRegistered");
  hideIfTrackingPermissionDetermined_ = pagedata::boolean(page, "hideIfTrackingPermissionDetermined");
}

// Builds the whole view tree once. The order matters: background image first, then the content
// view, then the elements in page order, so that later ones lie above earlier ones. The slide's
// delegate should be set before the call, since slide indicators are handed to it during the build
// and not again afterwards.
void DynamicSlide::prepareSlideUI() {
  if (hasPreparedUI_) return;
  // Set before any work, so a second call, even one made during the build, returns at once instead
  // of adding every view twice.
  hasPreparedUI_ = true;
  // The records are moved out, so options_.records is empty from here on and slideElement_ holds
  // them. The constructor has already copied what it needs; code that runs later must read
  // slideElement_.
  slideElement_ = options_.records ? std::move(options_.records) : std::make_shared<SlideElement>(options_.page);
  locked_ = slideElement_->locked;

  if (options_.ignoreBackgroundElements) {
    setBackgroundColor(ui::Color::clear());
  } else {
    const auto& color = slideElement_->backgroundColor;
    // A missing colour and a text that yields no colour both end as clear, through value_or.
    setBackgroundColor(
        OrvikOnboardingUtils::UIColorFromHex(color ? std::optional<std::string_view>(*color) : std::nullopt)
            .value_or(ui::Color::clear()));
    const auto& imageName = slideElement_->backgroundImage;
    if (auto image = imageFromOnboardingData(imageName ? std::optional<std::string_view>(*imageName) : std::nullopt)) {
      auto background = ui::View::make<ui::ImageView>(std::move(image));
      background->setContentMode(ui::ContentMode::AspectFill);
      addSubview(background);
      // Turned off so that the four anchors alone decide the frame; constraints derived from the
      // autoresizing mask would compete with them.
      background->setTranslatesAutoresizingMaskIntoConstraints(false);
      ui::Constraint::activate({background->topAnchor().constraintEqualTo(topAnchor()),
                                background->bottomAnchor().constraintEqualTo(bottomAnchor()),
                                background->leftAnchor().constraintEqualTo(leftAnchor()),
                                background->rightAnchor().constraintEqualTo(rightAnchor())});
    }
    // Created only when the slide draws its own background. With ignoreBackgroundElements this
    // step is skipped, which is why later code tests contentView_ before using it.
    contentView_ = ui::View::make<SlideContentView>();
  }

  // The content view lies above the background image and fills the slide. It is pinned before
  // the elements' constraints are installed: the layout reads a view's constraints in order, and
  // the pins must decide the content view's frame, not the page constraints that name it.
  if (contentView_) {
    addSubview(contentView_);
    contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    ui::Constraint::activate({contentView_->leftAnchor().constraintEqualTo(leftAnchor()),
                              contentView_->rightAnchor().constraintEqualTo(rightAnchor()),
                              contentView_->bottomAnchor().constraintEqualTo(bottomAnchor()),
                              contentView_->topAnchor().constraintEqualTo(topAnchor())});
  }

  if (contentView_) {
    tapGesture_ = std::make_shared<ui::TapGestureRecognizer>();
    // The recognizer is held by the slide itself, so a strong pointer in its callback would form a
    // cycle and the slide would never be freed.
    std::weak_ptr<DynamicSlide> weak = std::static_pointer_cast<DynamicSlide>(shared_from_this());
    tapGesture_->addTarget([weak](ui::GestureRecognizer&) {
      if (auto self = weak.lock()) self->onTap();
    });
    // Starts disabled and is switched on by didBeginEditing, so taps are not watched until a text
    // field has been in use.
    tapGesture_->setEnabled(false);
    // Touches still reach the buttons and fields under the finger, so one tap can both close the
    // keyboard and press a button.
    tapGesture_->setCancelsTouchesInView(false);
    ui::addGestureRecognizer(*contentView_, tapGesture_);
  }

  const auto self = std::static_pointer_cast<DynamicSlide>(shared_from_this());
  std::vector<std::shared_ptr<OrvikVideoPlayerView>> videos;
  // The context borrows the address of the local videos vector, which the factory may fill while
  // elements are created. The vector is moved into videos_ only after the loop, when no more
  // elements will be built with this context. Weak delegates are locked once here and stay alive
  // for the whole build.
  ViewFactory::Context factory{
      .actionHandler = self,
      .videos = &videos,
      .videoCache = options_.videoCache,
      .distantAssetLoaderDelegate = options_.assetLoaderDelegate.lock(),
      .assetActivityListener = options_.distantAssetActivityListener,
      .webViewActivityListener = options_.webViewActivityListener,
      .webViewContext = options_.webViewContext,
      .pageId = pageId(),
      .dynamicScreenChildHandler = options_.dynamicScreenChildHandler.lock(),
      .screenName = options_.viewName,
  };
  // Read once, so every element is judged against the same state. Without a context manager the
  // rules are evaluated against a default context.
  const DynamicViewContext context = options_.contextManager ? options_.contextManager->currentContext()
                                                             : DynamicViewContext{};
  // Each element's constraints in page order, gathered in one pass over the page's constraints
  // rather than one pass per element; a constraint naming an element on both sides counts twice.
  std::unordered_map<std::string_view, std::vector<const ViewConstraint*>> constraintsByView;
  // The map's keys are views of the ID strings and its values are pointers into viewConstraints,
  // so that vector must not change until the element loop is done. The loop variable has to stay a
  // reference: a copy would leave both dangling.
  for (const auto& c : slideElement_->viewConstraints) {
    if (c.firstViewID) constraintsByView[*c.firstViewID].push_back(&c);
    if (c.secondViewID) constraintsByView[*c.secondViewID].push_back(&c);
  }
  const std::vector<const ViewConstraint*> noConstraints;
  for (const auto& element : slideElement_->views) {
    // This check comes before the rules on purpose. An element hidden by the page itself gets no
    // view and cannot appear later, while one hidden by a rule is still built and registered, so
    // that a context change can show it.
    auto& parameters = *element->viewParameters;
    if (parameters.hidden) continue;  // no view, no rules, no constraints
    // The callback runs during this call, so parameters.hidden is final before the view is created
    // and setHidden reads it. If no rule decides, the value stays as the page gave it.
    updateDisplayStatusForRules(parameters.conditionalDisplayRules, context,
                                [&parameters](bool displayed) { parameters.hidden = !displayed; });
    auto view = ViewFactory::createViewFromViewElement(*element, factory);
    if (!view) continue;
    // Remembered for dynamicViewContextDidChange, which evaluates these same rules again whenever
    // the context changes.
    rulesByViews_.emplace_back(view, parameters.conditionalDisplayRules);
    view->setHidden(parameters.hidden);
    if (auto field = std::dynamic_pointer_cast<OrvikTextField>(view)) {
      // Makes the slide hear didBeginEditing from the field. The list kept next to it is what
      // login, registration and profile buttons read their input from.
      field->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
      textfieldViews_.push_back(field);
    } else if (auto indicator = std::dynamic_pointer_cast<OrvikSlideIndicator>(view)) {
      if (auto d = delegate()) d->onAddSlideIndicator(indicator);
    } else if (auto box = std::dynamic_pointer_cast<OrvikCheckbox>(view)) {
      checkboxViews_.push_back(box);
    }
    animatableViews_.push_back(view);
    contentView().addSubview(view);
    // An element without an ID can't be named by a constraint, so it gets the empty list.
    // applyConstraints is still called for it, because it also switches off the autoresizing mask.
    const auto found = element->id ? constraintsByView.find(*element->id) : constraintsByView.end();
    applyConstraints(found != constraintsByView.end() ? found->second : noConstraints, *element, *view);
  }
  // Assigned after the loop, so a layout pass that happens during the build finds an empty list
  // rather than half-built elements.
  viewElements_ = slideElement_->views;
  videos_ = std::move(videos);
}

// Covers the slide that has no content view. When there is one, SlideContentView triggers the
// update after its own layout, and doing it here as well would repeat the work.
void DynamicSlide::layoutSubviews() {
  View::layoutSubviews();
  if (!contentView_) updateViewElements();
}

// Elements hold their views weakly; those that never got a view, or whose view is gone, are
// skipped. Before prepareSlideUI the list is empty and this does nothing.
void DynamicSlide::updateViewElements() {
  for (const auto& element : viewElements_)
    if (auto view = element->view.lock()) element->viewParameters->updateViewForSize(*view);
}

// Ties one element to the content view. Each collected constraint names the element on at least
// one side; the other side is always taken to be the content view, whichever ID stands there. For
// a constraint between "title" and "logo", "title" is related to the content view when it is
// placed, and "logo" in its own turn.
void DynamicSlide::applyConstraints(const std::vector<const ViewConstraint*>& collected, const ViewElement& element,
                                    ui::View& view) {
  ui::View& content = contentView();
  content.setTranslatesAutoresizingMaskIntoConstraints(false);
  view.setTranslatesAutoresizingMaskIntoConstraints(false);
  if (!element.id) return;
  // Page data may hold any integer, and casting one outside the enum's known range would give a
  // meaningless attribute. Values from 0 to 11 pass; -1 or 12 becomes NotAnAttribute and the
  // constraint is dropped below.
  const auto attribute = [](std::int64_t n) {
    return n >= 0 && n <= 11 ? static_cast<ui::LayoutAttribute>(n) : ui::LayoutAttribute::NotAnAttribute;
  };
  for (const ViewConstraint* c : collected) {
    const auto first = attribute(c->firstViewAttribute);
    const auto second = attribute(c->secondViewAttribute);
    if (first == ui::LayoutAttribute::NotAnAttribute || second == ui::LayoutAttribute::NotAnAttribute) {
      // The phone refuses such a constraint with an exception; here it is left out.
      DYNAMIC_VIEW_LOG_INFO("DynamicSlide constraint without an attribute left out");
      continue;
    }
    // Out-of-range relations are pulled to the nearest valid one rather than refused: 5 becomes 1
    // and -7 becomes -1.
    const auto relation = static_cast<ui::LayoutRelation>(std::clamp<std::int64_t>(c->relation, -1, 1));
    // The side decides how the multiplier acts, since it scales the second item. With equal widths
    // and a multiplier of 0.5, an element on the first side is half as wide as the content view;
    // on the second side the content view is half as wide as the element. The page's order must
    // therefore be kept.
    const bool elementFirst = c->firstViewID == element.id;
    auto constraint = elementFirst
                          ? std::make_shared<ui::Constraint>(&view, first, relation, &content, second, c->multiplier, 0)
                          : std::make_shared<ui::Constraint>(&content, first, relation, &view, second, c->multiplier,
                                                             0);
    content.addConstraint(constraint);
  }
}

// The three animation methods walk the views in page order and pass over those that don't
// implement AnimationProtocol. Before prepareSlideUI the list is empty, so calling them early has
// no effect.
void DynamicSlide::prepareAnimations() {
  for (const auto& v : animatableViews_)
    if (auto* a = dynamic_cast<AnimationProtocol*>(v.get())) a->prepareForAnimations();
}

void DynamicSlide::startAnimations() {
  for (const auto& v : animatableViews_)
    if (auto* a = dynamic_cast<AnimationProtocol*>(v.get())) a->startAnimation();
}

void DynamicSlide::stopAnimations() {
  for (const auto& v : animatableViews_)
    if (auto* a = dynamic_cast<AnimationProtocol*>(v.get())) a->stopAnimation();
}

// A touch that lands on the slide itself, and on none of its subviews, is reported as no hit, so
// views behind the slide can receive it. Touches on subviews are returned unchanged.
ui::View* DynamicSlide::hitTest(ui::Point p, const ui::Event* event) {
  ui::View* hit = View::hitTest(p, event);
  return hit == this ? nullptr : hit;
}

// Closes the keyboard by taking focus from the field that holds it. A tap while no field has focus
// changes nothing.
void DynamicSlide::onTap() {
  for (const auto& field : textfieldViews_)
    if (field->isFirstResponder()) field->resignFirstResponder();
}

// The recognizer exists only on slides with a content view, hence the test.
void DynamicSlide::didBeginEditing(ui::TextField&) {
  if (tapGesture_) tapGesture_->setEnabled(true);
}

// Calls onMatch at most once, and not at all when no rule decides. Callers rely on that: an
// undecided element keeps its current visibility instead of being forced to shown or hidden.
void DynamicSlide::updateDisplayStatusForRules(const std::vector<ConditionalDisplayRule>& rules,
                                               const DynamicViewContext& context,
                                               const std::function<void(bool)>& onMatch) {
  if (auto displayed = decidingDisplayFlag(rules, context)) onMatch(*displayed);
}

// The rules are evaluated at once on the calling thread; only the resulting setHidden is queued.
// The queued work holds the view weakly, so a pending change neither keeps a removed view alive
// nor touches a destroyed one.
void DynamicSlide::dynamicViewContextDidChange(const DynamicViewContext& context) {
  for (const auto& entry : rulesByViews_) {
    updateDisplayStatusForRules(entry.rules(), context, [view = std::weak_ptr<ui::View>(entry.view())](bool displayed) {
      // Always queued, whichever thread the change came on.
      platform::RunLoop::main().post([view, displayed] {
        if (auto v = view.lock()) v->setHidden(!displayed);
      });
    });
  }
}

// Missing and empty texts are invalid, and a text of 321 bytes or more is refused without running
// the pattern. The limit counts bytes, not characters. The pattern is compiled once, on first use,
// and shared by later calls.
bool DynamicSlide::validEmail(const std::optional<std::string>& text) {
  if (!text || text->empty() || text->size() > kMaxEmailBytes) return false;
  static const std::regex pattern("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}", std::regex::icase);
  return std::regex_search(*text, pattern);
}

void DynamicSlide::onRequestNext() {
  DYNAMIC_VIEW_LOG_INFO("DynamicSlide onRequestNext");
  if (auto d = delegate()) d->onRequestNext();
}

// On the main run loop the work runs before this call returns; from another thread it is queued
// and the call returns first. Callers must be correct under both orders, so work should own what
// it needs rather than refer to the caller's locals.
void DynamicSlide::executeOnMainThread(std::function<void()> work) {
  if (platform::RunLoop::main().isCurrent()) {
    work();
    return;
  }
  platform::RunLoop::main().post([work = std::move(work)] { work(); });
}

// The bundle identifier is sent under two keys, "af_c_id" and "c". The list has six entries
// without an installation id and seven with one.
std::vector<std::pair<std::string, std::string>> DynamicSlide::crossPromotionParameters() const {
  const std::string bundleId = platform::Bundle::main().bundleIdentifier();
  std::vector<std::pair<std::string, std::string>> parameters{{"pid", "cross_promo"}, {"af_c_id", bundleId}};
  // Without an installation id the parameter is left out rather than sent empty.
  if (auto tracking = DynamicView::shared().trackingInfoDelegate())
    if (auto id = tracking->getInstallationID(); id && !id->empty()) parameters.emplace_back("af_sub1", *id);
  parameters.emplace_back("af_adset", "dynamic_view");
  parameters.emplace_back("af_adset_id", "dynamic_view");
  parameters.emplace_back("af_ad", options_.viewName);
  parameters.emplace_back("c", bundleId);
  return parameters;
}

// Both delegates are fetched once, before the switch, and each is tested before use because either
// may be absent. Where a case informs both, the operation delegate comes first, so the operation
// is reported before the host acts on the request. An action code with no case here is logged and
// otherwise ignored.
void DynamicSlide::onClickButton(OrvikButton& button) {
  const auto code = button.actionType();
  DYNAMIC_VIEW_LOG_INFO("DynamicSlide onClickButton actionType = " + std::to_string(static_cast<std::uint64_t>(code)));
  const auto host = delegate();
  const auto operations = options_.operationDelegate.lock();
  switch (code) {
    case ButtonActionType::continueAction:
      if (host) host->onRequestNext();
      break;
    case ButtonActionType::leave:
      if (operations) operations->onLeaveOperationFromPageId(pageId());
      if (host) host->onRequestLeave(button.transitionStyle());
      break;
    case ButtonActionType::returnApp:
      if (operations) operations->onLeaveOperationFromPageId(pageId());
      if (host) host->onRequestReturnApp();
      break;
    case ButtonActionType::appAction:
      break;
    case ButtonActionType::openURL: {
      // The URL comes from server data: only web links open, and the tracking parameters (they
      // carry the installation id) travel only over https.
      const auto& url = button.url();
      if (!url || !url->isHTTP()) {
        DYNAMIC_VIEW_LOG_INFO("DynamicSlide open_url without a web URL: nothing opened");
        break;
      }
      // A plain http link is opened exactly as given, even when insert_tracking is set. If
      // appending the parameters yields no URL, nothing is opened.
      std::optional<platform::net::URL> target = url;
      if (button.insert_tracking && url->scheme() == "https")
        target = URLByAppendingQueryParameters(*url, crossPromotionParameters());
      if (target) platform::system::URLOpener::shared().open(target->string(), {}, [](bool) {});
      break;
    }
    case ButtonActionType::login: {
      std::string username, password;
      // Fields are read in page order and a later one replaces an earlier one of the same role. An
      // email that fails validEmail leaves username as it was, so with a single, badly typed email
      // field the host receives an empty username. The host is called in that case too.
      for (const auto& field : textfieldViews_) {
        switch (field->style()) {
          case OrvikTextFieldStyle::password:
            password = field->text();
            break;
          case OrvikTextFieldStyle::email:
            if (validEmail(field->text())) username = field->text();
            break;
          case OrvikTextFieldStyle::plain:
            username = field->text();
            break;
          case OrvikTextFieldStyle::displayName:
            break;
        }
      }
      if (host) host->onRequestLoginFromButton(&button, username, password, {});
      break;
    }
    case ButtonActionType::appleSignIn:
      if (host) host->onPressAppleSignIn(&button, {});
      break;
    case ButtonActionType::facebookSignIn:
      if (host) host->onPressFBSignInButton(&button);
      break;
    case ButtonActionType::googleSignIn:
      if (host) host->onPressGoogleSignInButton(&button);
      break;
    case ButtonActionType::registerAccount: {
      std::string username;
      // Optional so the host can tell a page without a password field (no value) from a field left
      // blank (an empty text).
      std::optional<std::string> password;
      bool badEmail = false;
      for (const auto& field : textfieldViews_) {
        switch (field->style()) {
          case OrvikTextFieldStyle::email:
            username = field->text();
            // Unlike login, registration passes the text on as typed and reports the problem in
            // badEmail. The flag is not reset, so it stays true even if a later plain field
            // supplies the username.
            if (!validEmail(field->text())) badEmail = true;
            break;
          case OrvikTextFieldStyle::password:
            password = field->text();
            break;
          case OrvikTextFieldStyle::plain:
            username = field->text();
            break;
          case OrvikTextFieldStyle::displayName:
            break;
        }
      }
      if (host) host->onRequestRegisterFromButton(&button, username, password, badEmail);
      break;
    }
    case ButtonActionType::openView: {
      const auto& status = options_.statusHandler;
      // The user's state picks the target. Without a status handler, or when not registered, it is
      // view_to_open; registered and validated gives view_registered_to_open; registered but not
      // validated gives view_registered_unvalidated_to_open. There is no fallback between them: a
      // missing name reaches the navigation delegate as an empty text.
      std::optional<std::string> view = button.view_to_open;
      if (status && status->isRegistered())
        view = status->isValidated() ? button.view_registered_to_open : button.view_registered_unvalidated_to_open;
      if (auto nav = options_.navigationDelegate.lock())
        nav->didTriggerNavigationTarget(view.value_or(""), button.transitionStyle());
      break;
    }
    case ButtonActionType::createProfile: {
      // Stays without a value when the page has no display name field; with several, the last one
      // counts.
      std::optional<std::string> displayName;
      for (const auto& field : textfieldViews_)
        if (field->style() == OrvikTextFieldStyle::displayName) displayName = field->text();
      if (host) host->onRequestCreateProfileFromButton(&button, displayName);
      break;
    }
    case ButtonActionType::requestTrackingPermission:
      if (host) host->onPressRequestTrackingPermission(&button);
      break;
    case ButtonActionType::setContextualStates:
      if (options_.contextManager)
        for (const auto& action : button.contextualStatesActions)
          options_.contextManager->updateValue(action.targetValue(), action.identifier());
      break;
    case ButtonActionType::answerSurvey: {
      const auto& parameters = button.parameters;
      // Missing parameters don't stop the action: the survey ID becomes an empty text and the
      // answer list stays empty. A button contributes one answer at most.
      const std::string surveyId = parameters ? parameters->surveyIdentifier.value_or("") : "";
      std::vector<std::string> answers;
      if (parameters && parameters->actionParameter) answers.push_back(*parameters->actionParameter);
      if (operations) operations->onSurveyAnswerOperationForSurveyId(surveyId, answers, pageId());
      if (host) host->saveAnswers(answers, surveyId, &button);
      break;
    }
  }
}

// Fractional seconds, so 1500 ms gives 1.5. Before an appearance has been recorded the result is
// 0.
double DynamicSlide::secondsSinceAppearance() const {
  if (!appearance_) return 0;
  return std::chrono::duration<double>(platform::Clock::shared().now() - *appearance_).count();
}

namespace {

// Logs `line`, then runs `work` with the slide on the main run loop; nothing when the slide is gone.
void onSlide(const std::shared_ptr<DynamicSlide>& slide, const std::string& line,
             std::function<void(DynamicSlide&)> work) {
  DynamicViewLogger::info(line, "DynamicSlide", __FILE__, __LINE__);
  // Only a weak pointer travels with the queued work, so a pending request doesn't prolong the
  // slide's life. The work receives the slide as its argument and should use that, not a captured
  // this, which may be dangling by the time it runs.
  std::weak_ptr<DynamicSlide> weak = slide;
  DynamicSlide::executeOnMainThread([weak, work = std::move(work)] {
    if (auto s = weak.lock()) work(*s);
  });
}
std::shared_ptr<DynamicSlide> selfOf(DynamicSlide& slide) {
  return std::static_pointer_cast<DynamicSlide>(slide.shared_from_this());
}
std::string listText(const std::vector<std::string>& items) {
  // Two items "a" and "b" give "(a, b)"; an empty list gives "()".
  std::string out = "(";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out + ")";
}
/// The host's completion for a page's account operation: one result for the page.
DynamicSlideDelegate::AccountCompletion resultFor(WebViewActionHandler::AccountResultCompletion completion) {
  // Packs success and error into a single result object. The test for an empty completion lets a
  // page that passed none still make the request.
  return [completion = std::move(completion)](bool success, std::exception_ptr error) {
    if (completion) completion(WebViewAccountResult(success, std::move(error)));
  };
}
constexpr const char* kEmbedded = "DynamicSlide EmbeddedUIElementActionHandler ";
constexpr const char* kWeb = "DynamicSlide WebViewActionHandler ";

}  // namespace

// The arguments are references, so the lambda copies them: it may run after the caller has
// returned. The time since appearance is taken when the work runs, not when the event was sent.
void DynamicSlide::sendCustomEventWithActionType(const std::string& actionType, const std::string& actionValue,
                                                 const std::string& embeddedUIViewId) {
  onSlide(selfOf(*this),
          std::string(kEmbedded) + "sendCustomEvent actionType = " + actionType + " actionValue = " + actionValue +
              " fromEmbeddedUIViewId = " + embeddedUIViewId,
          [=](DynamicSlide& s) {
            if (auto nav = s.options_.navigationDelegate.lock())
              nav->onEmbeddedUIViewActionType(actionType, actionValue, s.viewName(), embeddedUIViewId,
                                              s.secondsSinceAppearance());
          });
}

void DynamicSlide::proceedToNextSlide() {
  onSlide(selfOf(*this), std::string(kEmbedded) + "proceedToNextSlide", [](DynamicSlide& s) { s.onRequestNext(); });
}

// Does what a leave button does, but with transition style 0, since there is no button to supply
// one.
void DynamicSlide::close() {
  onSlide(selfOf(*this), std::string(kEmbedded) + "leave", [](DynamicSlide& s) {
    if (auto op = s.options_.operationDelegate.lock()) op->onLeaveOperationFromPageId(s.pageId());
    if (auto d = s.delegate()) d->onRequestLeave(0);
  });
}

void DynamicSlide::closeAll() {
  onSlide(selfOf(*this), std::string(kEmbedded) + "leave", [](DynamicSlide& s) {
    if (auto op = s.options_.operationDelegate.lock()) op->onLeaveOperationFromPageId(s.pageId());
    if (auto d = s.delegate()) d->onRequestReturnApp();
  });
}

// The target is used as given; the choice by registration status that openView buttons make
// doesn't apply here.
void DynamicSlide::navigateToTarget(const std::string& target) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "navigateToTarget targetName = " + target, [target](DynamicSlide& s) {
    if (auto nav = s.options_.navigationDelegate.lock()) nav->didTriggerNavigationTarget(target, 0);
  });
}

void DynamicSlide::loginFacebook(LoginCompletion completion) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "loginFacebook", [completion](DynamicSlide& s) {
    if (auto d = s.delegate()) d->onPressFBSignIn(completion);
  });
}

void DynamicSlide::loginGoogle(LoginCompletion completion) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "loginGoogle", [completion](DynamicSlide& s) {
    if (auto d = s.delegate()) d->onPressGoogleSignIn(completion);
  });
}

void DynamicSlide::loginApple(LoginCompletion completion) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "loginApple", [completion](DynamicSlide& s) {
    if (auto d = s.delegate()) d->onPressAppleSignIn(nullptr, completion);
  });
}

// Shares the delegate method with the login button. The null button tells the host that no button
// started the request, and the result goes to the completion instead. The email is not checked
// with validEmail on this path.
void DynamicSlide::loginEmail(const std::string& email, const std::string& password, LoginCompletion completion) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "loginEmail", [=](DynamicSlide& s) {
    if (auto d = s.delegate()) d->onRequestLoginFromButton(nullptr, email, password, completion);
  });
}

void DynamicSlide::requestMagicLink(const platform::net::URL& destination, const std::string& email,
                                    LoginCompletion completion) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "request magic link", [=](DynamicSlide& s) {
    if (auto d = s.delegate()) d->onRequestMagicLinkFromButton(nullptr, destination, email, false, completion);
  });
}

void DynamicSlide::submitConnectionCode(const std::string& code, LoginCompletion completion) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "submit connection code", [=](DynamicSlide& s) {
    if (auto d = s.delegate()) d->onSubmitConnectionCode(code, nullptr, completion);
  });
}

void DynamicSlide::requestOneTimeCode(const std::string& email, LoginCompletion completion) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "request one time code", [=](DynamicSlide& s) {
    if (auto d = s.delegate()) d->onRequestOneTimeCodeFromButton(nullptr, email, false, completion);
  });
}

void DynamicSlide::submitOneTimeCode(const std::string& code, const std::string& email, LoginCompletion completion) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "submit one time code", [=](DynamicSlide& s) {
    if (auto d = s.delegate()) d->onSubmitOneTimeCode(code, email, nullptr, completion);
  });
}

// The answer is a return value, so there is no hop to the main run loop: the delegate is asked on
// the calling thread. Without a delegate the list is empty.
std::vector<std::string> DynamicSlide::getSurveyAnswersForSurveyId(const std::string& surveyId) {
  DYNAMIC_VIEW_LOG_INFO(std::string(kEmbedded) + "request surveyAnswers for survey " + surveyId);
  if (auto d = delegate()) return d->getSurveyAnswersForSurveyId(surveyId);
  return {};
}

void DynamicSlide::saveAnswers(const std::vector<std::string>& answers, const std::string& surveyId) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "save surveyAnswers " + listText(answers) + " for survey " + surveyId,
          [=](DynamicSlide& s) {
            if (auto op = s.options_.operationDelegate.lock())
              op->onSurveyAnswerOperationForSurveyId(surveyId, answers, s.pageId());
            if (auto d = s.delegate()) d->saveAnswers(answers, surveyId, nullptr);
          });
}

// The delegate must be in place before the first callback is added. Registration is tried only
// while the list is empty, so later calls don't repeat it.
void DynamicSlide::setSurveyUpdatesCallback(SurveyUpdatesCallback callback) {
  // The first callback registers the slide, once, as the host's survey-answer observer.
  if (surveyAnswerUpdatesCallbacks_.empty())
    if (auto d = delegate()) d->addSurveyAnswerObserver(std::static_pointer_cast<SurveyAnswerObserver>(selfOf(*this)));
  surveyAnswerUpdatesCallbacks_.push_back(std::move(callback));
}

// The type goes to the host unchanged. Values coming from web pages are filtered by
// permissionTypeForWebValue before they get here.
void DynamicSlide::requestPermission(std::int64_t type, std::function<void(bool granted)> completion) {
  onSlide(selfOf(*this), std::string(kEmbedded) + "request permission " + std::to_string(type),
          [type, completion = std::move(completion)](DynamicSlide& s) {
            if (auto d = s.delegate()) d->requestPermission(type, completion);
          });
}

// ---- Web pages -------------------------------------------------------------------------------

std::int64_t DynamicSlide::hostProviderForWebProvider(std::int64_t webProvider) {
  switch (webProvider) {
    case static_cast<std::int64_t>(WebViewThirdPartyProvider::apple):
      return 2;
    case static_cast<std::int64_t>(WebViewThirdPartyProvider::google):
      return 1;
    default:
      return 0;
  }
}

// Values from 1 to 5 pass unchanged; 0, 6 or a negative number all give 0.
std::int64_t DynamicSlide::permissionTypeForWebValue(std::int64_t webValue) {
  return webValue >= 1 && webValue <= 5 ? webValue : 0;
}

// Used for log lines, so that the full name part is not written there. "ab@c" becomes "a***@c",
// keeping the first byte and everything from the first '@'. With no '@', or nothing before it, the
// whole text is replaced by "***".
std::string DynamicSlide::maskedEmail(const std::string& email) {
  const auto at = email.find('@');
  if (at == std::string::npos || at == 0) return "***";
  return email.substr(0, 1) + "***" + email.substr(at);
}

void DynamicSlide::sendActionDoneEventFromWebViewWithURL(const platform::net::URL& url, const std::string& actionType,
                                                         const std::string& value) {
  onSlide(selfOf(*this), std::string(kWeb) + "actionDoneEvent type = " + actionType + " and value = " + value,
          [=](DynamicSlide& s) {
            if (auto nav = s.options_.navigationDelegate.lock())
              nav->onWebPageActionType(actionType, value, s.viewName(), url.string(), s.secondsSinceAppearance());
          });
}

// Only the log line gets the masked email; the delegate receives the full one. The page's
// completion is wrapped before the hop, so the queued work owns it.
void DynamicSlide::signInEmailFromWebView(const std::string& email, const std::string& password,
                                          AccountResultCompletion completion) {
  onSlide(selfOf(*this), std::string(kWeb) + "signIn with email " + maskedEmail(email),
          [=, wrapped = resultFor(completion)](DynamicSlide& s) {
            if (auto d = s.delegate()) d->signInWithUsername(email, password, wrapped);
          });
}

void DynamicSlide::signUpWithEmailFromWebView(const std::string& email, const std::string& password,
                                              AccountResultCompletion completion) {
  onSlide(selfOf(*this), std::string(kWeb) + "signUp with email " + maskedEmail(email),
          [=, wrapped = resultFor(completion)](DynamicSlide& s) {
            if (auto d = s.delegate()) d->signUpWithUsername(email, password, wrapped);
          });
}

// The page's provider number is translated inside the work, just before it is handed to the host.
void DynamicSlide::signInWithThirdPartyFromWebViewWithProvider(std::int64_t provider,
                                                               AccountResultCompletion completion) {
  onSlide(selfOf(*this), std::string(kWeb) + "signIn with third party provider",
          [provider, wrapped = resultFor(std::move(completion))](DynamicSlide& s) {
            if (auto d = s.delegate()) d->socialSignInWithProvider(hostProviderForWebProvider(provider), wrapped);
          });
}

void DynamicSlide::requestOneTimeCodeFromWebViewWithEmail(const std::string& email,
                                                          AccountResultCompletion completion) {
  onSlide(selfOf(*this), std::string(kWeb) + "request one time code",
          [email, wrapped = resultFor(std::move(completion))](DynamicSlide& s) {
            if (auto d = s.delegate()) d->requestOneTimeCodeWithEmail(email, wrapped);
          });
}

void DynamicSlide::submitOneTimeCodeFromWebViewWithEmail(const std::string& email, const std::string& code,
                                                         AccountResultCompletion completion) {
  onSlide(selfOf(*this), std::string(kWeb) + "submit one time code",
          [email, code, wrapped = resultFor(std::move(completion))](DynamicSlide& s) {
            if (auto d = s.delegate()) d->submitOneTimeCode(code, email, wrapped);
          });
}

void DynamicSlide::requestResetPasswordFromWebViewWithEmail(const std::string& email,
                                                            AccountResultCompletion completion) {
  onSlide(selfOf(*this), std::string(kWeb) + "request reset password",
          [email, wrapped = resultFor(std::move(completion))](DynamicSlide& s) {
            if (auto d = s.delegate()) d->requestResetPasswordWithEmail(email, wrapped);
          });
}

// Answered from the status handler alone, without the delegate. With no status handler the page is
// told that the user is not registered.
void DynamicSlide::getAccountInfoFromWebViewWithCompletionHandler(AccountInfoCompletion completion) {
  onSlide(selfOf(*this), std::string(kWeb) + "request account info",
          [completion = std::move(completion)](DynamicSlide& s) {
            const bool registered = s.options_.statusHandler && s.options_.statusHandler->isRegistered();
            if (completion) completion(WebViewAccountInfo(registered));
          });
}

void DynamicSlide::getAccessTokenFromWebViewWithCompletionHandler(AccessTokenCompletion completion) {
  onSlide(selfOf(*this), std::string(kWeb) + "get access token", [completion = std::move(completion)](DynamicSlide& s) {
    if (auto d = s.delegate()) d->getAccessTokenWithCompletion(completion);
  });
}

// Listeners are not called with the current state on being added; they hear from updateStatus at
// the next change. A page that needs the present value asks through
// getAccountInfoFromWebViewWithCompletionHandler.
void DynamicSlide::addAccountInfoListenerFromWebView(AccountInfoListener listener) {
  // The first listener registers the slide, once, with the status handler.
  if (accountInfoUpdateCallbacks_.empty() && options_.statusHandler)
    options_.statusHandler->addListener(std::static_pointer_cast<StatusHandlerListener>(selfOf(*this)));
  accountInfoUpdateCallbacks_.push_back(std::move(listener));
}

// Unlike the embedded-view variant, no delegate gives no value, so the page can tell "nobody to
// ask" from an empty list of answers.
std::optional<std::vector<std::string>> DynamicSlide::getSurveyAnswersFromWebViewForSurveyId(
    const std::string& surveyId) {
  DYNAMIC_VIEW_LOG_INFO(std::string(kWeb) + "request surveyAnswers for survey " + surveyId);
  if (auto d = delegate()) return d->getSurveyAnswersForSurveyId(surveyId);
  return std::nullopt;
}

// Reports to the operation delegate and then the host, in the same order as saveAnswers, but
// directly on the calling thread.
void DynamicSlide::saveAnswersFromWebView(const std::vector<std::string>& answers, const std::string& surveyId) {
  DYNAMIC_VIEW_LOG_INFO(std::string(kWeb) + "save surveyAnswers " + listText(answers) + " for survey " + surveyId);
  if (auto op = options_.operationDelegate.lock()) op->onSurveyAnswerOperationForSurveyId(surveyId, answers, pageId());
  if (auto d = delegate()) d->saveAnswers(answers, surveyId, nullptr);
}

// The log shows the page's raw value, while the request carries the mapped one: 6 is logged as 6
// and requested as 0. The hop to the main run loop happens inside requestPermission.
void DynamicSlide::requestPermissionFromWebView(std::int64_t type, PermissionCompletion completion) {
  DYNAMIC_VIEW_LOG_INFO(std::string(kWeb) + "request permission for type " + std::to_string(type));
  requestPermission(permissionTypeForWebValue(type), std::move(completion));
}

void DynamicSlide::requestRatingFromWebViewWithCompletionHandler(RatingCompletion completion) {
  onSlide(selfOf(*this), std::string(kWeb) + "request rating", [completion = std::move(completion)](DynamicSlide& s) {
    if (auto d = s.delegate()) d->requestRatingWithCompletion(completion);
  });
}

// ---- Listeners -------------------------------------------------------------------------------

void DynamicSlide::updateStatus(UserStatusIdentifier status, UserStatusContextualStateValue value) {
  if (status != UserStatusIdentifier::registered) return;
  std::weak_ptr<DynamicSlide> weak = selfOf(*this);
  executeOnMainThread([weak, value] {
    auto s = weak.lock();
    // The listener list is read on the main run loop, so a listener added between the change and
    // this moment is still notified.
    if (!s || s->accountInfoUpdateCallbacks_.empty()) return;
    const WebViewAccountInfo info(value == UserStatusContextualStateValue::trueValue);
    const auto callbacks = s->accountInfoUpdateCallbacks_;  // a copy: a listener may add listeners
    for (const auto& callback : callbacks) callback(info);
  });
}

// The queued work holds copies of the callbacks and no pointer to the slide, so the callbacks run
// even if the slide is destroyed first. The argument order changes on the way: answers come first
// here, while the callbacks take the survey ID first.
void DynamicSlide::onUserAnswersUpdated(const std::vector<std::string>& answers, const std::string& surveyId) {
  // Copied here, before the hop, so a registration during the notification does not change it.
  const auto callbacks = surveyAnswerUpdatesCallbacks_;
  executeOnMainThread([callbacks, answers, surveyId] {
    for (const auto& callback : callbacks) callback(surveyId, answers);
  });
}

}  // namespace orvik
