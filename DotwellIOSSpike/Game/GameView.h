#pragma once
// `GameView`: the game screen's entry. It holds what it was opened with as view state and shows
// one `GameContent` per drawing identity (the drawing's id, "bundle" for the packaged drawing):
// `pick` replaces the inputs in place with a recommended post, which gives a new identity, a new
// board, fresh state and fresh ticks, after the old content's disappear steps ran.
//
// `GameContentView` draws a content: the board area (a top-aligned stack in the "game" space with
// the locked tooltip, the booster countdown chip and the start gate over it) holding the nine
// layers, bottom up: background, board, completion badges, HUD or the load-error card, result,
// touch feedback, tutorial overlays, panels, sheets.
//
// Descriptions are built and used on the main loop.
#include <Game/GameContent.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/Presentation.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>

namespace dotwell {

/// The inputs `GameView::pick` gives for a recommended post.
GameInputs pickedInputs(const CatalogPost& post, std::function<void()> onboardingDone);
/// The content identity of a set of inputs.
std::string gameContentIdentity(const GameInputs& inputs);

struct GameContentView : platform::ui::decl::View<GameContentView> {
  platform::ui::decl::ObservedObject<GameContent> content;
  platform::ui::decl::Environment<platform::ui::decl::DismissKey> dismissAction;

  explicit GameContentView(std::shared_ptr<GameContent> c) : content(std::move(c)) {}
  platform::ui::decl::AnyView body() const;
};

/// Keeps one content per identity (made on first build, dropped when the identity leaves).
struct GameContentHost : platform::ui::decl::View<GameContentHost> {
  struct Slot {
    std::shared_ptr<GameContent> content;
  };
  platform::ui::decl::State<std::shared_ptr<Slot>> slot{std::make_shared<Slot>()};
  GameInputs inputs;
  GameContent::PickAction onPick;

  GameContentHost(GameInputs inputs, GameContent::PickAction onPick)
      : inputs(std::move(inputs)), onPick(std::move(onPick)) {}
  platform::ui::decl::AnyView body() const;
};

struct GameView : platform::ui::decl::View<GameView> {
  platform::ui::decl::State<GameInputs> inputs;

  explicit GameView(GameInputs inputs) : inputs(std::move(inputs)) {}
  platform::ui::decl::AnyView body() const;
  /// Replaces the drawing with a recommended post (the result screen's recommendations).
  void pick(const CatalogPost& post) const;
};

}  // namespace dotwell
