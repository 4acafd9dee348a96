#pragma once
// Joins the results role to the app: the game screen's panels (`makeResultPanels`) build `ResultView` (with
// the visibility panel and the banner under it), its recommendation preload goes to the app's
// `RecommendationLoader`, whose sources are the project store, the content client and the game
// screen's result services. Until the community bridge is built, posts come from the local
// services' "/content/posts/<id>.json" and the for-you posts from the catalog's shortlist.
//
// Main loop.
#include <Content/CatalogPost.h>
#include <Game/GameServices.h>

#include <Platform/Core/Task.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dotwell {

/// Installs the recommendation loader. `servicesBase`: the local services' origin
/// ("http://127.0.0.1:8931"), used while no community bridge is installed.
void installResultScreen(std::string servicesBase);

/// A panel the game screen presents; its argument runs once when the panel closes.
using GamePanelFactory = std::function<platform::ui::decl::AnyView(std::function<void()> onClose)>;

/// The game screen's panels: the result view, the gift panel and the visibility panel are the
/// result screen's; the settings and music panels are built by `settingsView` and
/// `musicSelectionView`.
std::shared_ptr<GamePanelFactories> makeResultPanels(GamePanelFactory settingsView,
                                                     GamePanelFactory musicSelectionView);
/// Cancels the preloads and forgets the loader (at quit).
void shutDownResultScreen();

/// The posts of these ids from the local services, each read bounded by `timeoutSeconds`; ids
/// that fail, time out or do not decode are left out.
platform::Task<std::vector<CatalogPost>> fetchServicePosts(std::string servicesBase, std::vector<std::string> ids,
                                                           double timeoutSeconds);

}  // namespace dotwell
