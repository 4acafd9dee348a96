/*
 * Builds the new draft sheet from bound state and turns the user's choices into a request to open
 * the editor. The slider writes the size as a continuous value while a finger moves and as a whole
 * ten when it lifts; the labels, the reference picture and both ways out read that same state.
 * Start drawing goes straight to the editor, while a picked photo passes through a coroutine that
 * loads, decodes and pixelizes it first. The `importing` flag is held for the length of that work,
 * blocking a second import and disabling the buttons. Appearing resets the fields.
 */
#include "NewDraftView.h"

#include "CreateLog.h"
#include "CreatePalette.h"
#include "CreateScreenHooks.h"
#include "CreationScreenHeader.h"

#include <Content/Analytics.h>
#include <Editor/Engine/PixelEditorArgs.h>
#include <Editor/Engine/PixelEditorDraft.h>
#include <Overlay/LoadingPanel.h>
#include <Overlay/PixelButton.h>
#include <Previews/InlineColorPicker.h>
#include <Previews/PixelizeImage.h>
#include <Theme/AppFont.h>

#include <Platform/Core/Executor.h>
#include <Platform/Core/Task.h>
#include <Platform/Media/PhotoPicker.h>
#include <Platform/UI/Declarative/Animatable.h>
#include <Platform/UI/Declarative/Animation.h>
#include <Platform/UI/Declarative/Gesture.h>
#include <Platform/UI/Declarative/Hosted.h>
#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>
#include <Platform/UI/Graphics/PhotoDecoding.h>

#include <algorithm>
#include <cmath>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;
using platform::ui::FontWeight;

namespace {

// Only alpha changes scale, from 0 … 255 to 0 … 1; the colour channels stay bytes.
Color colorOf(const RGBA32& c) { return Color::rgb(c.r, c.g, c.b, c.a / 255.0); }

// Halves round away from zero: 24.9 gives 20, 25 gives 30. `settled` rounds the same way, so the
// label under a moving finger already shows the size the drag will end on.
int roundedToTen(double value) { return static_cast<int>(std::round(value / 10)) * 10; }

std::string sizeLabel(double value) { return std::to_string(roundedToTen(value)) + " px"; }

decl::AnyView label(const std::string& key, double s) {
  return decl::Text(createLocalized(key))
      .font(AppFont::appRounded(13 * s, FontWeight::Semibold))
      .foregroundColor(create_palette::text);
}

// Both ways out of the sheet end here, and each call makes a fresh random id.
void openEditor(PixelEditorOpenMode mode) {
  if (const auto& open = createScreenHooks().openPixelEditor)
    open(PixelEditorArgs{platform::Uuid::random(), std::move(mode)});
}

// The photo's pixels within the sheet's bounds, decoded upright; none beyond them.
platform::Task<std::optional<platform::ui::Image>> decodeBounded(std::vector<std::uint8_t> data) {
  // The byte limit is checked before any decoding, so an oversized file costs no bitmap memory.
  // The bytes are taken by value because the coroutine must own them while it runs on another
  // pool.
  if (data.empty() || data.size() > NewDraftView::kMaxPhotoBytes) co_return std::nullopt;
  auto bitmap = platform::ui::decodePhoto(
      data, {.maxBytes = NewDraftView::kMaxPhotoBytes, .maxPixels = NewDraftView::kMaxPhotoPixels});
  if (!bitmap) co_return std::nullopt;
  co_return platform::ui::Image(std::move(*bitmap));
}

// Sheet and item are taken by value, since the coroutine goes on after `importPhoto` has returned.
// Setting `importing` through this copy has to reach the sheet on screen, so it relies on copies
// of the view sharing their state.
platform::Task<void> runImport(NewDraftView sheet, platform::media::PhotosPickerItem item, int grid) {
  const std::string loader = LoadingPanel::shared().show("new-draft-import");
  // Gives the main loop a turn between showing the panel and starting on the photo.
  co_await platform::yield();
  std::optional<PixelizedImageResult> result;
  if (auto data = co_await platform::media::PhotoLibrary::shared().loadData(item)) {
    // Decoding goes to the I/O pool to keep the main loop free. A failed load or decode leaves
    // `result` empty and falls through to the shared clean-up below.
    auto image = co_await platform::runOn(platform::ioPool(), decodeBounded(std::move(*data)));
    if (image) result = co_await pixelizeImage(std::move(*image), grid);
  }
  // Runs before the result is tested, so success and failure alike take the panel down and free
  // the buttons. An early `co_return` added above this point would leave both stuck.
  LoadingPanel::shared().hide(loader);
  sheet.importing.set(false);
  if (!result) {
    createLog().info("[NewDraftView] the picked photo gave no pixels");
    co_return;
  }
  // The name is read now, after the waits, not when the photo was picked. The background colour
  // plays no part on this path.
  openEditor(PixelEditorOpenMode::newFromImage(std::move(*result), *sheet.name));
}

}  // namespace

