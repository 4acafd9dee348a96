#pragma once
// Stand-ins for the game screen's neighbours, for test programs and benchmarks: a shell on the
// catalog tab, an admin panel with every switch off, plain closable panels and result services
// over the community bridge alone. Linking this object library registers them with
// `GameServices::setStandIns`, so a test that installs only what it looks at still has a full set;
// the app never links it and installs every slot itself.
//
// Main loop.
#include <Game/GameServices.h>

#include <functional>
#include <string>

namespace dotwell {

/// A closable panel with a title: what the panel stand-ins show.
platform::ui::decl::AnyView standInPanel(std::string title, std::function<void()> onClose);

/// A fresh set of stand-ins: the progress stores, plain neighbours for the rest, no ads.
GameServices gameStandIns();

}  // namespace dotwell
