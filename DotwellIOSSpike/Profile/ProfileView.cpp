/*
 * Draws the profile screen and carries out its taps. `body` stacks the header, the
 * complete-profile card, the tab bar and the grid, lays the sign-up prompt and the detail previews
 * over them, and wraps the result in full-screen covers. A tap on a cell fills one optional state,
 * which makes `detailSheets` show a preview or a book; playing from a preview sets the
 * interstitial policy, clears the preview and fills a second state, which opens the game cover in
 * `withCovers`. The card's picture lives in a temporary file owned by an `AvatarFileSlot`, and
 * baby mode hides or closes the parts that lead to settings, identity and drafts.
 */
#include <Profile/ProfileView.h>

#include <Catalog/CatalogBooks.h>
#include <Catalog/CatalogLayout.h>
#include <Content/ProfileProjectPost.h>
#include <Editor/Engine/PixelEditorDraft.h>
#include <Overlay/DrawingTile.h>
#include <Overlay/PanelCenter.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PressStyles.h>
#include <Previews/DrawingPreviewView.h>
#include <Previews/PixelEditorDraftCell.h>
#include <Profile/AvatarJpeg.h>
#include <Profile/AvatarSourcePicker.h>
#include <Profile/EditProfileView.h>
#include <Profile/ProfileAvatar.h>
#include <Profile/ProfileCells.h>
#include <Profile/ProfileFeedback.h>
#include <Profile/ProfileServices.h>
#include <Progress/CoinPill.h>
#include <Saves/SaveThumbnails.h>
#include <Settings/SFXPlayer.h>
#include <Theme/AppFont.h>

#include <Platform/Core/LocaleText.h>
#include <Platform/Core/RunLoop.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/PresentationOptions.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

const Color kProfileInk = Color::rgb(0x4B, 0x4B, 0x4B);
const Color kBlue = Color::rgb(0x1C, 0xB0, 0xF6);

std::shared_ptr<const decl::PrimitiveButtonStyle> pressStyle(double offset) {
  return std::make_shared<PixelPressEffectStyle>(offset, true, true);
}

// Translates between the catalog's and the game's enum case by case, so neither depends on the
// other's numeric values. A value outside the enum gives `none`.
DrawingStartInterstitialPolicy gamePolicy(CatalogInterstitialPolicy policy) {
  switch (policy) {
    case CatalogInterstitialPolicy::none:
      return DrawingStartInterstitialPolicy::none;
    case CatalogInterstitialPolicy::afterFirstDrawing:
      return DrawingStartInterstitialPolicy::afterFirstDrawing;
    case CatalogInterstitialPolicy::always:
      return DrawingStartInterstitialPolicy::always;
  }
  return DrawingStartInterstitialPolicy::none;
}

// Restarting a drawing takes the `always` policy; any other kind of play takes
// `afterFirstDrawing`.
DrawingStartInterstitialPolicy policyOf(const DrawingPreviewPlayAction& action) {
  return action.kind == DrawingPreviewPlayAction::Kind::restart ? DrawingStartInterstitialPolicy::always
                                                                : DrawingStartInterstitialPolicy::afterFirstDrawing;
}

std::string localizedKey(std::string_view key) { return profileText(key); }

/// The game screen for a page a book detail opens, with the profile's source.
std::function<decl::AnyView(const CatalogGameLaunch&)> bookGameScreen(Analytics::DrawingStartedSource source) {
  // The services are looked up when a page is launched and not captured here, so the game screen
  // comes from those installed at that moment.
  return [source](const CatalogGameLaunch& launch) {
    GameInputs inputs;
    inputs.drawing = catalogLaunchDrawing(launch);
    inputs.source = source;
    inputs.fromCatalog = launch.fromCatalog;
    inputs.sourcePostLocalId = launch.post.local_id;
    inputs.startInterstitialPolicy = gamePolicy(launch.startInterstitialPolicy);
    return ProfileServices::shared()->gameScreen(std::move(inputs));
  };
}

}  // namespace

// ---- Avatar file slot ----------------------------------------------------------------------------

AvatarFileSlot::~AvatarFileSlot() { replace(std::nullopt); }

// The slot owns at most one temporary file. Moving from "a.jpg" to "b.jpg" deletes "a.jpg",
// nothing deletes the current file without a successor, and the same path again leaves the file
// alone. A path handed in must not be deleted by anyone else.
void AvatarFileSlot::replace(std::optional<std::string> path) {
  if (path_ && path_ != path) {
    // The destructor calls this too, and an exception leaving a destructor would end the program,
    // so a failed removal is swallowed.
    try {
      removeTemporaryFile(path_);
    } catch (const std::exception&) {
      // A file that cannot be removed stays in the temporary folder.
    }
  }
  path_ = std::move(path);
}

