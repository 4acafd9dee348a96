/*
 * Serves canned answers to code that gathers recommendations, taking them from public fields a
 * test fills in before the call. A lookup with no entry gives a default value or an empty list
 * instead of failing. Flags make the asynchronous reads throw or keep the months read waiting, and
 * counters show how often a read was started. Posts come from one builder, so a fetched post can
 * be matched by its id alone.
 */
#pragma once
// What the results tests share: the game screen's test fixture (container, virtual clock, the
// recording neighbours and activity-report sender), a catalog post builder and scripted sources
// of recommendations.
#include <Game/tests/GameTestFixture.h>

#include <Results/ResultRecommendations.h>

#include <chrono>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace dotwell::test {

// With pages, only the page list is filled: ("a", 2) gives drawings "a-p0" and "a-p1". Without
// pages, the post itself carries the one-cell matrix and its colour.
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

class FakeRecommendationSources final : public RecommendationSources {
 public:
  std::map<std::string, ProjectLink> links;
  std::map<std::string, SaveStateFlags> flags;
  std::map<std::string, SummaryStatus> summaryTable;
  std::vector<DailyMonth> months;
  std::vector<ShortEvent> events;
  // monthsFail makes shortEvents throw as well as dailyMonths.
  bool monthsFail = false, postsFail = false;
  std::set<std::string> undecodable;  // ids the post fetch never answers
  int postFetches = 0;
  std::vector<std::string> categoryOrder;
  std::map<std::string, std::vector<CatalogPost>> categories;
  std::vector<CatalogPost> feed;
  std::vector<CatalogPost> bookmarkList;

  ProjectLink projectForDrawing(const std::string& id) override {
    const auto it = links.find(id);
    return it == links.end() ? ProjectLink{} : it->second;
  }
  SaveStateFlags saveStateFlags(const std::string& id) override {
    const auto it = flags.find(id);
    return it == flags.end() ? SaveStateFlags{} : it->second;
  }
  std::map<std::string, SummaryStatus> summaries() override { return summaryTable; }
  platform::Task<std::vector<DailyMonth>> dailyMonths() override {
    // Thrown before the counter moves, so a failed months read is not in monthsReads, whereas
    // postsByIds counts failed fetches too.
    if (monthsFail) throw std::runtime_error("offline");
    ++monthsReads;
    if (holdMonths) {
      ++monthsHeld;
      // The destructor lowers the count however the wait ends, including when the suspended
      // coroutine is destroyed.
      struct Leave {
        int& held;
        ~Leave() { --held; }
      } leave{monthsHeld};
      co_await platform::sleep(std::chrono::hours(1));
    }
    co_return months;
  }
  /// While set, the months read waits an hour of the shared clock. Main run loop.
  bool holdMonths = false;
  int monthsHeld = 0;  // months reads now waiting
  int monthsReads = 0;
  platform::Task<std::vector<ShortEvent>> shortEvents() override {
    if (monthsFail) throw std::runtime_error("offline");
    co_return events;
  }
  platform::Task<std::vector<CatalogPost>> postsByIds(std::vector<std::string> ids, double) override {
    ++postFetches;
    if (postsFail) throw std::runtime_error("offline");
    // Ids a, b, c with b in undecodable come back as c, a. A repeated id is answered once per
    // occurrence.
    std::vector<CatalogPost> out;
    // Answered in reverse: the loader puts them back in the wanted order.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it)
      if (undecodable.count(*it) == 0) out.push_back(resultsPost(*it));
    co_return out;
  }
  std::vector<std::string> observedCategoryOrder() override { return categoryOrder; }
  std::vector<CatalogPost> loadedCategoryPosts(const std::string& id) override {
    const auto it = categories.find(id);
    return it == categories.end() ? std::vector<CatalogPost>{} : it->second;
  }
  platform::Task<std::vector<CatalogPost>> resultForYouPosts() override { co_return feed; }
  std::vector<CatalogPost> bookmarks() override { return bookmarkList; }
  std::string timeZone() override { return "UTC"; }
};

}  // namespace dotwell::test
