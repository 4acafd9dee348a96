/*
 * Turns a typed prompt and a payment into a generation, and lays out the page around that. body()
 * picks the welcome picture or the grid, stacks the prompt bar, generator panel and header over
 * it, and overlays the preview of a saved drawing. A generate tap checks the prompt, pays when no
 * credit is left, and ends in startWithCredit, which hands the prompt to the model and closes the
 * panel. Closures hold copies of the view that share its state boxes, so a later tap still acts on
 * the shown screen. Changes to the lists, credits, coins and saves come back through
 * AIGenerationChanges. Payments and neighbouring screens go through one process-wide service set.
 */
#include <Create/AIGenerationView.h>
#include <Theme/Palette.h>

#include <Create/AIPendingCell.h>
#include <Create/CreationScreenHeader.h>

#include <Ads/Ads.h>
#include <Catalog/CatalogTiles.h>
#include <Content/AICredits.h>
#include <Content/AIGenerationModel.h>
#include <Content/ContentClient.h>
#include <Content/ProjectStore.h>
#include <Game/GameView.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/DrawingTile.h>
#include <Overlay/KitFeedback.h>
#include <Overlay/OverlayStrings.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PixelCustomButton.h>
#include <Overlay/PressStyles.h>
#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/DrawingPreviewView.h>
#include <Previews/PreviewContentAdapters.h>
#include <Previews/PreviewFrameRate.h>
#include <Previews/PreviewSaveRecords.h>
#include <Progress/CoinShopView.h>
#include <Progress/Wallet.h>
#include <Theme/AppFont.h>

#include <Platform/Core/DeviceProfile.h>
#include <Platform/Core/Random.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/Core/Uuid.h>
#include <Platform/UI/Declarative/Accessibility.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/AttributedText.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Input/KeyboardNotifications.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const Color kAIInk = Color::rgb(75, 75, 75);
const Color kAIBarText = Color::rgb(76, 76, 76);
const Color kAICardFill = Color::rgb(247, 247, 247);
const Color kAIBorder = Color::rgb(229, 229, 229);
const Color kAIPlaceholder = Color::rgb(197, 197, 197);
const Color kAICreditsText = Color::rgb(183, 183, 183);
const Color kAIBlue = palette::blue();

// The one mutable service set behind both the setter and the getter. It starts with its members
// unset, so callers read it through aiGenerationServices(), which fills in the defaults first.
AIGenerationServices& installedServices() {
  static AIGenerationServices services;
  return services;
}

std::string localized(std::string_view key) { return OverlayStrings::localized(key); }

// Without a tint the icon sets no colour of its own and takes the one applied around it. The
// placeholder's wand relies on this to match the text beside it.
decl::AnyView aiTemplateIcon(const std::string& name, std::optional<Color> tint, double side) {
  auto image = decl::AnyView(decl::Image(name).resizable().renderingMode(platform::ui::RenderingMode::Template))
                   .aspectRatio(std::nullopt, decl::AspectMode::Fit);
  if (tint) image = image.foregroundColor(*tint);
  return image.frame(side, side);
}

// The title of the welcome view and of the generator panel.
decl::AnyView screenTitle(double s) {
  return decl::Text(localized("ai_generation_title"))
      .font(AppFont::appRounded(32 * s, FontWeight::Bold))
      .foregroundColor(kAIInk)
      .multilineTextAlignment(platform::ui::TextAlignment::Center)
      .minimumScaleFactor(0.7)
      .frame(344 * s, 72 * s);
}