// Counts characters as the reader sees them, not bytes: "Zoé1" has 4 and passes although it takes
// 5 bytes in UTF-8, while "abc" fails. Both limits, 4 and 30, are included.
bool isValidProfileUsername(std::string_view username) {
  const std::size_t count = platform::graphemeCount(username);
  return count >= 4 && count <= 30;
}

// The card starts with a generated name, so it can be submitted without typing. The slot and the
// geometry namespace sit behind shared pointers, so the copies of the view captured by the
// closures below use the same ones.
ProfileView::ProfileView()
    : changes(ProfileServices::shared()->changes()),
      createUsername(MyProfileStore::generateUsername(6)),
      underlineNS(std::make_shared<decl::GeometryNamespace>()),
      createFile(std::make_shared<AvatarFileSlot>()) {}

// ---- Actions -------------------------------------------------------------------------------------

void ProfileView::selectTab(ProfileTab next) const {
  // The tab changes inside an animation, which is what lets the matched underline in `tabBar`
  // slide to its new place instead of jumping.
  decl::withAnimation(decl::Animation::spring(0.3, 0.62, 0), [&] { tab.set(next); });
}

void adoptPickedAvatar(const platform::ui::Image& image, AvatarFileSlot& file,
                       const decl::State<std::optional<platform::ui::Image>>& shown,
                       const decl::State<std::optional<std::string>>& path) {
  // Yields the picture to show and the path of the file written for it. When writing fails, the
  // earlier picture, path and file all stay as they were.
  auto written = writeAvatarJpeg(image);
  if (!written) return;
  // The slot takes the path first, by copy, as the last step moves the string away. It also
  // deletes the file of the previous pick.
  file.replace(written->second);
  shown.set(std::move(written->first));
  path.set(std::move(written->second));
}

void ProfileView::handleCreateAvatar(const platform::ui::Image& image) const {
  // The first dereference reads the state, the second follows the shared pointer to the slot.
  adoptPickedAvatar(image, **createFile, createAvatar, createJpegPath);
}

// Clears the file and its path together: a path left behind would send the next `continueCreate`
// to a picture that has been deleted.
void ProfileView::resetCreateCard() const {
  createUsername.set(MyProfileStore::generateUsername(6));
  createError.set(std::nullopt);
  createAvatar.set(std::nullopt);
  (*createFile)->replace(std::nullopt);
  createJpegPath.set(std::nullopt);
}

void ProfileView::continueCreate() const {
  // Repeats the button's own conditions, so a second call while a request is running, or one with
  // a name of the wrong length, does nothing.
  if (*createWorking || !isValidProfileUsername(*createUsername)) return;
  createError.set(std::nullopt);
  // Set before the task is spawned, so another tap is already refused before the task has had a
  // chance to run.
  createWorking.set(true);
  // The view is passed as a parameter and not captured: a coroutine keeps its parameters in its
  // own frame, while captures stay in the lambda object, which is gone once this method returns.
  auto run = [](ProfileView view) -> platform::Task<void> {
    auto services = ProfileServices::shared();
    auto creating = services->createProfile(*view.createUsername, *view.createJpegPath);
    const auto result = co_await std::move(creating);
    // Cleared before the outcome is looked at, so the button can be used again after each of the
    // three results.
    view.createWorking.set(false);
    switch (result) {
      // The temporary file is given up only after a successful upload. After a taken name or a
      // failure, the file and its path remain, so the next attempt sends the same picture.
      case ProfileUpdateResult::updated:
        (*view.createFile)->replace(std::nullopt);
        view.createJpegPath.set(std::nullopt);
        SFXPlayer::shared().play("complete", 1, 0.4f);
        profileLightTap();
        PanelCenter::shared().presentValidationToast(profileText("complete_profile_toast_success"));
        break;
      case ProfileUpdateResult::usernameTaken:
        profileHeavyTap();
        // A taken name can be corrected in place, so it appears as text under the field; the
        // general failure below uses the app-wide notification instead.
        view.createError.set(profileText("error_pop_up_username_taken_title"));
        break;
      case ProfileUpdateResult::failed:
        SFXPlayer::shared().play("swoosh", 1, 0.4f);
        profileHeavyTap();
        showProfileFailureNotification();
        break;
    }
  };
  // Runs on the main executor, as the task writes view state and shows panels.
  platform::spawn(platform::mainExecutor(), run(*this));
}

void ProfileView::openItem(const ProfileProjectRecord& project) const {
  // A book opens its page overview, while a single drawing opens the preview of its one save. A
  // project that is neither a book nor has pages opens nothing.
  if (project.isBook) {
    projectBook.set(ProfileBookItem{project.projectId, project});
  } else if (!project.pages.empty()) {
    projectPreview.set(project.pages.front());
  }
}

