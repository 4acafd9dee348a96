#pragma once
// `AIGenerationView`: the create hub's page on which a text prompt becomes a pixel drawing. It
// shows the player's AI drawings as a grid (running or failed generations first, as
// `AIPendingCell`s, then the finished drawings as tiles), or a welcome picture while there are
// none; a prompt bar opens the generator panel: the title, the prompt card with a surprise-me
// button, the remaining-credits line and the generate buttons, lifted over the keyboard when no
// credit is left. A finished drawing with a save opens its drawing preview, one without opens in
// the game screen with its prompt.
//
// Paying: one credit while any is left; otherwise 30 coins from the wallet (a refused spend
// opens the coin shop) or a rewarded video (no reward, no change). A coin or video payment adds
// a credit that the start consumes at once, so a failed generation is given back, like any
// other, as a credit by dismissing it. Each tap pays on its own: a second tap while a payment
// runs pays a second time and, once paid, starts a second generation. A prompt shorter than 3
// characters (after trimming) or longer than the creation service takes keeps the buttons
// disabled before any payment.
//
// What the screen asks of its neighbours goes through `AIGenerationServices` (each unset member
// falls back to the app's own: the wallet, the ad flow, the content client, the game screen,
// the drawing preview, the coin shop and the creation screens' header), so tests script the
// answers.
//
// Built and used on the main loop.
#include <BoardModel/DrawingRaw.h>
#include <Content/AIGenerationAnalytics.h>
#include <Content/CatalogPost.h>
#include <Content/SaveRecords.h>
#include <Game/GameAnalytics.h>
#include <Overlay/AttributedString.h>
#include <Overlay/LayoutScale.h>

#include <Platform/Core/Task.h>
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dotwell {

class AIGenerationModel;
class AICredits;

struct AIGenerationServices {
  using AnyView = platform::ui::decl::AnyView;
  /// Pays `amount` coins for item "ai_generation" under `spendId`; true when paid.
  std::function<platform::Task<bool>(std::int64_t amount, std::string spendId)> spendCoins = nullptr;
  /// Shows a rewarded video for the AI generation origin; true when the reward is granted.
  std::function<platform::Task<bool>()> showRewarded = nullptr;
  /// The surprise-me prompts.
  std::function<platform::Task<std::vector<std::string>>()> surprisePrompts = nullptr;
  /// The game screen for a drawing, its prompt and the interstitial policy.
  std::function<AnyView(const DrawingRaw&, std::optional<std::string> prompt, DrawingStartInterstitialPolicy)>
      gameScreen = nullptr;
  std::function<AnyView()> coinShop = nullptr;
  /// The drawing preview of a save; play's policy (restart: always) and close come back.
  std::function<AnyView(const CatalogPost&, std::function<void(bool restart)> onPlay, std::function<void()> onClose)>
      drawingPreview = nullptr;
  /// The page header (title, icon, back action).
  std::function<AnyView(std::string title, std::optional<std::string> icon, std::function<void()> onBack)> header =
      nullptr;
};

void setAIGenerationServices(AIGenerationServices services);
const AIGenerationServices& aiGenerationServices();

/// Announces every change of what the screen shows: the model's lists, the credit count, the
/// coin balance and the save records.
class AIGenerationChanges : public platform::ui::decl::ObservableObject {
 public:
  AIGenerationChanges(AIGenerationModel& model, AICredits& credits);

 private:
  std::vector<platform::AnyCancellable> subscriptions_;
};

struct AIGenerationView : platform::ui::decl::View<AIGenerationView> {
  static constexpr std::int64_t kCoinPrice = 30;
  static constexpr const char* kSpendItem = "ai_generation";
  static constexpr const char* kFallbackPrompt = "a cute cat";
  /// The creation service takes prompts of at most this many bytes.
  static constexpr std::size_t kMaxPromptBytes = 2000;

  std::function<void()> onBack;
  AIGenerationModel& model;
  AICredits& credits;
  platform::ui::decl::ObservedObject<AIGenerationChanges> changes;
  platform::ui::decl::State<bool> showGenerator{false};
  platform::ui::decl::State<std::string> prompt{std::string()};
  platform::ui::decl::State<std::optional<DrawingRaw>> open;
  platform::ui::decl::State<DrawingStartInterstitialPolicy> openStartInterstitialPolicy{
      DrawingStartInterstitialPolicy::none};
  platform::ui::decl::State<std::optional<GameSaveRecord>> projectPreview;
  platform::ui::decl::State<bool> showMarket{false};
  platform::ui::decl::State<std::vector<std::string>> examples;
  platform::ui::decl::State<std::optional<double>> keyboardTop;
  platform::ui::decl::State<bool> focused{false};
  platform::ui::decl::Environment<ScreenSizeKey> screenSize;

  explicit AIGenerationView(std::function<void()> onBack);
  platform::ui::decl::AnyView body() const;

  /// max(screen width, screen height) / 812 of the device's main screen.
  static double screenFactor();
  /// 4 on a pad or when height / max(width, 1) is below 1.7, else 2.
  static int gridColumns(platform::ui::Size screen, bool pad);
  /// How far the title and prompt row move up: 394·s − bottom when no credit is left and that
  /// is positive, else 0.
  static double generatorLift(std::int64_t credits, double bottom, double s);
  /// More than 2 characters after trimming white space and line breaks, and within the
  /// service's limit.
  static bool promptIsAcceptable(const std::string& prompt);
  /// The remaining-credits line: "{0}" replaced by the count, "<b>" and "</b>" dropped, then
  /// read as colour markup.
  static AttributedString remainingCreditsText(const std::string& translation, std::int64_t count);
  /// The placeholder text with the wand sprite tag removed.
  static std::string placeholderText(const std::string& translation);

  // Pieces of the generator panel.
  platform::ui::decl::AnyView promptField(double s) const;
  platform::ui::decl::AnyView promptPlaceholder(double s, double minimumScale, bool editing) const;
  platform::ui::decl::AnyView promptCardBackground(double s) const;
  platform::ui::decl::AnyView surpriseMeIcon(double s) const;
  platform::ui::decl::AnyView creditsAndGenerate(double s) const;
  platform::ui::decl::AnyView generateColumn(double s) const;
  platform::ui::decl::AnyView generateButtons(double s, bool enabled) const;
  platform::ui::decl::AnyView generateLabel(double s, const std::string& title, bool rewardedVideo,
                                            std::optional<std::int64_t> price) const;

  // Actions; each works on the state boxes, so a copy of the view acts on the shown screen.
  void surpriseMe() const;
  void generateWithCredit() const;
  void generateWithCoins() const;
  void generateWithRewardedVideo() const;
  void openGenerator() const;
  void back() const;
  void tapCreated(const DrawingRaw& drawing) const;

 private:
  void startGeneration(AIGenerationSource source) const;
  platform::ui::decl::AnyView welcome(double s) const;
  platform::ui::decl::AnyView grid(double s) const;
  platform::ui::decl::AnyView createdTile(const DrawingRaw& drawing) const;
  platform::ui::decl::AnyView promptBar(double s) const;
  platform::ui::decl::AnyView generatorPanel(double s) const;
  platform::ui::decl::AnyView previewLayer() const;
};

}  // namespace dotwell