// Edits the text in place and resumes after the inserted text, so a replacement that contains the
// searched text cannot loop for ever. An empty search text would match at each position, hence the
// early return.
void replaceAll(std::string& text, std::string_view what, std::string_view with) {
  if (what.empty()) return;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

// Strips ASCII white space from both ends only; inner spaces stay. Text made of nothing but blanks
// moves `from` up to `to` and gives an empty string.
std::string aiTrimmed(const std::string& text) {
  const auto blank = [](unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  std::size_t from = 0, to = text.size();
  while (from < to && blank(static_cast<unsigned char>(text[from]))) ++from;
  while (to > from && blank(static_cast<unsigned char>(text[to - 1]))) --to;
  return text.substr(from, to - from);
}

// Counts UTF-8 code points by skipping continuation bytes, those of the form 10xxxxxx. "né" takes
// 3 bytes and counts as 2. A symbol built from several code points counts once for each of them.
std::size_t aiCharacterCount(const std::string& text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Wraps loose drawing data in the post type that the preview views take. Fields not set here keep
// their defaults, so the result is meant for display, not as a full catalogue entry.
CatalogPost postOf(const std::string& id, const std::map<std::string, std::string>& colors,
                   const std::vector<std::vector<std::int64_t>>& matrix,
                   std::optional<std::string> animation = std::nullopt) {
  CatalogPost post;
  post.post_id = id;
  post.data.colors = colors;
  post.data.matrix = matrix;
  post.data.animation_file_id = std::move(animation);
  return post;
}

// Returns null both when there is no project store and when the drawing has no save. Callers treat
// the two alike, as a drawing not started yet.
std::shared_ptr<const GameSaveRecord> recordFor(const std::string& drawingId) {
  const auto store = ProjectStore::shared();
  if (!store) return nullptr;
  const auto& records = store->records();
  const auto it = records.find(drawingId);
  return it == records.end() ? nullptr : it->second;
}

// The payment flows: the generation starts only once the payment came through; the prompt is read
// then, after the payment. Each tap runs its own flow: the wallet and the ad flow apply their own
// rules to payments that overlap.
struct PaymentBoxes {
  // Neither pointer owns its object: they point at the shared model and credits, which must
  // outlive a payment that is still running. The state members are handles to the screen's boxes,
  // so a flow can finish without holding the view itself.
  AIGenerationModel* model;
  AICredits* credits;
  decl::State<std::string> prompt;
  decl::State<bool> focused;
  decl::State<bool> showGenerator;
  decl::State<bool> showMarket;
};

// Last step of the three ways to pay. It neither pays nor checks for a credit; the caller has made
// sure of one. The prompt must be handed to the model before the box is cleared, or the generation
// would start with empty text.
void startWithCredit(const PaymentBoxes& b, AIGenerationSource source) {
  b.model->start(*b.prompt, source);
  b.focused.set(false);
  b.prompt.set(std::string());
  decl::withAnimation(decl::Animation::easeIn(0.25), [&] { b.showGenerator.set(false); });
}

// Takes the boxes by value because a coroutine outlives the call that started it: a reference to
// the caller's temporary would dangle after the first suspension.
platform::Task<void> payWithCoins(PaymentBoxes b) {
  bool paid = false;
  // The reference to the service is used only to create the task, before the wait. A fresh id for
  // each call makes two taps two separate payments.
  if (const auto& spend = aiGenerationServices().spendCoins) {
    auto pay = spend(AIGenerationView::kCoinPrice, platform::Uuid::random().uppercased());
    paid = co_await std::move(pay);
  }
  // The credit is added before the start, because the start consumes one. With a price of 30, a
  // successful spend therefore leaves the credit count where it was and the wallet 30 coins lower.
  if (paid) {
    b.credits->add(1);
    startWithCredit(b, AIGenerationSource::coins);
  } else {
    // The prompt, the focus and the open panel are left as they are, so the player can come back
    // from the shop and tap again with the same text. An unset service ends here too, since `paid`
    // stays false.
    decl::withTransaction({.animation = std::nullopt, .disablesAnimations = true}, [&] { b.showMarket.set(true); });
  }
}

// Same pattern as payWithCoins, but a missing reward ends the flow quietly: the panel stays open
// with its prompt and no shop is shown.
platform::Task<void> payWithVideo(PaymentBoxes b) {
  bool granted = false;
  if (const auto& show = aiGenerationServices().showRewarded) {
    auto video = show();
    granted = co_await std::move(video);
  }
  if (!granted) co_return;
  b.credits->add(1);
  startWithCredit(b, AIGenerationSource::rewardedVideo);
}

// Runs as a task of the screen. An empty answer is not stored, so it cannot wipe a list that an
// earlier run loaded; surpriseMe() copes with a list that is still empty.
platform::Task<void> loadExamples(decl::State<std::vector<std::string>> examples) {
  const auto& load = aiGenerationServices().surprisePrompts;
  if (!load) co_return;
  try {
    auto prompts = load();
    auto list = co_await std::move(prompts);
    if (!list.empty()) examples.set(std::move(list));
  } catch (const std::exception&) {
    // The surprise-me button falls back to its fixed prompt; nothing is shown.
  }
}

}  // namespace

// Replaces the whole set and then fills each unset member, so members from an earlier call do not
// survive. After it returns, all members can be called without a check. Passing a
// default-constructed set restores the app's own behaviour.
void setAIGenerationServices(AIGenerationServices services) {
  auto& s = installedServices();
  s = std::move(services);
  // Reduces the wallet's result to its success flag, which is all payWithCoins needs to choose
  // between starting and opening the shop.
  if (!s.spendCoins)
    s.spendCoins = [](std::int64_t amount, std::string spendId) -> platform::Task<bool> {
      auto spend = Wallet::shared().spend(amount, AIGenerationView::kSpendItem, std::move(spendId), false);
      const SpendResult result = co_await std::move(spend);
      co_return result.success;
    };
  if (!s.showRewarded)
    s.showRewarded = [] { return Ads::showRewarded(Analytics::RewardedVideoOrigin::aiGeneration, std::nullopt); };
  if (!s.surprisePrompts) s.surprisePrompts = [] { return ContentClient::shared().surprisePrompts(); };
  if (!s.gameScreen)
    s.gameScreen = [](const DrawingRaw& drawing, std::optional<std::string> prompt,
                      DrawingStartInterstitialPolicy policy) {
      // Marks the game as started from AI generation and not from the catalogue, and passes on the
      // prompt when there is one.
      GameInputs inputs;
      inputs.drawing = drawing;
      inputs.source = Analytics::DrawingStartedSource::aiGeneration;
      inputs.fromCatalog = false;
      inputs.aiPrompt = std::move(prompt);
      inputs.startInterstitialPolicy = policy;
      return decl::AnyView(GameView(std::move(inputs)));
    };
  if (!s.header)
    s.header = [](std::string title, std::optional<std::string> icon, std::function<void()> onBack) {
      return decl::AnyView(CreationScreenHeader(std::move(title), std::move(icon), std::move(onBack)));
    };
  if (!s.coinShop) s.coinShop = [] { return decl::AnyView(CoinShopView{}); };
  // Narrows the preview's play action to one flag: the restart kind gives true and any other kind
  // gives false. previewLayer() turns that flag into the interstitial policy.
  if (!s.drawingPreview)
    s.drawingPreview = [](const CatalogPost& post, std::function<void(bool)> onPlay, std::function<void()> onClose) {
      return decl::AnyView(DrawingPreviewView(
          post, true, std::nullopt,
          [onPlay](const CatalogPost&, DrawingPreviewPlayAction action) {
            onPlay(action.kind == DrawingPreviewPlayAction::Kind::restart);
          },
          std::move(onClose)));
    };
}

const AIGenerationServices& aiGenerationServices() {
  // Runs once, on the first read. A filled spendCoins shows that setAIGenerationServices has
  // already run, since that function leaves no member unset, so services installed earlier are
  // kept. Otherwise the empty set is passed by value and comes back filled with defaults.
  static const bool defaults = [] {
    if (!installedServices().spendCoins) setAIGenerationServices(installedServices());
    return true;
  }();
  (void)defaults;
  return installedServices();
}

// The handlers capture `this`, so the object must stay at one address while subscribed; the view
// holds it through a shared pointer. The subscriptions are members and end together with it.
AIGenerationChanges::AIGenerationChanges(AIGenerationModel& model, AICredits& credits) {
  const auto change = [this](const auto&) { sendChange(); };
  // dropFirst skips the first value the publisher delivers, so that value announces nothing. The
  // handler ignores the value itself: it only signals that something changed, and the view reads
  // the current state when it is rebuilt.
  subscriptions_.push_back(model.pending().publisher().dropFirst().sink(change));
  subscriptions_.push_back(model.created().publisher().dropFirst().sink(change));
  subscriptions_.push_back(credits.count().publisher().dropFirst().sink(change));
  subscriptions_.push_back(Wallet::shared().balancePublisher().dropFirst().sink(change));
  // The store is looked up once, here. If there is none at construction, this object announces no
  // save changes.
  if (const auto store = ProjectStore::shared())
    subscriptions_.push_back(store->recordsPublisher().dropFirst().sink(change));
}

// `changes` is built from the `model` and `credits` members, so it has to stay declared after them
// in the struct: members are initialised in declaration order, not in the order of this list.
AIGenerationView::AIGenerationView(std::function<void()> back)
    : onBack(std::move(back)),
      model(AIGenerationModel::shared()),
      credits(AICredits::shared()),
      changes(std::make_shared<AIGenerationChanges>(model, credits)) {}

double AIGenerationView::screenFactor() {
  const auto& d = platform::DeviceProfile::current();
  // Taking the longer side gives the same factor in portrait and landscape. A 390 by 844 screen
  // gives 844 / 812, about 1.04, and the page's design sizes are multiplied by that.
  return std::max(d.screenWidth, d.screenHeight) / kReferenceHeight;
}

int AIGenerationView::gridColumns(platform::ui::Size screen, bool pad) {
  if (pad) return 4;
  // 375 by 667 gives 1.78 and so 2 columns; 320 by 480 gives 1.5 and so 4. The floor of 1 avoids a
  // division by zero while the size is still empty: 0 by 0 gives a ratio of 0 and 4 columns.
  return screen.height / std::max(screen.width, 1.0) < kPhoneAspect ? 4 : 2;
}

// Keeps a gap of 12·s between the prompt row, whose lower edge is at 266·s, and the controls,
// whose upper edge is 100·s above inputBottom. With s = 1 and bottom = 300, inputBottom is 284 and
// the controls start at 184, so the lift is 278 − 184 = 94; the row then ends at 172, 12 above
// them. With bottom = 500 the result is negative and nothing moves.
double AIGenerationView::generatorLift(std::int64_t creditCount, double bottom, double s) {
  if (creditCount != 0) return 0;
  const double inputBottom = bottom - 16 * s;
  const double lift = (266 * s + 12 * s) - (inputBottom - 100 * s);
  return lift >= 0 ? lift : 0;
}

bool AIGenerationView::promptIsAcceptable(const std::string& text) {
  // The byte limit looks at the untrimmed text because that is what the model receives. Length is
  // counted in characters after trimming: " ab " counts 2 and is refused, "cat" counts 3 and
  // passes. 700 characters of 3 bytes each make 2100 bytes and are refused too.
  return text.size() <= kMaxPromptBytes && aiCharacterCount(aiTrimmed(text)) > 2;
}

// With a count of 3, "<b>{0}</b> left" becomes "3 left". The bold tags have to go before the
// colour markup is read, and a translation without "{0}" simply shows no number.
AttributedString AIGenerationView::remainingCreditsText(const std::string& translation, std::int64_t count) {
  std::string text = translation;
  replaceAll(text, "{0}", std::to_string(count));
  replaceAll(text, "<b>", "");
  replaceAll(text, "</b>", "");
  return AttributedString::fromColorMarkup(text);
}

std::string AIGenerationView::placeholderText(const std::string& translation) {
  std::string text = translation;
  // The search text includes the space after the tag, so the words start cleanly where
  // promptPlaceholder() sets them beside its own wand icon.
  replaceAll(text, "<sprite name=\"magic_wand\"> ", "");
  return text;
}

// ---- actions ---------------------------------------------------------------------------------

void AIGenerationView::surpriseMe() const {
  const auto& list = *examples;
  // Covers a prompt list that has not arrived, failed to load or came back empty. It must come
  // before the draw below, whose upper bound would otherwise be −1.
  if (list.empty()) {
    prompt.set(kFallbackPrompt);
    return;
  }
  const auto index = platform::RandomSource::shared().uniform(0, static_cast<std::int64_t>(list.size()) - 1);
  // Replaces whatever the player has typed; it does not append.
  prompt.set(list[static_cast<std::size_t>(index)]);
}

// For the case where a credit is already there: it starts at once, with no payment step and no
// check of the prompt, which the caller has done.
void AIGenerationView::startGeneration(AIGenerationSource source) const {
  startWithCredit({&model, &credits, prompt, focused, showGenerator, showMarket}, source);
}

void AIGenerationView::generateWithCredit() const {
  // The prompt is checked here as well as in the button's enabled state, since these actions are
  // public and can be called without the button.
  if (!promptIsAcceptable(*prompt)) return;
  startGeneration(AIGenerationSource::credit);
}

void AIGenerationView::generateWithCoins() const {
  if (!promptIsAcceptable(*prompt)) return;
  // Running on the main loop's executor keeps the state changes after the wait on the loop the
  // screen uses. The flow gets its own copy of the boxes, so it does not depend on this view
  // value.
  platform::spawn(platform::RunLoop::main().executor(),
                  payWithCoins({&model, &credits, prompt, focused, showGenerator, showMarket}));
}

void AIGenerationView::generateWithRewardedVideo() const {
  if (!promptIsAcceptable(*prompt)) return;
  platform::spawn(platform::RunLoop::main().executor(),
                  payWithVideo({&model, &credits, prompt, focused, showGenerator, showMarket}));
}

// Only raises the flag. body() then adds the panel, and the panel's onAppear moves the focus into
// the prompt field.
void AIGenerationView::openGenerator() const {
  decl::withTransaction({.animation = std::nullopt, .disablesAnimations = true},
                        [&] { decl::withAnimation(decl::Animation::easeOut(0.25), [&] { showGenerator.set(true); }); });
}

// Gives up the focus first, whichever way the call ends. When the page has an onBack, that alone
// decides what happens next, even with the panel open; closing the panel here is for a page
// without one.
void AIGenerationView::back() const {
  focused.set(false);
  if (onBack) {
    onBack();
    return;
  }
  if (*showGenerator) decl::withAnimation(decl::Animation::easeIn(0.25), [&] { showGenerator.set(false); });
}

void AIGenerationView::tapCreated(const DrawingRaw& drawing) const {
  KitFeedback::shared().lightTap();
  // A save leads to projectPreview, where the player chooses to go on or restart; without one,
  // `open` presents the game screen directly. The record is copied into the state, so the preview
  // keeps showing it even if the store changes meanwhile.
  if (const auto record = recordFor(drawing.id)) {
    projectPreview.set(*record);
  } else {
    open.set(drawing);
  }
}

// ---- pieces of the generator panel -----------------------------------------------------------

decl::AnyView AIGenerationView::promptPlaceholder(double s, double minimumScale, bool editing) const {
  // While the field is being edited its caret stands where the wand is drawn: the wand gives way
  // (keeping its room, so the words stay put) rather than be crossed by the caret.
  return decl::HStack({aiTemplateIcon("wand_gray", std::nullopt, 20 * s).opacity(editing ? 0 : 1),
                       decl::Text(placeholderText(localized("ai_generation_input_placeholder")))
                           .lineLimit(1)
                           .minimumScaleFactor(minimumScale)},
                      6 * s);
}

decl::AnyView AIGenerationView::promptField(double s) const {
  auto field = decl::TextField("", prompt.binding(), focused.binding())
                   .font(AppFont::appRounded(18 * s, FontWeight::Medium))
                   .foregroundColor(kAIInk)
                   .padding(platform::ui::EdgeInsets{14 * s, 14 * s, 14 * s, 14 * s})
                   .frame(decl::FrameBounds{
                       .maxWidth = kInf, .maxHeight = kInf, .alignment = decl::Alignment::topLeading()})
                   .accessibilityIdentifier("ai.prompt");
  // The clear colour lies at the bottom so that the stack takes the whole card, and the field is
  // drawn over it.
  std::vector<decl::AnyView> layers{decl::AnyView(Color::clear()), field};
  // Tests the raw text, so a single typed space already hides the placeholder. The placeholder
  // uses the field's font and padding, which makes typed text start at the same inset, and it
  // takes no touches, so a tap on the words still reaches the field.
  if (prompt->empty()) {
    layers.push_back(promptPlaceholder(s, 0.75, *focused)
                         .font(AppFont::appRounded(18 * s, FontWeight::Medium))
                         .foregroundColor(kAIPlaceholder)
                         .padding(platform::ui::EdgeInsets{14 * s, 14 * s, 14 * s, 14 * s})
                         .allowsHitTesting(false)
                         .accessibilityIdentifier("ai.prompt.placeholder"));
  }
  return decl::ZStack(std::move(layers), decl::Alignment::topLeading());
}

decl::AnyView AIGenerationView::promptCardBackground(double s) const {
  // The border colour is drawn twice: once as a full shape moved down by 4·s, which shows below
  // the card as a lip, and once as the outline on top.
  const auto shape = decl::RoundedRectangle(16 * s);
  return decl::ZStack(
      {shape.fill(kAIBorder).offset(0, 4 * s), shape.fill(kAICardFill).overlay(shape.strokeBorder(kAIBorder, 2 * s))});
}

decl::AnyView AIGenerationView::surpriseMeIcon(double s) const { return aiTemplateIcon("Random", kAIBlue, 28 * s); }

// Builds the row as optional play icon, title, then optional coin and price. It stays on one line
// and may shrink to 0.6 of its size, so long translations fit the fixed height of 44·s.
decl::AnyView AIGenerationView::generateLabel(double s, const std::string& title, bool rewardedVideo,
                                              std::optional<std::int64_t> price) const {
  std::vector<decl::AnyView> row;
  if (rewardedVideo) row.push_back(aiTemplateIcon("play", Color::whiteColor(), 16 * s));
  row.push_back(decl::Text(title));
  if (price) {
    row.push_back(decl::AnyView(decl::Image("pixel_coin").resizable())
                      .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                      .frame(20 * s, 20 * s));
    row.push_back(decl::Text(std::to_string(*price)));
  }
  return decl::HStack(std::move(row), 6 * s)
      .lineLimit(1)
      .minimumScaleFactor(0.6)
      .padding(decl::Edges::horizontal(), 12 * s)
      .frame(decl::FrameBounds{.maxWidth = kInf})
      .frame(std::nullopt, 44 * s);
}

decl::AnyView AIGenerationView::generateButtons(double s, bool enabled) const {
  // The tap handlers run after this call has returned, so they capture a copy of the view rather
  // than `this`.
  const auto self = *this;
  const PixelButtonOptions options{.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12};
  std::vector<decl::AnyView> buttons;
  // A credit left means one button that spends it. Without one the player gets two choices, coins
  // first and the video below, so the coin price appears only when it would be charged.
  if (credits.count().get() >= 1) {
    buttons.push_back(decl::AnyView(PixelButton(
                                        options, [self] { self.generateWithCredit(); },
                                        generateLabel(s, localized("ai_generation_generate"), false, std::nullopt)))
                          .disabled(!enabled)
                          .accessibilityIdentifier("ai.generate.credit"));
  } else {
    buttons.push_back(decl::AnyView(PixelButton(
                                        options, [self] { self.generateWithCoins(); },
                                        generateLabel(s, localized("ai_generation_generate"), false, kCoinPrice)))
                          .disabled(!enabled)
                          .accessibilityIdentifier("ai.generate.coins"));
    // Copies the shared options and changes only the variant, so both buttons keep the same font
    // size and radius.
    auto video = options;
    video.variant = PixelButtonVariant::secondary;
    buttons.push_back(decl::AnyView(PixelButton(
                                        video, [self] { self.generateWithRewardedVideo(); },
                                        generateLabel(s, localized("ai_generation_generate_rv"), true, std::nullopt)))
                          .disabled(!enabled)
                          .accessibilityIdentifier("ai.generate.video"));
  }
  return decl::VStack(std::move(buttons), 12 * s);
}

decl::AnyView AIGenerationView::generateColumn(double s) const {
  // Checked anew whenever the panel is rebuilt, so the buttons follow the text as it is typed.
  return generateButtons(s, promptIsAcceptable(*prompt));
}

// Used while at least one credit is left. The spacer takes the spare height and pushes the credits
// line and the button to the lower edge of the controls area.
decl::AnyView AIGenerationView::creditsAndGenerate(double s) const {
  auto line = decl::Text(remainingCreditsText(localized("ai_generation_remaining_credits"), credits.count().get()).runs)
                  .font(AppFont::appRounded(15 * s, FontWeight::Medium))
                  .foregroundColor(kAICreditsText)
                  .lineLimit(1)
                  .minimumScaleFactor(0.7)
                  .accessibilityIdentifier("ai.credits");
  return decl::VStack({decl::Spacer(0), line, generateColumn(s)}, 8 * s);
}

// ---- the screen ------------------------------------------------------------------------------

decl::AnyView AIGenerationView::welcome(double s) const {
  return decl::GeometryReader([s](const decl::GeometryProxy& proxy) {
           // Positions set centres. The picture is placed from the top and the title from the
           // bottom, so extra height opens up between them: with s = 1 and a height of 812 the
           // picture ends at 249 + 256 = 505 and the title runs from 576 to 648.
           const double w = proxy.size().width, h = proxy.size().height;
           auto picture = decl::AnyView(decl::Image("AIGenerationWelcome").resizable())
                              .aspectRatio(std::nullopt, decl::AspectMode::Fit)
                              .frame(512 * s, 512 * s)
                              .allowsHitTesting(false)
                              .position(w / 2 - 6.5259 * s, 249 * s);
           auto title = screenTitle(s).accessibilityIdentifier("ai.welcome.title").position(w / 2, h - 200 * s);
           return decl::ZStack({picture, title}).frame(w, h);
         })
      .accessibilityIdentifier("ai.welcome");
}

decl::AnyView AIGenerationView::createdTile(const DrawingRaw& d) const {
  // A drawing without a save shows as not complete with progress 0. The record is read when the
  // tile is built; announcements of save changes are what bring it up to date.
  const auto record = recordFor(d.id);
  const bool complete = record && record->complete;
  const double progress = record ? record->progress : 0.0;
  const auto self = *this;
  auto label = decl::GeometryReader([d, complete, progress](const decl::GeometryProxy& proxy) {
                 // Inside the tile, sizes follow its real width and not the screen factor. `k` is
                 // 1 at a width of 172; at 86 it is 0.5, and the badge's padding of 7 becomes 3.5.
                 const double t = proxy.size().width, k = t / 172;
                 const auto post = postOf(d.id, d.colors, d.matrix);
                 auto tile = decl::AnyView(DrawingTile(complete, progress, k, 4, true, true, [post] {
                   return decl::AnyView(AnimatedDrawingPreview(previewPost(post), previewSaveState(post.post_id),
                                                               classicTileTextureIndex(), false));
                 }));
                 return tile
                     .overlay(decl::AnyView(CompletionTimeBadge(d, k)).padding(7 * k), decl::Alignment::bottomLeading())
                     .frame(t, t);
               }).aspectRatio(1, decl::AspectMode::Fit);
  return decl::Button([self, d] { self.tapCreated(d); }, label)
      .buttonStyle(std::make_shared<const PixelPressEffectStyle>(2, true, true))
      .accessibilityIdentifier("ai.created." + d.id);
}

decl::AnyView AIGenerationView::grid(double s) const {
  const int count = gridColumns(*screenSize,
                                platform::DeviceProfile::current().idiom == platform::DeviceProfile::Idiom::Pad);
  // Flexible columns share the available width equally, from a minimum of 10 with no upper bound,
  // with gaps of 8·s.
  std::vector<decl::GridItem> columns(static_cast<std::size_t>(count),
                                      decl::GridItem{decl::GridItem::Kind::Flexible, 10, kInf, 8 * s});
  std::vector<decl::AnyView> items;
  for (const auto& gen : model.pending().get()) {
    // The cell's handlers keep the model's address and the generation's id, not a list position,
    // so retry and refund still mean the same generation after the list has changed.
    auto* m = &model;
    items.push_back(decl::AnyView(AIPendingCell(
                                      gen, [m, id = gen.id] { m->retry(id); }, [m, id = gen.id] { m->refund(id); }))
                        .id(gen.id));
  }
  // The drawing's own id gives the tile its identity, so it stays the same tile when others are
  // added or removed around it.
  for (const auto& d : model.created().get()) items.push_back(createdTile(d).id(d.id));
  // The inset of 120·s below the last row adds to the 60·s under the scroll view, 180·s in all.
  // The prompt bar's upper edge is 80·s + 64·s = 144·s from the bottom, so the last row can be
  // scrolled clear of it.
  auto lazy = decl::LazyVGrid(std::move(columns), std::move(items), 12 * s)
                  .environment<DesignScaleKey>(s)
                  .padding(platform::ui::EdgeInsets{16 * s, 16 * s, 120 * s, 16 * s});
  return decl::ScrollView(lazy)
      .padding(platform::ui::EdgeInsets{44 * s, 0, 60 * s, 0})
      .accessibilityIdentifier("ai.grid");
}

decl::AnyView AIGenerationView::promptBar(double s) const {
  // The bar looks like the prompt field but is a button showing the placeholder; typing happens in
  // the panel it opens. It passes false for editing, so the wand stays visible.
  const auto self = *this;
  const auto shape = decl::RoundedRectangle(16 * s);
  auto label =
      decl::HStack({promptPlaceholder(s, 0.7, false)}, 8 * s)
          .font(AppFont::appRounded(18 * s, FontWeight::Medium))
          .foregroundColor(Color{kAIBarText.red, kAIBarText.green, kAIBarText.blue, 0.4})
          .padding(decl::Edges::horizontal(), 18 * s)
          .frame(decl::FrameBounds{.maxWidth = kInf})
          .frame(std::nullopt, 64 * s)
          .background(
              shape.fill(kAICardFill).overlay(shape.strokeBorder(kAIBorder, 2 * s)).shadow(kAIBorder, 0, 0, 2 * s));
  return decl::Button([self] { self.openGenerator(); }, label)
      .buttonStyle(decl::plainButtonStyle())
      .accessibilityIdentifier("ai.promptBar")
      .padding(decl::Edges::horizontal(), 16 * s)
      .padding(decl::Edges::only(decl::Edge::Bottom), 80 * s);
}

decl::AnyView AIGenerationView::generatorPanel(double s) const {
  const auto self = *this;
  return decl::GeometryReader([self, s](const decl::GeometryProxy& proxy) {
    const double w = proxy.size().width, h = proxy.size().height;
    // The keyboard's top is in global coordinates while positions here are local to the panel,
    // hence the subtraction: a keyboard top of 500 and a panel starting at 50 give a bottom of
    // 450. With no keyboard the panel's own height is used.
    const auto top = *self.keyboardTop;
    const double bottom = top ? *top - proxy.frame(decl::CoordinateSpace::global()).minY() : h;
    // The margin of 16·s, the row's lower edge at 266·s and the controls' height of 100·s are
    // repeated in generatorLift(). Change them in both places, or the gap it computes no longer
    // matches the layout.
    const double inputBottom = bottom - 16 * s;
    const double lift = generatorLift(self.credits.count().get(), bottom, s);
    auto title = screenTitle(s).accessibilityIdentifier("ai.generator.title").position(w / 2, 130 * s - lift);
    auto card = decl::ZStack({self.promptField(s)}, decl::Alignment::topLeading())
                    .background(self.promptCardBackground(s))
                    .frame(287 * s, 64 * s);
    auto surprise = decl::AnyView(PixelIconButton(
                                      {.width = 48,
                                       .height = 48,
                                       .radius = 16,
                                       .fill = Color::whiteColor(),
                                       .chrome = kAIBorder,
                                       .strokeWidth = 2,
                                       .lipDrop = 4,
                                       .pressOffset = 3},
                                      [self] { self.surpriseMe(); }, self.surpriseMeIcon(s)))
                        .accessibilityLabel(localized("create_prompt_surprise_me_button"))
                        .accessibilityIdentifier("ai.surprise");
    // The widths add up to the frame: 287 for the card, 8 for the gap and 48 for the button make
    // 343. Centred on 234·s with a height of 64·s, the row spans 202·s to 266·s before the lift.
    auto row = decl::HStack({card, surprise}, 8 * s)
                   .environment<DesignScaleKey>(s)
                   .frame(343 * s, 64 * s)
                   .position(w / 2, 234 * s - lift);
    // Two labels of 44·s and their gap of 12·s make up the 100·s height. Centring the frame 50·s
    // above inputBottom puts its lower edge exactly there, and the bottom alignment keeps shorter
    // content just over the keyboard.
    auto controls = (self.credits.count().get() < 1 ? self.generateColumn(s) : self.creditsAndGenerate(s))
                        .environment<DesignScaleKey>(s)
                        .frame(343 * s, 100 * s, decl::Alignment::bottom())
                        .position(w / 2, inputBottom - 50 * s);
    // The white layer reaches past the safe area and hides the grid and prompt bar that stay in
    // place behind the panel.
    return decl::ZStack({decl::AnyView(Color::whiteColor()).ignoresSafeArea(), title, row, controls},
                        decl::Alignment::top());
  });
}

decl::AnyView AIGenerationView::previewLayer() const {
  if (!projectPreview->has_value()) return decl::EmptyView();
  // Copied out of the state, because the play handler clears that state and still needs the
  // drawing afterwards.
  const GameSaveRecord record = **projectPreview;
  const auto post = postOf(record.drawingId, record.drawing.colors, record.drawing.matrix, record.animationFileId);
  const auto preview = projectPreview;
  const auto shown = open;
  const auto policy = openStartInterstitialPolicy;
  return aiGenerationServices()
      .drawingPreview(
          post,
          [preview, shown, policy, drawing = record.drawing](bool restart) {
            // The policy is set before the drawing, since the game screen's builder in body()
            // reads it when `shown` presents the cover. The preview is cleared in between, so it
            // is gone when the player returns from the game.
            policy.set(restart ? DrawingStartInterstitialPolicy::always : DrawingStartInterstitialPolicy::none);
            preview.set(std::nullopt);
            shown.set(drawing);
          },
          [preview] { preview.set(std::nullopt); })
      .transition(decl::Transition::opacity())
      .accessibilityIdentifier("ai.preview");
}

decl::AnyView AIGenerationView::body() const {
  const double s = screenFactor();
  const auto self = *this;
  std::vector<decl::AnyView> layers{decl::AnyView(Color::whiteColor()).ignoresSafeArea()};
  // Running or failed generations count as content as well: the header's description has the
  // welcome picture only while there are neither these nor finished drawings.
  if (model.isEmpty()) {
    layers.push_back(welcome(s).frame(decl::FrameBounds{.maxWidth = kInf, .maxHeight = kInf}));
  } else {
    layers.push_back(grid(s));
  }
  layers.push_back(promptBar(s));
  // The panel's zIndex of 2 puts it over the grid and prompt bar, and the header's 3 keeps the
  // back button above the panel. Focus is set on appearing, once the field exists.
  if (*showGenerator) {
    layers.push_back(generatorPanel(s)
                         .zIndex(2)
                         .transition(decl::Transition::move(decl::Edge::Trailing))
                         .onAppear([f = focused] { f.set(true); })
                         .accessibilityIdentifier("ai.generator"));
  }
  auto headerView = aiGenerationServices().header(localized("text_to_pixel"), std::string("tab_ai"),
                                                  [self] { self.back(); });
  // Held at the top by a spacer rather than a full-height frame, so the empty space below it
  // lets taps through to the prompt bar and the panel.
  layers.push_back(decl::VStack({headerView.environment<DesignScaleKey>(s), decl::Spacer()}, 0).zIndex(3));
  const auto policy = openStartInterstitialPolicy;
  // Taken when the body is built and captured by value, so the cover looks prompts up in this
  // snapshot and not in the live model.
  const auto prompts = model.promptById();
  auto screen = decl::ZStack(std::move(layers), decl::Alignment::bottom())
                    .overlay(previewLayer(), decl::Alignment::center())
                    .fullScreenCover<DrawingRaw>(
                        open.binding(),
                        [policy, prompts](const DrawingRaw& d) {
                          // A drawing without a stored prompt still opens; the game screen then
                          // receives no prompt at all, rather than an empty one.
                          const auto it = prompts.find(d.id);
                          return aiGenerationServices().gameScreen(
                              d, it == prompts.end() ? std::nullopt : std::optional<std::string>(it->second), *policy);
                        })
                    .fullScreenCover(showMarket.binding(), [] { return aiGenerationServices().coinShop(); })
                    .task([examples = examples] { return loadExamples(examples); })
                    .onReceive<std::optional<double>>(platform::ui::KeyboardNotifications::shared().top().publisher(),
                                                      [top = keyboardTop](const std::optional<double>& value) {
                                                        // Repeated reports of the same position are dropped,
                                                        // so they do not trigger another rebuild of the
                                                        // screen.
                                                        if (*top != value) top.set(value);
                                                      });
  // The suppression follows the generator flag: it is requested while the panel is open and lifted
  // when the panel closes.
  return bannerSuppressed(std::move(screen), BannerSuppressionReason::aiGeneration, *showGenerator, false)
      .accessibilityIdentifier("ai.screen");
}

}  // namespace dotwell