void ProfileView::openBookmark(const CatalogPost& post) const {
  // The same test as in `SavedCell`, so a post drawn as a book also opens as one. A post with
  // exactly one page goes to the plain preview.
  if (post.data.pages && post.data.pages->size() > 1) {
    ProfileServices::shared()->sendViewPostFeedback(post.post_id);
    savedBook.set(post);
  } else {
    savedPreview.set(post);
  }
}

void ProfileView::actOnDraftsRequest() const {
  // The request is used up once. In baby mode it is left standing, as the drafts tab is hidden,
  // and can still be honoured by a later call after the mode ends.
  if (ProfileServices::shared()->babyMode() || !draftsTabRequested) return;
  draftsTabRequested = false;
  tab.set(ProfileTab::drafts);
}

void ProfileView::babyModeTurned(bool on) const {
  // The publisher also sends the current value on subscribing, so this runs with false in ordinary
  // use; leaving baby mode changes nothing here.
  if (!on) return;
  // Only the parts that baby mode hides are closed. Previews of saves and bookmarks, and the other
  // tabs, stay as they are.
  if (*tab == ProfileTab::drafts) tab.set(ProfileTab::inProgress);
  draftPreview.set(std::nullopt);
  showSettings.set(false);
  showSignUp.set(false);
  showEditProfile.set(false);
}

// ---- Layout --------------------------------------------------------------------------------------

decl::AnyView ProfileView::header(bool baby) const {
  const double s = *ds;
  auto services = ProfileServices::shared();
  // The spacer pushes the coins and the menu button to the trailing edge. Baby mode drops the
  // button, which leaves the coins alone there.
  std::vector<decl::AnyView> row{decl::Spacer(), decl::AnyView(CoinPill())};
  if (!baby) {
    row.push_back(decl::Button([flag = showSettings] { flag.set(true); },
                               decl::Image::system("line.3.horizontal")
                                   .font(platform::ui::Font::system(18 * s, FontWeight::Bold, false))
                                   .foregroundColor(Color::rgb(0xB1, 0xB1, 0xB1))
                                   .frame(36 * s, 36 * s))
                      .buttonStyle(decl::plainButtonStyle())
                      .accessibilityIdentifier("profile.settings"));
  }
  auto controls = decl::HStack(std::move(row)).padding(decl::Edges::horizontal(), 16 * s);

  decl::AnyView leading = decl::AnyView(decl::Text(profileText("profile_title"))
                                            .font(AppFont::appRounded(32 * s, FontWeight::Bold))
                                            .foregroundColor(kProfileInk)
                                            .padding(decl::Edges::only(decl::Edge::Leading), 16 * s)
                                            .accessibilityIdentifier("profile.title"));
  const auto profile = services->profile();
  // Both conditions are needed: the state can be read as complete only together with a profile to
  // take the name and picture from. In any other case the plain title stays.
  if (services->profileState() == MyProfileStore::ProfileState::complete && profile) {
    decl::AnyView avatar = decl::AnyView(ProfileAvatar(profile->pictureFileId, 40 * s, std::nullopt));
    if (!baby) {
      auto pencil = decl::ZStack({decl::AnyView(decl::Circle().fill(kBlue)),
                                  decl::Image::system("pencil")
                                      .font(platform::ui::Font::system(8 * s, FontWeight::Heavy, false))
                                      .foregroundColor(Color::whiteColor())})
                        .frame(18 * s, 18 * s)
                        .accessibilityIdentifier("profile.pencil");
      avatar = avatar.overlay(pencil, decl::Alignment::bottomTrailing());
    }
    auto label = decl::HStack({avatar,
                               decl::Text(profile->username)
                                   .font(AppFont::appRounded(17 * s, FontWeight::Bold))
                                   .foregroundColor(kProfileInk)
                                   .lineLimit(1)
                                   .minimumScaleFactor(0.55)
                                   // Ahead of the space after it: offered only an equal share of
                                   // the label, a generated name ("RozudOvezid7XR43R") shrank to
                                   // its smallest and was still cut off with room to spare.
                                   .layoutPriority(1)
                                   .accessibilityIdentifier("profile.username"),
                               decl::Spacer(0)},
                              8 * s)
                     .frame(203 * s, 40 * s, decl::Alignment::leading())
                     .contentShape(decl::Rectangle());
    // Baby mode is refused in the action as well as by the hit testing below, so the editor stays
    // closed even if the action is run without a touch.
    auto edit = [flag = showEditProfile, baby] {
      if (baby) return;
      profileLightTap();
      flag.set(true);
    };
    leading = decl::Button(std::move(edit), std::move(label))
                  .buttonStyle(pressStyle(2))
                  .allowsHitTesting(!baby)
                  .padding(decl::Edges::only(decl::Edge::Leading), 12 * s)
                  .accessibilityIdentifier("profile.identity");
  }
  // The two rows lie on top of each other instead of sharing one, so a long name does not push the
  // coins and the menu aside.
  return decl::ZStack({decl::AnyView(controls), decl::HStack({leading, decl::Spacer()})})
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 50 * s, .maxHeight = 50 * s})
      .background(Color::whiteColor());
}

