/*
 * Finds the unfinished drawing to offer and builds the card that offers it. `pendingRecord` needs
 * no view: it goes from the stored id to the save and returns a copy, which a caller can pass to
 * the constructor. `body` then works from the inside out, from preview and buttons to card,
 * backdrop and the banner wrapper round them all. Both choices leave through the two callbacks;
 * nothing here closes the panel or changes the save.
 */
#include <Previews/DrawingResumePanel.h>
#include <Theme/Palette.h>

#include <Previews/AnimatedDrawingPreview.h>
#include <Previews/PreviewContentAdapters.h>

#include <BoardModel/TileTextureDef.h>
#include <Content/CatalogPost.h>
#include <Content/ProjectStore.h>
#include <Overlay/AdaptivePanelShape.h>
#include <Overlay/BannerSlot.h>
#include <Overlay/PixelButton.h>
#include <Overlay/PressStyles.h>
#include <Theme/AppFont.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

// `body` does not read `secretSignal`. It is held as an observed object so that a change in the
// secret lists rebuilds the panel and `isSecret` is asked again.
DrawingResumePanelView::DrawingResumePanelView(GameSaveRecord record, std::function<void(const DrawingRaw&)> onContinue,
                                               std::function<void()> onLater,
                                               std::function<std::string(std::string_view)> localized)
    : record(std::move(record)),
      onContinue(std::move(onContinue)),
      onLater(std::move(onLater)),
      localized(std::move(localized)),
      secretSignal(DrawingPreviewChanges::shared()) {}

std::optional<GameSaveRecord> DrawingResumePanelView::pendingRecord() {
  auto& defaults = platform::UserDefaults::standard();
  const auto id = defaults.string(kProjectInProgressKey);
  const auto store = ProjectStore::shared();
  if (!id || !store) return std::nullopt;
  const auto& records = store->records();
  const auto it = records.find(*id);
  // The stored id may have no save in the map, or an entry that holds null. Both mean no offer,
  // and the null test must stay ahead of the dereference below.
  if (it == records.end() || !it->second) return std::nullopt;
  const auto& record = *it->second;
  // A progress that is not a number is not "below 1" either: nothing is offered for it.
  if (record.complete || !(record.progress < 1)) return std::nullopt;
  // `record` refers into the store's map; returning it by value gives the caller a copy that later
  // changes to the store do not touch.
  return record;
}

// 768 by 1024 gives 1.33, a tablet; 390 by 844 gives 2.16, a phone. The lower bound of 1 on the
// width avoids a division by zero, so an empty size gives 0 and counts as a tablet.
bool DrawingResumePanelView::isTabletLayout(platform::ui::Size size) {
  return size.height / std::max(size.width, 1.0) < 1.7;
}

