/*
 * Draws the card and drives its life through one shown flag, which scale, opacity and backdrop all
 * follow. Appearing springs the flag on. The close button, the text button and the auto-close
 * timer share one closure that turns it off and then empties the slot by item id.
 */
#include <Overlay/MiddleNotificationView.h>

#include <Theme/AppFont.h>
#include <Overlay/KitTimers.h>
#include <Overlay/NavBackButton.h>
#include <Theme/Palette.h>
#include <Overlay/PanelCenter.h>

#include <Platform/UI/Declarative/Button.h>
#include <Platform/UI/Declarative/Shape.h>
#include <Platform/UI/Declarative/Stack.h>
#include <Platform/UI/Declarative/Text.h>

namespace dotwell {

namespace decl = platform::ui::decl;
using platform::ui::EdgeInsets;
using platform::ui::Font;
using platform::ui::FontWeight;
using decl::Animation;
using decl::AnyView;

AnyView MiddleNotificationView::body() const {
  const double s = *ds;
  const bool isShown = *shown;
  // Closures that run later read the flag through this handle; isShown is only its value when the
  // body was built.
  const auto shownState = shown;
  const std::optional<platform::Uuid> id = *itemId;
  const std::function<void()> close = [shownState, id] {
    // The first close wins: after a tap at 1.5 s the timer at 2 s finds the flag false, so only
    // one dismissal is scheduled.
    if (!shownState.get()) return;
    decl::withAnimation(Animation::easeIn(kCloseSeconds), [&] { shownState.set(false); });
    // Waits out the fade, since emptying the slot at once would cut it short. Without an item id
    // the card fades but no dismissal is made.
    runAfter(kCloseSeconds, [id] {
      if (id) PanelCenter::shared().dismiss(*id);
    });
  };

  const bool success = type == NotifType::success;
  std::vector<AnyView> items{
      decl::ZStack({decl::Circle().fill(success ? palette::notificationGreen() : palette::red()),
                    decl::Image::system(success ? "checkmark" : "xmark")
                        .font(Font::system(16 * s, FontWeight::Heavy, false))
                        .foregroundColor(palette::white())})
          .frame(40 * s, 40 * s),
      decl::Text(title)
          .font(AppFont::appRounded(15 * s, FontWeight::Bold))
          .foregroundColor(palette::ink())
          .multilineTextAlignment(platform::ui::TextAlignment::Center)
          .minimumScaleFactor(0.5)
          .lineLimit(4),
  };
  if (action && !action->empty()) {
    auto onTap = onAction;
    items.push_back(decl::Button(
                        [close, onTap] {
                          // close only starts the fade, so onTap runs while the slot still holds
                          // this card; dismissing by id later spares an item that onTap may show.
                          close();
                          if (onTap) onTap();
                        },
                        decl::Text(*action)
                            .font(AppFont::appRounded(15 * s, FontWeight::Heavy))
                            .foregroundColor(palette::blue())
                            .frame(std::nullopt, 28 * s))
                        .buttonStyle(decl::plainButtonStyle()));
  }
  // The larger top padding, 82 instead of 58, makes room for the 44-high close button laid over
  // the corner.
  AnyView card = decl::VStack(std::move(items), 15 * s)
                     .padding(EdgeInsets{(closeable ? 82 : 58) * s, 15 * s, 16 * s, 15 * s})
                     .frame(295 * s, std::nullopt)
                     .background(decl::ZStack({decl::RoundedRectangle(16 * s).fill(palette::white()),
                                               decl::RoundedRectangle(16 * s).stroke(palette::borderGrey(), 2 * s)}))
                     .shadow(palette::borderGrey(), 0, 0, 4 * s);
  // Overlaid before the scale and opacity are applied, so the button grows and fades together with
  // the card.
  if (closeable) card = card.overlay(NavCloseButton(palette::ink(), close), decl::Alignment::topLeading());
  card = card.scaleEffect(isShown ? 1.0 : 0.9).opacity(isShown ? 1 : 0);

  const bool closesItself = autoClose;
  // The first pass is drawn with the flag false, at 90 % and transparent, which gives the spring
  // its starting point. The auto-close time counts from here, not from the end of the spring.
  return decl::ZStack({screenBackdrop(isShown ? 0.2 : 0), card}).onAppear([shownState, closesItself, close] {
    decl::withAnimation(Animation::spring(0.3, 0.7, 0), [&] { shownState.set(true); });
    if (closesItself) runAfter(kAutoCloseSeconds, close);
  });
}

}  // namespace dotwell