decl::AnyView ProfileView::completeProfileCard() const {
  const double s = *ds;
  auto avatarButton = decl::Button([flag = createPickSource] { flag.set(true); },
                                   decl::VStack({decl::AnyView(ProfileAvatar(std::nullopt, 72 * s, *createAvatar)),
                                                 decl::Text(profileText("add_profile_picture"))
                                                     .font(AppFont::appRounded(14 * s, FontWeight::Bold))
                                                     .foregroundColor(kBlue)},
                                                6 * s))
                          .buttonStyle(pressStyle(2))
                          .accessibilityIdentifier("profile.card.avatar");
  auto picked = [view = *this](const platform::ui::Image& image) { view.handleCreateAvatar(image); };
  // Any change of the name removes the error, since the error spoke about the earlier name. The
  // outline and the text under the field go with it.
  auto field = profileUsernameField(createUsername.binding(), *createError, s, "profile.card.username")
                   .onChange<std::string>(
                       *createUsername,
                       [error = createError](const std::string&, const std::string&) { error.set(std::nullopt); });
  // Uses the same rule as `continueCreate`; the two have to stay in step, or the button would look
  // enabled and do nothing.
  const bool enabled = isValidProfileUsername(*createUsername) && !*createWorking;
  auto continueButton = decl::AnyView(
                            PixelButton(
                                {.variant = PixelButtonVariant::main, .fontSize = 16, .radius = 12},
                                [view = *this] { view.continueCreate(); },
                                decl::Text(profileUpperText("complete_profile_continue_button"))
                                    .frame(decl::FrameBounds{
                                        .maxWidth = decl::kInfinity, .minHeight = 48 * s, .maxHeight = 48 * s})))
                            .disabled(!enabled)
                            .accessibilityIdentifier("profile.card.continue");
  return decl::VStack({decl::Text(profileText("complete_profile_title"))
                           .font(AppFont::appRounded(16 * s, FontWeight::Bold))
                           .foregroundColor(kProfileInk)
                           .multilineTextAlignment(platform::ui::TextAlignment::Center),
                       decl::AnyView(AvatarSourcePicker(avatarButton, createPickSource.binding(), std::move(picked))),
                       decl::AnyView(field), continueButton},
                      10 * s)
      .padding(platform::ui::EdgeInsets{12 * s, 16 * s, 12 * s, 16 * s})
      .accessibilityIdentifier("profile.card");
}

decl::AnyView ProfileView::tabBar(bool baby) const {
  const double s = *ds;
  std::vector<decl::AnyView> buttons;
  // The bar is built from the visible tabs only, and as the columns share the width evenly, three
  // tabs in baby mode simply get wider.
  for (const ProfileTab t : visibleProfileTabs(baby)) {
    const bool selected = *tab == t;
    // The slot stays while the bar comes and goes, so only the bar moves between tabs.
    decl::AnyView bar = selected ? decl::matchedGeometryEffect(
                                       decl::AnyView(decl::Capsule().fill(kBlue)).frame(28 * s, 5 * s), "underline",
                                       *underlineNS)
                                       .transition(decl::Transition::identity())
                                       .accessibilityIdentifier("profile.tab.underline")
                                 : decl::EmptyView();
    decl::AnyView underline =
        decl::AnyView(decl::Capsule().fill(Color::clear())).frame(std::nullopt, 5 * s).overlay(bar);
    // A long translation shrinks before it is cut off, down to 10/17 of its size: 15 points become
    // about 8.8 at scale 1. The content shape makes the whole column take the tap, including the
    // gaps around the text.
    auto column = decl::VStack(
                      {decl::Text(profileText(profileTabLabelKey(t)))
                           .font(AppFont::appRounded(15 * s, selected ? FontWeight::Heavy : FontWeight::Semibold))
                           .foregroundColor(kProfileInk.withAlpha(0.6))
                           .lineLimit(1)
                           .minimumScaleFactor(10.0 / 17.0),
                       underline},
                      8 * s)
                      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
                      .contentShape(decl::Rectangle())
                      .onTapGesture([view = *this, t] { view.selectTab(t); })
                      .accessibilityIdentifier("profile.tab." + std::string(toString(t)));
    buttons.push_back(std::move(column));
  }
  // The dividing line is 1 point high on every screen; it is not multiplied by the scale as the
  // other sizes are.
  return decl::HStack(std::move(buttons), 0)
      .padding(decl::Edges::only(decl::Edge::Top), 4 * s)
      .overlay(decl::AnyView(Color::white(0.93)).frame(std::nullopt, 1), decl::Alignment::bottom());
}

