#pragma once
// What the results tests share: the game screen's test fixture (container, virtual clock, the
// recording neighbours and activity-report sender) and a catalog post builder.
#include <Game/tests/GameTestFixture.h>

#include <string>

namespace dotwell::test {

inline CatalogPost resultsPost(std::string id, std::size_t pages = 0) {
  CatalogPost post;
  post.post_id = std::move(id);
  post.data.title = post.post_id;
  if (pages > 0) {
    std::vector<BookPage> list;
    for (std::size_t i = 0; i < pages; ++i)
      list.push_back({.pixel_drawing_id = post.post_id + "-p" + std::to_string(i),
                      .colors = {{"1", "#FF0000"}},
                      .matrix = {{1}},
                      .title = std::nullopt});
    post.data.pages = std::move(list);
  } else {
    post.data.colors = std::map<std::string, std::string>{{"1", "#FF0000"}};
    post.data.matrix = std::vector<std::vector<std::int64_t>>{{1}};
  }
  return post;
}

}  // namespace dotwell::test