// Names the `ref_` picture to show. Adding 4 before the whole division sends a five down: 25 gives
// 29 / 10 · 10 = 20, 26 gives 30, and 100 stays 100.
int referenceImageSize(int size) {
  // The nearest ten with a five going down: 15 → 10, 16 → 20.
  const int ten = (size + 4) / 10 * 10;
  return std::clamp(size < 16 ? 10 : ten, 10, 100);
}

// ---- NewDraftSizeSlider ----

double NewDraftSizeSlider::valueAt(double x, double width) {
  // The lower bound on the width avoids dividing by zero before layout has given the slider any
  // room. With a width of 300, x = 100 gives 10 + 90 / 3 = 40; positions past either end hold at
  // 10 or 100.
  const double r = x / std::max(width, 1.0);
  if (r <= 0) return 10;
  return 10 + 90 * std::min(r, 1.0);
}

// The result is always a whole ten: 47.3 settles on 50 and 44 on 40.
double NewDraftSizeSlider::settled(double value) { return std::clamp(std::round(value / 10) * 10, 10.0, 100.0); }

decl::AnyView NewDraftSizeSlider::body() const {
  const double s = *ds;
  // The callbacks below outlive this call, so they capture the binding by value and not `this`.
  const auto bound = value;
  return decl::GeometryReader([s, bound](const decl::GeometryProxy& proxy) {
           // The track's width is known only at layout; it is needed both to place the knob and to
           // turn a finger position into a value.
           const double w = proxy.size().width;
           // The knob and the bubble follow the value as the settling animation carries it.
           const decl::AnyView slider = decl::AnimatableView(bound.get(), [s, w](double shown) {
             // Maps 10 … 100 onto 0 … w, the inverse of `valueAt`: 55 lands in the middle. The two
             // must change together or the knob drifts from the finger.
             const double f = w * (shown - 10) / 90;
             const decl::AnyView knob = decl::ZStack(
                 {decl::RoundedRectangle(10 * s).fill(create_palette::blue).frame(32 * s, 34 * s).offset(0, 1 * s),
                  decl::RoundedRectangle(10 * s).fill(Color::whiteColor()).frame(32 * s, 32 * s),
                  decl::RoundedRectangle(10 * s).stroke(create_palette::blue, 2 * s).frame(32 * s, 32 * s)});
             const decl::AnyView bubble =
                 decl::VStack({decl::AnyView(Triangle().fill(create_palette::blue)).frame(16.5 * s, 9.5 * s),
                               decl::Text(sizeLabel(shown))
                                   .font(AppFont::appRounded(15 * s, FontWeight::Medium))
                                   .foregroundColor(Color::whiteColor())
                                   .frame(60 * s, 30 * s)
                                   .background(decl::RoundedRectangle(8 * s).fill(create_palette::blue))},
                              0)
                     .fixedSize();
             // At 10 the offset is 0, so the fill keeps a minimum of 6·ds to stay visible. The
             // bubble is 39.5·ds high and centred at 50.6·ds, which puts its bottom near 70·ds,
             // well outside the 24·ds frame.
             return decl::ZStack(
                        {decl::RoundedRectangle(6 * s).fill(create_palette::blue.withAlpha(0.31)).frame(w, 24 * s),
                         decl::RoundedRectangle(6 * s).fill(create_palette::blue).frame(std::max(f, 6 * s), 24 * s),
                         knob.position(f, 12 * s), bubble.position(f, 50.6 * s)},
                        decl::Alignment::topLeading())
                 .frame(w, 24 * s, decl::Alignment::topLeading());
           });
           // The tray is 16·ds wider on each side, half the knob's width, so the knob stays on it
           // at both ends. The negative inset widens the touch area past the thin frame, and a
           // minimum distance of 0 lets a plain tap set the value.
           return decl::ZStack(
                      {decl::RoundedRectangle(10 * s).fill(create_palette::field).frame(w + 32 * s, 43 * s), slider})
               .frame(w, 24 * s)
               .contentShape(decl::InsetShape(decl::Rectangle(), -20 * s))
               .gesture(
                   decl::DragGesture{.minimumDistance = 0, .changed = {}, .ended = {}}
                       .onChanged([bound, w](const decl::DragValue& drag) { bound.set(valueAt(drag.location.x, w)); })
                       .onEnded([bound](const decl::DragValue&) {
                         // Changing the value inside the animation is what makes `AnimatableView`
                         // run through the steps between, so the knob glides to its ten.
                         decl::withAnimation(decl::Animation::easeOut(0.15), [&] { bound.set(settled(bound.get())); });
                       })
                       .erased());
         })
      .frame(std::nullopt, 24 * s)
      .accessibilityIdentifier("new-draft-size-slider");
}