decl::AnyView ProfileView::emptyState() const {
  const double s = *ds;
  const auto image = platform::ui::Image::named("sad_emoji");
  // If the picture is missing, an empty spacer takes the same 56-point frame, so the title and the
  // button keep their places.
  decl::AnyView emoji = image ? decl::AnyView(
                                    decl::Image(*image).resizable().aspectRatio(std::nullopt, decl::AspectMode::Fit))
                              : decl::AnyView(decl::Spacer(0));
  auto explore = decl::AnyView(PixelButton(
                                   {.variant = PixelButtonVariant::white, .fontSize = 16, .radius = 12},
                                   [] { ProfileServices::shared()->selectCatalog(); },
                                   decl::Text(profileUpperText("profile_empty_gallery_explore_button"))
                                       .padding(decl::Edges::horizontal(), 32 * s)
                                       .frame(std::nullopt, 50 * s)))
                     .padding(decl::Edges::only(decl::Edge::Top), 6 * s)
                     .accessibilityIdentifier("profile.empty.explore");
  return decl::VStack({emoji.frame(56 * s, 56 * s),
                       decl::Text(profileText("profile_empty_gallery_title"))
                           .font(AppFont::appRounded(18 * s, FontWeight::Heavy))
                           .foregroundColor(kProfileInk),
                       explore},
                      12 * s)
      .frame(decl::FrameBounds{.maxWidth = decl::kInfinity})
      .padding(decl::Edges::only(decl::Edge::Top), 90 * s)
      .accessibilityIdentifier("profile.empty");
}

decl::AnyView ProfileView::tabContent(bool baby) const {
  const double s = *ds;
  auto services = ProfileServices::shared();
  std::vector<decl::AnyView> cells;
  // The same string serves as accessibility identifier and as view identity. Being made from the
  // item's own id and not its position, it stays with the item when the grid is reordered.
  auto cellButton = [](decl::AnyView cell, std::function<void()> action, std::string id) {
    return decl::Button(std::move(action), std::move(cell))
        .buttonStyle(pressStyle(2))
        .accessibilityIdentifier(id)
        .id(id);
  };
  // Baby mode can already be on while the tab state still says drafts, until `babyModeTurned` has
  // run. A build in between shows the projects in progress instead.
  const ProfileTab shown = (baby && *tab == ProfileTab::drafts) ? ProfileTab::inProgress : *tab;
  switch (shown) {
    case ProfileTab::inProgress:
    case ProfileTab::completed: {
      const auto projects = shown == ProfileTab::inProgress ? services->inProgressProjects()
                                                            : services->completedProjects();
      for (const auto& project : projects) {
        // The cell for a single drawing takes the first page, and reading the front of an empty
        // vector is undefined, so projects without pages are left out.
        if (project.pages.empty()) continue;
        decl::AnyView cell = project.isBook ? decl::AnyView(ProjectBookCell(project))
                                            : decl::AnyView(ProjectCell(project.pages.front()));
        cells.push_back(cellButton(
            std::move(cell), [view = *this, project] { view.openItem(project); }, "profile.cell." + project.projectId));
      }
      break;
    }
    case ProfileTab::saved: {
      const auto store = ProjectStore::shared();
      // Read once before the loop, so the cells are built from the same set of records. Without a
      // store the map is empty, and bookmarked books then look untouched.
      const ProjectStore::Records records = store ? store->records() : ProjectStore::Records{};
      for (const auto& post : services->bookmarks()) {
        cells.push_back(cellButton(
            decl::AnyView(SavedCell(post, records)), [view = *this, post] { view.openBookmark(post); },
            "profile.cell." + post.post_id));
      }
      break;
    }
    case ProfileTab::drafts:
      for (const auto& draft : services->drafts()) {
        // The item holds the draft's shared pointer, so the preview keeps the draft alive even if
        // it leaves the list meanwhile.
        cells.push_back(cellButton(
            decl::AnyView(PixelEditorDraftCell(draft, true)),
            [preview = draftPreview, draft] {
              preview.set(ProfileDraftItem{draft->id, draft});
            },
            "profile.cell." + draft->id));
      }
      break;
  }
  // The empty state is the default and is replaced only when at least one cell was made, so a tab
  // whose projects were all skipped shows it too.
  decl::AnyView content = emptyState();
  if (!cells.empty()) {
    const int columns = profileGridColumnCount(*screen);
    // The columns share what is left after the insets and gaps. At scale 1 and a width of 390, two
    // columns get (390 - 32 - 7) / 2 = 175.5 each, so the cells scale their badges by about 1.02.
    std::vector<decl::GridItem> items(static_cast<std::size_t>(columns),
                                      decl::GridItem::flexible(10, decl::kInfinity, 7 * s));
    content = decl::LazyVGrid(std::move(items), std::move(cells), 12 * s)
                  .padding(platform::ui::EdgeInsets{12 * s, 16 * s, 0, 16 * s})
                  .accessibilityIdentifier("profile.grid");
  }
  // The flag is not set back here, so the grid fades in on its first appearance and later ones,
  // such as a change of tab, show it at once.
  auto fadeIn = [appeared = gridsAppeared] {
    if (*appeared) return;
    decl::withAnimation(decl::Animation::easeIn(0.5), [&] { appeared.set(true); });
  };
  return decl::ScrollView(content)
      .opacity(*gridsAppeared ? 1 : 0)
      .onAppear(std::move(fadeIn))
      .accessibilityIdentifier("profile.content." + std::string(toString(shown)));
}

