/*
 * Builds the row from one reading of the model's published values and sends input back through the
 * model. Swatch taps and the add key go through editorAction to tapSwatch and requestAddColor. A
 * scroll request travels the other way: the list watches scrollToSwatch, moves its scroll proxy to
 * the swatch with that id, then resets the value on the model.
 */
#include <Editor/PixelEditorPaletteStrip.h>
#include <Theme/Palette.h>

#include <Editor/EditorAction.h>
#include <Overlay/PixelCustomButton.h>
#include <Previews/PaletteSwatch.h>

#include <Platform/UI/Declarative/ScrollView.h>
#include <Platform/UI/Declarative/ScrollViewReader.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

#include <string>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::Color;

decl::AnyView PixelEditorPaletteStrip::body() const {
  const double s = *ds;
  const auto m = model.get();
  const auto palette = m->palette.get();
  const auto selected = m->selectedColorIndex.get();
  const auto counts = m->usageCounts.get();
  const auto request = m->scrollToSwatch.get();

  std::vector<decl::AnyView> swatches;
  swatches.reserve(palette.size());
  for (std::size_t i = 0; i < palette.size(); ++i) {
    // The cast gives the index the type of selectedColorIndex and of the scroll request, so one
    // value serves the comparison, the tap and the id that scrollTo looks up.
    const auto index = static_cast<std::int64_t>(i);
    // The counts are published after the palette: a swatch past their end shows none yet.
    const std::int64_t count = i < counts.size() ? counts[i] : 0;
    swatches.push_back(
        decl::AnyView(
            PaletteSwatch(palette[i], index == selected, count,
                          editorAction(m, [index](PixelEditorScreenModel& model) { model.tapSwatch(index); })))
            .accessibilityIdentifier("pixelEditor.swatch." + std::to_string(i))
            .id(index));
  }
  // Captures are by value because the closure and its change handler can run after body has
  // returned; the swatch vector is moved in, so it must not be read below this point.
  auto list = decl::ScrollViewReader(
      [m, request, swatches = std::move(swatches), s](const decl::ScrollViewProxy& proxy) {
        return decl::ScrollView(decl::HStack(swatches, 6 * s).padding(decl::Edges::horizontal(), 8 * s),
                                {.vertical = false,
                                 .horizontal = true,
                                 .showsIndicators = false,
                                 .offset = std::nullopt,
                                 .onPhaseChange = {}})
            .onChange<std::optional<std::int64_t>>(request, [proxy, weak = std::weak_ptr<PixelEditorScreenModel>(m)](
                                                                const auto&, const std::optional<std::int64_t>& now) {
              // Clearing the request further down changes the value once more, to none; this
              // return ignores that change.
              if (!now) return;
              decl::withAnimation(decl::Animation::easeOut(kScrollSeconds),
                                  [&] { proxy.scrollTo(*now, decl::UnitPoint::center()); });
              // Without the reset, asking for swatch 5 twice would be no change and so no scroll;
              // 5, none, 5 is seen as a new request.
              if (auto model = weak.lock()) model->scrollToSwatch = std::nullopt;
            });
      });
  auto plus = decl::Image::system("plus")
                  .font(platform::ui::Font::system(20 * s, platform::ui::FontWeight::Bold))
                  .foregroundColor(dotwell::palette::blue());
  auto add = decl::AnyView(
                 PixelIconButton({.width = 40,
                                  .height = 40,
                                  .radius = 12,
                                  .fill = Color::whiteColor(),
                                  .chrome = Color::rgb(229, 229, 229),
                                  .strokeWidth = 2,
                                  .lipDrop = 2,
                                  .pressOffset = 2},
                                 editorAction(m, [](PixelEditorScreenModel& model) { model.requestAddColor(); }), plus))
                 .accessibilityIdentifier("pixelEditor.addColor");
  // The stack adds no spacing of its own: the gaps come from the list's and the key's padding.
  return decl::HStack({list, add.padding(decl::Edges::only(decl::Edge::Trailing), 16 * s)}, 0)
      .frame(std::nullopt, 70 * s)
      .background(Color::whiteColor());
}

}  // namespace dotwell
