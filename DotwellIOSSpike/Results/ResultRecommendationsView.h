#pragma once
// The grid of what to colour next under the result: first up to two further pages of the finished
// drawing's book (project cells; a tap plays the page at once), then the recommended posts
// (catalog cells; a tap hands the post, a book as its first page, to the result view). Four
// columns on wide screens, two on phones. Its task fills the pages at once and then awaits the
// recommendations (`RecommendationLoader`).
//
// Main loop.
#include <Content/CatalogPost.h>
#include <Content/ProjectStore.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <functional>
#include <string>
#include <vector>

namespace dotwell {

/// A book page's save as a playable post: its own drawing and cell animation, no pages.
CatalogPost postFromSave(const GameSaveRecord& record);

struct ResultRecommendations : platform::ui::decl::View<ResultRecommendations> {
  std::string completedId;
  std::function<void(const CatalogPost&)> onSelectProject;
  std::function<void(const CatalogPost&)> onSelectPost;
  platform::ui::decl::State<std::vector<GameSaveRecord>> bookPages;
  platform::ui::decl::State<std::vector<CatalogPost>> posts;
  platform::ui::decl::Environment<platform::ui::decl::DesignScaleKey> ds;

  ResultRecommendations(std::string completedId, std::function<void(const CatalogPost&)> onSelectProject,
                        std::function<void(const CatalogPost&)> onSelectPost,
                        std::vector<GameSaveRecord> bookPages = {}, std::vector<CatalogPost> posts = {});
  platform::ui::decl::AnyView body() const;
};

}  // namespace dotwell