decl::AnyView ProfileView::signUpPrompt() const {
  const double s = *ds;
  // Dismissing inside an animation lets the opacity transition that `body` puts on the prompt
  // play.
  auto later = decl::AnyView(PixelButton(
                                 {.variant = PixelButtonVariant::white, .fontSize = 18, .radius = 12},
                                 [flag = signUpDismissed] { decl::withAnimation([&] { flag.set(true); }); },
                                 decl::Text(profileUpperText("create_welcome_later_button"))
                                     .lineLimit(1)
                                     .minimumScaleFactor(2.0 / 3.0)
                                     .padding(decl::Edges::horizontal(), 10 * s)
                                     .frame(decl::FrameBounds{
                                         .maxWidth = decl::kInfinity, .minHeight = 44 * s, .maxHeight = 44 * s})))
                   .accessibilityIdentifier("profile.signUp.later");
  auto signIn = decl::AnyView(PixelButton(
                                  {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 12},
                                  [flag = showSignUp] {
                                    // Opens the cover without its usual slide. The panel has a
                                    // clear background, so this screen stays visible behind it.
                                    decl::withTransaction(
                                        decl::Transaction{.animation = std::nullopt, .disablesAnimations = true},
                                        [&] { flag.set(true); });
                                  },
                                  decl::Text(profileUpperText("profile_sign_up_sign_in_button"))
                                      .lineLimit(1)
                                      .minimumScaleFactor(10.0 / 17.0)
                                      .padding(decl::Edges::horizontal(), 10 * s)
                                      .frame(decl::FrameBounds{
                                          .maxWidth = decl::kInfinity, .minHeight = 44 * s, .maxHeight = 44 * s})))
                    .accessibilityIdentifier("profile.signUp.signIn");
  // The heights add up to the fixed frame: 16 + 44 for the text + 12 + 44 for the buttons + 16 =
  // 132. A change to one of them has to be carried into the frame and into the plate behind it.
  auto content = decl::VStack({decl::Text(profileText("profile_sign_up_subtitle"))
                                   .font(AppFont::appRounded(16 * s, FontWeight::Bold))
                                   .foregroundColor(Color::rgb(0x4C, 0x4C, 0x4C))
                                   .multilineTextAlignment(platform::ui::TextAlignment::Center)
                                   .fixedSize(false, true)
                                   .frame(302 * s, 44 * s),
                               decl::HStack({later, signIn}, 7 * s)},
                              12 * s)
                     .padding(16 * s)
                     .frame(359 * s, 132 * s);
  // The grey plate is 2 higher than the card and moved down by 1. Centred on a 132-high card it
  // would span -1 to 133; shifted, it spans 0 to 134, so 2 points show below as a raised edge.
  auto card = content.background(
      decl::ZStack({decl::AnyView(decl::RoundedRectangle(18 * s).fill(Color::rgb(0xE5, 0xE5, 0xE5)))
                        .frame(std::nullopt, 134 * s)
                        .offset(0, 1 * s),
                    decl::AnyView(decl::RoundedRectangle(18 * s).fill(Color::whiteColor()))
                        .overlay(decl::RoundedRectangle(18 * s).strokeBorder(Color::rgb(0xE5, 0xE5, 0xE5), 2 * s))}));
  return card.padding(platform::ui::EdgeInsets{0, 8 * s, 12 * s, 8 * s}).accessibilityIdentifier("profile.signUp");
}

