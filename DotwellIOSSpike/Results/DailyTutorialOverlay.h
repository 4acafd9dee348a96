#pragma once
// The card that introduces the daily pictures on the first visit of the daily tab: an
// illustration, the quest's title and subtitle, three perks with check marks and a start button,
// over a dimmed screen. A tap anywhere (or on the button) closes it through the router's
// `dailyTutorialVisible` (the results services' setter), inside a 0.2 s ease-out. Centred card on
// wide screens, a bottom card as wide as the screen on phones.
//
// Main loop. Keeps no state.
#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

namespace dotwell {

struct DailyTutorialOverlay : platform::ui::decl::View<DailyTutorialOverlay> {
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
