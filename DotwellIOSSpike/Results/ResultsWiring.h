#pragma once
// Joins the results role to the app: the game screen's result factory builds `ResultView` (with
// the visibility panel and the banner under it), its recommendation preload goes to the app's
// `RecommendationLoader`, whose sources are the project store, the content client and the game
// screen's result services. Until the community bridge is built, posts come from the local
// services' "/content/posts/<id>.json" and the for-you posts from the catalog's shortlist.
//
// Main loop.
#include <Content/CatalogPost.h>

#include <Platform/Core/Task.h>

#include <string>
#include <vector>

namespace dotwell {

/// Installs the result factory and the loader. `servicesBase`: the local services' origin
/// ("http://127.0.0.1:8931"), used while no community bridge is installed.
void installResultScreen(std::string servicesBase);
/// Cancels the preloads and forgets the loader (at quit).
void shutDownResultScreen();

/// The posts of these ids from the local services, each read bounded by `timeoutSeconds`; ids
/// that fail, time out or do not decode are left out.
platform::Task<std::vector<CatalogPost>> fetchServicePosts(std::string servicesBase, std::vector<std::string> ids,
                                                           double timeoutSeconds);

}  // namespace dotwell