// Each layer exists while its state holds a value and goes when its close closure clears it. The
// books carry a z-index of 2, which keeps them above the previews whatever the order of the
// pushes.
decl::AnyView ProfileView::detailSheets() const {
  std::vector<decl::AnyView> layers;
  if (*savedPreview) {
    auto play = [preview = savedPreview, openSaved = openSaved, policy = openSavedStartInterstitialPolicy](
                    const CatalogPost& post, DrawingPreviewPlayAction action) {
      // The policy is set before the item that opens the cover, because the cover reads it while
      // building the game's inputs. In the other order the game could start with the policy of an
      // earlier play.
      policy.set(policyOf(action));
      preview.set(std::nullopt);
      openSaved.set(ProfilePostItem{post.post_id, post});
    };
    layers.push_back(decl::AnyView(DrawingPreviewView(**savedPreview, false, std::nullopt, play,
                                                      [p = savedPreview] { p.set(std::nullopt); }))
                         .id("saved." + (*savedPreview)->post_id)
                         .transition(decl::Transition::opacity()));
  }
  if (*savedBook) {
    // A bookmarked book reports the book detail as its source and asks for no interstitial. The
    // project book below reports the current tab and uses `afterFirstDrawing`.
    layers.push_back(decl::AnyView(BookDetailView(
                                       **savedBook, CatalogDrawingSource::bookDetail, CatalogInterstitialPolicy::none,
                                       [b = savedBook] { b.set(std::nullopt); }, localizedKey,
                                       bookGameScreen(Analytics::DrawingStartedSource::bookDetail)))
                         .id("savedBook." + (*savedBook)->post_id)
                         .zIndex(2));
  }
  if (*projectBook) {
    // The book detail works on catalog posts, so the project is converted to one first, as
    // `ProjectBookCell` does for its tile.
    layers.push_back(
        decl::AnyView(BookDetailView(
                          catalogPost((*projectBook)->project), CatalogDrawingSource::bookDetail,
                          CatalogInterstitialPolicy::afterFirstDrawing, [b = projectBook] { b.set(std::nullopt); },
                          localizedKey, bookGameScreen(profileTabSource(*tab))))
            .id("projectBook." + (*projectBook)->id)
            .zIndex(2));
  }
  if (*draftPreview) {
    // Copied out of the state: clearing the preview drops the item, and the play closure still
    // needs the draft after that.
    const auto draft = (*draftPreview)->draft;
    CatalogPost post;
    post.post_id = draft->id;
    // An empty colour map is set rather than left absent, so the preview gets a post with both
    // colours and matrix.
    post.data.colors = std::map<std::string, std::string>{};
    post.data.matrix = draft->pixels;
    auto play = [preview = draftPreview, openPlay = openDraftPlay, policy = openDraftStartInterstitialPolicy, draft](
                    const CatalogPost&, DrawingPreviewPlayAction action) {
      preview.set(std::nullopt);
      policy.set(policyOf(action));
      // Each play makes a community project of the draft, as the game screen's saves of the
      // played drawing have no project of their own.
      (void)ProfileServices::shared()->createDraftProject(draft->id);
      // The id of the new project is discarded, so the game opens on the draft's drawing whether
      // or not a project could be made.
      openPlay.set(draft->makeDrawingRaw());
    };
    layers.push_back(
        decl::AnyView(DrawingPreviewView(post, false, draft->id, play, [p = draftPreview] { p.set(std::nullopt); }))
            .id("draft." + draft->id)
            .transition(decl::Transition::opacity()));
  }
  if (*projectPreview) {
    // A copy, so the closure can still hand over the drawing after it has cleared the state the
    // record came from.
    const GameSaveRecord record = **projectPreview;
    // The preview takes a catalog post, so one is assembled from the save. Using the drawing's id
    // as the post id ties the preview to the same drawing as the save.
    CatalogPost post;
    post.post_id = record.drawingId;
    post.data.colors = record.drawing.colors;
    post.data.matrix = record.drawing.matrix;
    post.data.animation_file_id = record.animationFileId;
    auto play = [preview = projectPreview, open = open, policy = openStartInterstitialPolicy, record](
                    const CatalogPost&, DrawingPreviewPlayAction action) {
      // Same order as for bookmarks: first the policy, then the preview closed, and the drawing
      // that opens the cover last.
      policy.set(policyOf(action));
      preview.set(std::nullopt);
      open.set(record.drawing);
    };
    layers.push_back(
        decl::AnyView(DrawingPreviewView(post, true, std::nullopt, play, [p = projectPreview] { p.set(std::nullopt); }))
            .id("project." + record.drawingId)
            .transition(decl::Transition::opacity()));
  }
  return decl::ZStack(std::move(layers));
}

