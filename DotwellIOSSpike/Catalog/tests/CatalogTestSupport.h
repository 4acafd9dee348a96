/*
 * These helpers and the fake let a test fill in public fields and then drive the catalog model
 * through its ordinary source interface. The builders at the top make posts from a bare id, and
 * the fake keeps such posts in maps that its methods look up when the model asks. Answers come
 * from the fields as they stand at the time, so a test can change them between two loads. On the
 * way, some calls are recorded in lists and counters, which the test reads back afterwards.
 */
#pragma once
// A scripted stand-in for everything the catalog model reads: collections with a device part and
// a remote part that pages, the content client's shortlist and posts, the running event, the
// summaries and profile changes, with delays on the virtual clock where a test races two loads.
#include <Catalog/CatalogModel.h>
#include <Catalog/CatalogSources.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Publisher.h>
#include <Platform/Core/Task.h>

#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dotwell::catalog_test {

// The default colour 1 is the one key of the drawing's palette. The local and remote ids differ
// for the same post, "local_p0" and "p0", so a mix-up of the two shows in a comparison.
inline DotwellPost communityPost(const std::string& id, std::int64_t colour = 1) {
  DotwellPost post;
  post.localId = "local_" + id;
  post.remoteId = id;
  post.type = "pixel_drawing";
  post.drawings = {
      DrawingRaw{.id = id, .difficulty = std::nullopt, .colors = {{"1", "#FF0000"}}, .matrix = {{colour, 0}}}};
  return post;
}

// Ids count from zero: prefix "p" and count 3 give p0, p1 and p2. A count of zero gives an empty
// list.
inline std::vector<DotwellPost> communityPosts(const std::string& prefix, int count) {
  std::vector<DotwellPost> out;
  for (int i = 0; i < count; ++i) out.push_back(communityPost(prefix + std::to_string(i)));
  return out;
}

// The conversion's result is dereferenced unchecked, so this relies on the post built above being
// one that converts.
inline CatalogPost catalogPost(const std::string& id) { return *CatalogPost::fromCommunityPost(communityPost(id)); }

inline std::vector<std::string> postIds(const std::vector<CatalogPost>& posts) {
  std::vector<std::string> out;
  for (const auto& p : posts) out.push_back(p.post_id);
  return out;
}

inline std::string collectionKey(const MurraCollection::Post& collection) {
  if (std::holds_alternative<MurraCollection::Post::ForYou>(collection.value)) return "__for_you__";
  if (const auto* category = std::get_if<MurraCollection::Post::Category>(&collection.value))
    return category->categoryId;
  // Every other kind of collection shares this one key, and with it one entry in each map.
  return "?";
}

class FakeCatalogSources final : public CatalogSources {
 public:
  // Collections by category id ("__for_you__" for For You).
  std::map<std::string, std::vector<DotwellPost>> device;
  std::map<std::string, std::vector<DotwellPost>> remote;
  std::map<std::string, platform::Nanoseconds> fetchDelay;
  // Written by fetches with the length of the last answer, and the starting point of the next
  // appending one.
  std::map<std::string, std::size_t> held;            // how many posts each collection holds after fetches
  std::vector<std::pair<std::string, bool>> fetches;  // (category, append)
  bool fetchHangs = false;

  std::map<std::string, DotwellPost> byRemoteId;  // what the library holds for custom lists
  std::optional<ContentClient::CatalogConfig> config;
  std::map<std::string, CatalogPost> contentPosts;
  bool contentFails = false;
  int contentFetches = 0;
  // A post id answered only from this fetch number on (1-based).
  std::map<std::string, int> answeredFromFetch;
  std::optional<ShortEvent> event;
  platform::Nanoseconds eventDelay{0};
  bool eventFails = false;
  // Empty means nothing is forced; a set outer value holding an empty inner one forces "no event".
  // Assigning std::nullopt clears the outer level, so the second state needs an empty
  // std::optional<ShortEvent> assigned.
  std::optional<std::optional<ShortEvent>> forcedEvent;
  std::vector<DailyMonth> months;
  bool monthsFail = false;
  platform::Nanoseconds monthsDelay{0};
  int monthReads = 0;
  std::set<std::string> complete;

  std::map<std::string, SummaryStatus> summaryTable;
  platform::Subject<std::map<std::string, SummaryStatus>> summarySubject;
  platform::Subject<bool> profileSubject;
  bool profileTellsOnSubscribe = true;

  bool uaBuild = false;
  bool pad = false;
  std::set<std::string> translated;
  std::vector<std::pair<std::string, std::string>> reports;
  /// What the model handed to the unlocked-drawings lists.
  std::vector<std::string> communityDrawingIds;
  std::vector<std::string> uaDrawingIds;
  std::vector<std::size_t> prefetched;