decl::AnyView DrawingResumePanelView::body() const {
  const double s = *ds;
  const bool tablet = isTabletLayout(*screen);
  const auto text = [this](std::string_view key) { return localized ? localized(key) : std::string(key); };
  const Color grey = Color::rgb(75, 75, 75);

  // The secret rule and the preview both take a `CatalogPost`, so the saved drawing is put into
  // one. Id, colours and matrix are filled in; the rest keeps its defaults.
  CatalogPost post;
  post.post_id = record.drawing.id;
  post.data.colors = record.drawing.colors;
  post.data.matrix = record.drawing.matrix;
  const bool secret = DrawingPreviewServices::shared()->isSecret(post);
  const decl::RoundedRectangle frameShape(18 * s);
  // The painted state is looked up by drawing id, not taken from `record`. The modifier order
  // matters: the clip comes before the border, so the border is drawn over the cut edge, and the
  // top padding comes last, so it stays outside the frame.
  auto preview = decl::AnyView(AnimatedDrawingPreview(previewPost(post), previewSaveState(record.drawing.id),
                                                      TileTextureDef::storedIndex(platform::UserDefaults::standard()),
                                                      secret))
                     .frame(327 * s, 327 * s)
                     .background(frameShape.fill(Color::whiteColor()))
                     .clipShape(decl::AnyShape(frameShape))
                     .overlay(frameShape.strokeBorder(Color::rgb(229, 229, 229), 2 * s))
                     .accessibilityIdentifier("resume.preview")
                     .padding(decl::Edges::only(decl::Edge::Top), 24 * s);

  auto continueLabel = decl::Text(text("drawing_resume_continue_button"))
                           .lineLimit(1)
                           .minimumScaleFactor(0.6)
                           .padding(decl::Edges::horizontal(), 10 * s)
                           .frame(327 * s, 48 * s);
  // The handler holds its own copies of the callback and the drawing, because it runs on a tap,
  // after `body` has returned. An empty callback makes the tap do nothing.
  auto continueButton = decl::AnyView(PixelButton(
                                          {.variant = PixelButtonVariant::main, .fontSize = 17, .radius = 16},
                                          [action = onContinue, drawing = record.drawing] {
                                            if (action) action(drawing);
                                          },
                                          continueLabel))
                            .accessibilityIdentifier("resume.continue");
  // This label has no fill of its own, so the content shape makes the whole 327 by 48 area take
  // the tap, not just the letters.
  auto laterLabel = decl::Text(text("drawing_resume_later_button"))
                        .font(AppFont::appRounded(17 * s, platform::ui::FontWeight::Heavy))
                        .foregroundColor(palette::blue())
                        .lineLimit(1)
                        .minimumScaleFactor(0.6)
                        .padding(decl::Edges::horizontal(), 10 * s)
                        .frame(327 * s, 48 * s)
                        .contentShape(decl::AnyShape(decl::Rectangle()));
  auto later = [action = onLater] {
    if (action) action();
  };
  auto laterButton = decl::Button(later, laterLabel)
                         .buttonStyle(std::static_pointer_cast<const decl::PrimitiveButtonStyle>(
                             std::make_shared<PixelPressEffectStyle>(2, true, true)))
                         .padding(platform::ui::EdgeInsets{4 * s, 0, 11 * s, 0})
                         .accessibilityIdentifier("resume.later");

  // The spacer takes up whatever the fixed height of 540 leaves over and so keeps the buttons at
  // the bottom. Before scaling, the paddings, preview and button labels use 30 + 351 + 48 + 63 =
  // 492, which leaves 48 for the title line and the spacer.
  auto card = decl::VStack({decl::Text(text("drawing_resume_title"))
                                .font(AppFont::appRounded(22 * s, platform::ui::FontWeight::Heavy))
                                .foregroundColor(grey)
                                .padding(decl::Edges::only(decl::Edge::Top), 30 * s),
                            preview, decl::Spacer(0), continueButton, laterButton},
                           0)
                  .frame(decl::FrameBounds{.maxWidth = tablet ? std::optional<double>(375 * s)
                                                              : std::optional<double>(decl::kInfinity)})
                  .frame(std::nullopt, 540 * s);
  auto background = decl::AnyView(AdaptivePanelShape(tablet, 18 * s).fill(Color::whiteColor()));
  // Only the white background runs on under the safe area on phones; the card's content keeps
  // inside it, so the buttons stay clear of the screen's edge.
  if (!tablet) background = background.ignoresSafeArea();
  card = card.background(background);

  auto backdrop = decl::Rectangle()
                      .fill(Color{0, 0, 0, 0.2})
                      .ignoresSafeArea()
                      .onTapGesture(later)
                      .accessibilityIdentifier("resume.backdrop");
  // The backdrop comes first in the stack so that the card is drawn over it. Phones align the card
  // to the bottom, tablets use the default alignment.
  auto panel = decl::ZStack({backdrop, card}, tablet ? decl::Alignment{} : decl::Alignment::bottom())
                   .environment<decl::ColorSchemeKey>(decl::ColorScheme::Light)
                   .accessibilityIdentifier("resume.panel");
  return bannerSuppressed(panel, BannerSuppressionReason::drawingResume, true, true);
}

}  // namespace dotwell