decl::AnyView ProfileView::withCovers(decl::AnyView content) const {
  auto services = ProfileServices::shared();
  const auto source = profileTabSource(*tab);
  // The policy is captured as state and read when the cover is built, so it has the value the play
  // closure has just set. The source is a plain value, fixed by the tab selected when this view
  // was built.
  auto openCover = [policy = openStartInterstitialPolicy, source](const DrawingRaw& drawing) {
    GameInputs inputs;
    inputs.drawing = drawing;
    inputs.source = source;
    inputs.fromCatalog = true;
    inputs.startInterstitialPolicy = *policy;
    return ProfileServices::shared()->gameScreen(std::move(inputs));
  };
  auto draftCover = [policy = openDraftStartInterstitialPolicy](const DrawingRaw& drawing) {
    GameInputs inputs;
    inputs.drawing = drawing;
    // Named outright and not taken from the tab, so a game opened from a draft keeps this source
    // even if the tab changes.
    inputs.source = Analytics::DrawingStartedSource::profilePixelEditor;
    inputs.fromCatalog = false;
    inputs.startInterstitialPolicy = *policy;
    return ProfileServices::shared()->gameScreen(std::move(inputs));
  };
  auto savedCover = [policy = openSavedStartInterstitialPolicy](const ProfilePostItem& item) {
    GameInputs inputs;
    // Missing colours or a missing matrix become empty ones, as in `savedCellDrawing`. The post's
    // own drawing is used, since multi-page books go through the book detail and do not reach this
    // cover.
    inputs.drawing = DrawingRaw{item.post.post_id, std::nullopt,
                                item.post.data.colors.value_or(std::map<std::string, std::string>{}),
                                item.post.data.matrix.value_or(std::vector<std::vector<std::int64_t>>{})};
    inputs.source = Analytics::DrawingStartedSource::profileBookmarked;
    inputs.fromCatalog = true;
    // Links the game to the post it was started from. The covers for saves and drafts leave this
    // unset, as they have only a drawing to go by.
    inputs.sourcePostLocalId = item.post.local_id;
    inputs.startInterstitialPolicy = *policy;
    return ProfileServices::shared()->gameScreen(std::move(inputs));
  };
  // Each cover has a state of its own, so a game, the settings, the sign-up panel and the editor
  // are opened and closed independently of each other.
  return content.fullScreenCover<DrawingRaw>(open.binding(), openCover)
      .fullScreenCover<DrawingRaw>(openDraftPlay.binding(), draftCover)
      .fullScreenCover<ProfilePostItem>(openSaved.binding(), savedCover)
      .fullScreenCover(showSettings.binding(), [] { return ProfileServices::shared()->settingsScreen(); })
      .fullScreenCover(showSignUp.binding(), [] { return ProfileServices::shared()->signUpPanel(); })
      .fullScreenCover(showEditProfile.binding(), [] { return decl::AnyView(EditProfileView()); });
}

decl::AnyView ProfileView::body() const {
  auto services = ProfileServices::shared();
  // Read once per build and passed down, so the header, tab bar and grid agree on the mode within
  // one build.
  const bool baby = services->babyMode();
  const bool noProfile = services->profileState() == MyProfileStore::ProfileState::noProfile;
  std::vector<decl::AnyView> column{header(baby)};
  // The card appears only for `noProfile`. Other states that lack a profile, such as `anonymous`,
  // do not get it.
  if (!baby && noProfile) column.push_back(completeProfileCard());
  column.push_back(tabBar(baby));
  column.push_back(tabContent(baby));
  auto stack = decl::VStack(std::move(column), 0).background(Color::whiteColor());

  std::vector<decl::AnyView> layers{stack};
  // The prompt needs all three: not baby mode, not dismissed, not signed in. The spacer in its
  // stack holds it at the bottom of the screen.
  if (!baby && !*signUpDismissed && !services->isSignedIn()) {
    layers.push_back(decl::VStack({decl::Spacer(), signUpPrompt()}, 0).transition(decl::Transition::opacity()));
  }
  // Added after the prompt, so an open preview or book covers it as well as the grid.
  layers.push_back(detailSheets());
  // A request for the drafts tab is picked up in two places: when the screen appears, and when the
  // profile tab is selected while the screen already exists. Whichever comes first uses it up.
  auto screenContent = decl::ZStack(std::move(layers))
                           .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea())
                           .onAppear([view = *this] { view.actOnDraftsRequest(); })
                           .onReceive<bool>(services->profileTabSelected(),
                                            [view = *this](const bool& selected) {
                                              if (selected) view.actOnDraftsRequest();
                                            })
                           .onReceive<bool>(services->babyModeChanges(),
                                            [view = *this](const bool& on) { view.babyModeTurned(on); })
                           // A profile gone (its data deleted, the account signed out) leaves the card
                           // for a new one: the old name and picture are not offered again.
                           .onChange<bool>(noProfile,
                                           [view = *this](const bool&, const bool& none) {
                                             if (none) view.resetCreateCard();
                                           })
                           .accessibilityIdentifier("tab.profile");
  // The covers go around the finished screen, so a game or the settings lie above the detail
  // layers as well.
  return withCovers(std::move(screenContent));
}

}  // namespace dotwell