// ---- NewDraftView ----

NewDraftView::NewDraftView(std::function<void()> onCancel) : onCancel(std::move(onCancel)), name(defaultName()) {}

// The suffix is made anew on each call, so the constructor and every reset give different names.
std::string NewDraftView::defaultName() {
  return createLocalized("create_new_pixel_art") + " " + PixelEditorDraft::makeNameSuffix();
}

// Runs each time the sheet appears and drops what was entered before. The size and colour repeat
// the initial values in the header, so change them in both places. `importing` is left alone
// because a running import clears it itself.
void NewDraftView::resetFields() const {
  name.set(defaultName());
  size.set(30);
  backgroundColor.set(RGBA32::opaque(255, 255, 255));
  Analytics::presenterDisplayed("new_draft", {});
}

void NewDraftView::startDrawing() const {
  // Rounds again because the state can still hold a value from mid-drag, such as 47.3; the editor
  // then gets 50, the number on the label.
  openEditor(PixelEditorOpenMode::newDraft(*name, roundedToTen(*size), *backgroundColor));
}

void NewDraftView::importPhoto(const platform::media::PhotosPickerItem& item) const {
  // The flag is set before the task is spawned, so a second pick is dropped even if the first has
  // not begun to run. Main-loop use makes the plain check and set enough.
  if (*importing) return;
  importing.set(true);
  // A settled size is already a whole ten, so the cast loses nothing.
  const int grid = static_cast<int>(*size);
  platform::spawn(platform::mainExecutor(), runImport(*this, item, grid));
}