  platform::Task<std::vector<DotwellPost>> loadedPosts(MurraCollection::Post collection) override {
    const auto it = device.find(collectionKey(collection));
    co_return it == device.end() ? std::vector<DotwellPost>{} : it->second;
  }
  // Keeps the order of the ids asked for and leaves out unknown ones, so the answer may be shorter
  // than the request.
  platform::Task<std::vector<DotwellPost>> loadedPostsByIds(std::vector<std::string> ids) override {
    std::vector<DotwellPost> out;
    for (const auto& id : ids)
      if (const auto it = byRemoteId.find(id); it != byRemoteId.end()) out.push_back(it->second);
    co_return out;
  }
  platform::Task<std::vector<DotwellPost>> fetchPostCollection(MurraCollection::Post collection, std::int32_t size,
                                                               bool append, double) override {
    const auto key = collectionKey(collection);
    // Recorded before any wait, so a fetch that is delayed or hanging already counts.
    fetches.emplace_back(key, append);
    // The hang is an hour on the clock, not endless: a test that advances that far gets an answer.
    if (fetchHangs) co_await platform::sleep(platform::Clock::shared(), std::chrono::hours(1));
    if (const auto delay = fetchDelay.find(key); delay != fetchDelay.end())
      co_await platform::sleep(platform::Clock::shared(), delay->second);
    // Looked up after the waits, so posts put into `remote` during a delay are still served. An
    // unknown key yields an empty list, not an error.
    const auto& all = remote[key];
    auto& count = held[key];
    // With 20 remote posts and a size of 8, a first fetch holds 8, an append 16 and another append
    // 20, capped at what exists. A fetch without append starts again at 8. The answer is the whole
    // held list, not just the new page.
    count = std::min(all.size(), (append ? count : 0) + static_cast<std::size_t>(size));
    co_return std::vector<DotwellPost>(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(count));
  }
  platform::Publisher<bool> profileChanges() override {
    return platform::Publisher<bool>([this](platform::Publisher<bool>::Sink sink) {
      // The immediate value has to go out before the sink is moved into the subject's
      // subscription. The flag is read at subscription, not when the publisher is made, and the
      // captured `this` means the fake must still be alive then.
      if (profileTellsOnSubscribe) sink(true);
      return profileSubject.publisher().sink(std::move(sink));
    });
  }
  platform::Task<ContentClient::CatalogConfig> catalogConfig() override {
    if (!config) throw std::runtime_error("no catalog configuration");
    co_return *config;
  }
  platform::Task<std::vector<CatalogPost>> fetchPosts(std::vector<std::string> ids, double) override {
    // Counted before the failure check, so failed fetches also move `answeredFromFetch` along.
    ++contentFetches;
    if (contentFails) throw std::runtime_error("content service offline");
    std::vector<CatalogPost> out;
    for (const auto& id : ids) {
      const auto from = answeredFromFetch.find(id);
      // A threshold of 3 leaves the id out of fetches 1 and 2 and answers it from the third. The
      // count is shared by all ids, not kept per id.
      if (from != answeredFromFetch.end() && contentFetches < from->second) continue;
      if (const auto it = contentPosts.find(id); it != contentPosts.end()) out.push_back(it->second);
    }
    co_return out;
  }
  platform::Task<std::optional<ShortEvent>> currentShortEvent() override {
    if (eventDelay.count() > 0) co_await platform::sleep(platform::Clock::shared(), eventDelay);
    // Checked after the delay, so a slow failure can be scripted by setting both fields.
    if (eventFails) throw std::runtime_error("no event list");
    co_return event;
  }
  platform::Task<std::vector<DailyMonth>> dailyMonths() override {
    ++monthReads;
    if (monthsDelay.count() > 0) co_await platform::sleep(platform::Clock::shared(), monthsDelay);
    if (monthsFail) throw std::runtime_error("no catalog configuration");
    co_return months;
  }
  std::map<std::string, SummaryStatus> summaries() override { return summaryTable; }
  platform::Publisher<std::map<std::string, SummaryStatus>> summariesPublisher() override {
    return summarySubject.publisher();
  }
  bool isDrawingComplete(const std::string& id) override { return complete.count(id) > 0; }
  platform::Task<void> cleanUpEndedEvent(std::optional<ShortEvent>) override { co_return; }
  platform::Task<void> prefetchPreviews(std::vector<CatalogPost> posts) override {
    // Keeps only the size of each batch, one entry per call.
    prefetched.push_back(posts.size());
    co_return;
  }
  bool isUABuild() override { return uaBuild; }
  void addCommunityDrawingIds(const std::vector<std::string>& ids) override {
    communityDrawingIds.insert(communityDrawingIds.end(), ids.begin(), ids.end());
  }
  void addUADrawingIds(const std::vector<std::string>& ids) override {
    uaDrawingIds.insert(uaDrawingIds.end(), ids.begin(), ids.end());
  }
  bool isPad() override { return pad; }
  // The key stays readable behind the prefix, so tests find a text by its key, such as
  // "L:category_for_you". It answers for any key, whether or not `translated` lists it.
  std::string localized(std::string_view key) override { return "L:" + std::string(key); }
  bool hasTranslation(std::string_view key) override { return translated.count(std::string(key)) > 0; }
  std::optional<std::optional<ShortEvent>> shortEventOverride() override { return forcedEvent; }
  void sendActivityReport(const std::string& kind, const std::string& content) override {
    reports.emplace_back(kind, content);
  }

  void setSummaries(std::map<std::string, SummaryStatus> table) {
    // The table is stored before it is sent, so a subscriber that calls summaries() on being told
    // reads the new one.
    summaryTable = std::move(table);
    summarySubject.send(summaryTable);
  }
  // Counts first pages and appends alike; a test that must tell them apart reads the flag in
  // `fetches`.
  std::size_t fetchCount(const std::string& key) const {
    std::size_t n = 0;
    for (const auto& f : fetches) n += f.first == key ? 1 : 0;
    return n;
  }
};

}  // namespace dotwell::catalog_test