decl::AnyView NewDraftView::body() const {
  const double s = *ds;
  // Button, picker and appear callbacks run after `body` has returned, so they hold this copy and
  // not `this`.
  const NewDraftView self = *this;
  // The picture grows with the size, from 78·ds at 10 to 150·ds at 100. The corner radius below is
  // 0.12 of this side, so the two formulas belong together.
  const double side = (0.8 * *size + 70) * s;
  const decl::AnyView preview = decl::VStack(
      {decl::Image("ref_" + std::to_string(referenceImageSize(static_cast<int>(*size))))
           .resizable()
           .interpolation(platform::ui::Interpolation::None)
           .frame(side, side)
           .clipShape(decl::RoundedRectangle((0.096 * *size + 8.4) * s))
           .accessibilityIdentifier("new-draft-reference"),
       decl::Text(sizeLabel(*size))
           .font(AppFont::appRounded(15 * s, FontWeight::Bold))
           .foregroundColor(create_palette::text)},
      6 * s);
  // The name goes to the editor exactly as typed: the editor resolves a blank one.
  const auto nameBinding = name.binding();
  // The slider's 16·ds side padding leaves room for its wider tray. The colour row's 60·ds top
  // padding clears the value bubble, which hangs about 46·ds below the slider's frame without
  // taking part in layout.
  const decl::AnyView form =
      decl::VStack({label("new_draft_name", s).padding(decl::Edges::only(decl::Edge::Top), 14 * s),
                    decl::TextField("", nameBinding)
                        .font(AppFont::appRounded(17 * s, FontWeight::Semibold))
                        .foregroundColor(create_palette::text)
                        .padding(decl::Edges::horizontal(), 16 * s)
                        .frame(decl::FrameBounds{.maxWidth = decl::kInfinity, .minHeight = 56 * s, .maxHeight = 56 * s})
                        .background(decl::RoundedRectangle(16 * s).fill(create_palette::field))
                        .accessibilityIdentifier("new-draft-name")
                        .padding(decl::Edges::only(decl::Edge::Top), 6 * s),
                    label("new_draft_size", s).padding(decl::Edges::only(decl::Edge::Top), 22 * s),
                    decl::HStack({decl::Spacer(), preview, decl::Spacer()})
                        .frame(std::nullopt, 150 * s)
                        .padding(decl::Edges::only(decl::Edge::Top), 8 * s),
                    decl::AnyView(NewDraftSizeSlider(size.binding()))
                        .frame(std::nullopt, 24 * s)
                        .padding(decl::Edges::only(decl::Edge::Top), 26 * s)
                        .padding(decl::Edges::horizontal(), 16 * s),
                    decl::HStack({label("new_draft_background_color", s).lineLimit(1).fixedSize(), decl::Spacer(),
                                  decl::RoundedRectangle(5 * s)
                                      .fill(colorOf(*backgroundColor))
                                      .frame(100 * s, 10 * s)
                                      .overlay(decl::RoundedRectangle(5 * s).stroke(create_palette::line, 1))})
                        .padding(decl::Edges::only(decl::Edge::Top), 60 * s),
                    decl::AnyView(InlineColorPicker(backgroundColor.binding()))
                        .frame(std::nullopt, 137 * s)
                        .padding(decl::Edges::only(decl::Edge::Top), 10 * s)},
                   0, decl::HorizontalAlignment::Leading)
          .padding(decl::Edges::horizontal(), 20 * s)
          .padding(decl::Edges::only(decl::Edge::Bottom), 16 * s);
  // Kept out of the scroll view so both buttons stay in reach at the bottom; they are disabled
  // while an import runs.
  const decl::AnyView actions =
      decl::VStack({decl::AnyView(PixelButton(
                                      {.variant = PixelButtonVariant::main, .fontSize = 18, .radius = 12},
                                      [self] { self.startDrawing(); },
                                      decl::Text(createLocalized("pixel_editor_start_drawing"))
                                          .frame(decl::FrameBounds{
                                              .maxWidth = decl::kInfinity, .minHeight = 40 * s, .maxHeight = 40 * s})))
                        .accessibilityIdentifier("new-draft-start"),
                    decl::AnyView(PixelButton(
                                      {.variant = PixelButtonVariant::white, .fontSize = 17, .radius = 12},
                                      [self] { self.showPhotoPicker.set(true); },
                                      decl::Text(createLocalized("new_draft_start_from_photo"))
                                          .frame(decl::FrameBounds{
                                              .maxWidth = decl::kInfinity, .minHeight = 44 * s, .maxHeight = 44 * s})))
                        .accessibilityIdentifier("new-draft-from-photo")},
                   10 * s)
          .disabled(*importing)
          .padding(decl::Edges::horizontal(), 20 * s)
          .padding(decl::Edges::vertical(), 12 * s)
          .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea());
  // Used as an event and not as stored state: reading always gives no selection, so no earlier
  // pick is kept, and writing an item starts the import. An empty write is ignored.
  const auto selection = decl::Binding<std::optional<platform::media::PhotosPickerItem>>(
      [] { return std::nullopt; },
      [self](std::optional<platform::media::PhotosPickerItem> item) {
        if (item) self.importPhoto(*item);
      });
  // An unset `onCancel` becomes an empty function, so the header always has something to call.
  const decl::AnyView sheet = decl::VStack(
                                  {decl::AnyView(CreationScreenHeader(
                                                     createLocalized("create_new_pixel_art"),
                                                     std::string("pixel_editor_icon"), onCancel ? onCancel : [] {}))
                                       .frame(std::nullopt, CreationScreenHeader::kHeight * s),
                                   decl::AnyView(create_palette::line).frame(std::nullopt, 2 * s),
                                   decl::ScrollView(form), actions},
                                  0)
                                  .background(decl::AnyView(Color::whiteColor()).ignoresSafeArea())
                                  .onAppear([self] { self.resetFields(); })
                                  .accessibilityIdentifier("new-draft");
  // The picker wraps the whole sheet and opens when the photo button sets `showPhotoPicker`.
  return platform::media::photosPicker(sheet, showPhotoPicker.binding(), selection);
}

}  // namespace dotwell
