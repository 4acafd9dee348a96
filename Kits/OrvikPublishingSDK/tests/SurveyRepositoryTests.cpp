// The survey answer store over real user defaults in a temporary folder: saves and their
// notices, the all-or-nothing read, and saves over a malformed stored map.
#include <OrvikPublishingSDK/SurveyRepository.h>

#include <Platform/Storage/UserDefaults.h>
#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace orvik {
namespace {

using platform::DefaultsValue;
using Answers = std::vector<std::string>;

// Keeps a copy of each notified survey in arrival order. The list has no lock, so it suits the
// tests that save from one thread; the concurrent test counts with an atomic instead.
class RecordingSurveyObserver final : public OrvikSurveyAnswerObserver {
 public:
  void onSurveyAnswerUpdated(const OrvikSurvey& survey) override { surveys.push_back(survey); }
  std::vector<OrvikSurvey> surveys;
};

DefaultsValue list(std::initializer_list<DefaultsValue> values) { return DefaultsValue(DefaultsValue::Array(values)); }

class SurveyRepositoryTests : public ::testing::Test {
 protected:
  platform::test::TempDir dir_;
  platform::UserDefaults defaults_{"surveys", dir_.path()};
  // Declared after the folder and the defaults, so the fixture lets go of the repository before
  // either of them is destroyed.
  std::shared_ptr<SurveyRepository> repository_ = std::make_shared<SurveyRepository>(
      std::make_shared<SurveyAnswerStorageImpl>(defaults_));
};

TEST_F(SurveyRepositoryTests, SavesNotifyOnlyOnChange) {
  auto all = std::make_shared<RecordingSurveyObserver>();
  auto both = std::make_shared<RecordingSurveyObserver>();
  auto onlyS2 = std::make_shared<RecordingSurveyObserver>();
  repository_->addSurveyAnswerObserver(all);
  repository_->addSurveyAnswerObserver(both);
  // A second registration of an observer that already hears about all surveys. A save to "s1"
  // matches both, which is what the once-per-save check below relies on.
  repository_->addSurveyAnswerObserver(both, "s1");
  repository_->addSurveyAnswerObserver(onlyS2, "s2");

  struct Step {
    Answers answers;
    std::string survey;
    bool notifies;
  };
  // The steps build on each other, because each save is compared with what the earlier ones left.
  // The running notice count goes 0, 1, 1, 2, 3, 4.
  const std::vector<Step> steps = {
      {{}, "s1", false},                                    // missing equals empty
      {{"a", "b"}, "s1", true}, {{"a", "b"}, "s1", false},  // unchanged
      {{"b", "a"}, "s1", true},                             // order matters
      {{}, "s1", true},                                     // an empty list replaces answers
      {{"x"}, "s3", true},
  };
  int expected = 0;
  for (const auto& step : steps) {
    repository_->saveAnswers(step.answers, step.survey);
    expected += step.notifies ? 1 : 0;
    // An assertion that stops the test, since back() below must not run on an empty list.
    ASSERT_EQ(all->surveys.size(), static_cast<std::size_t>(expected)) << step.survey;
    if (step.notifies) {
      EXPECT_EQ(all->surveys.back(), OrvikSurvey(step.survey, step.answers));
    }
  }
  EXPECT_EQ(both->surveys, all->surveys) << "registered both ways, told once per save";
  EXPECT_TRUE(onlyS2->surveys.empty());

  EXPECT_EQ(repository_->savedAnswersForSurveyWithId("s1"), Answers{});
  EXPECT_EQ(repository_->savedAnswersForSurveyWithId("s3"), Answers{"x"});
  EXPECT_EQ(repository_->savedAnswersForSurveyWithId("never"), Answers{});
  // The entries are "s1", now holding an empty list, and "s3". Reading "never" above added none.
  EXPECT_EQ(repository_->answeredSurveys().size(), 2u) << "an empty list is an entry";

  // Removal without a survey id also ends the "s1" registration. The next save brings `all` to
  // five notices while `both` stays at four.
  repository_->removeSurveyAnswerObserver(both);
  // The same observer now listens for "s1" as well as "s2", and hears only of saves made from here
  // on.
  repository_->addSurveyAnswerObserver(onlyS2, "s1");
  repository_->saveAnswers({"z"}, "s1");
  EXPECT_EQ(both->surveys.size(), all->surveys.size() - 1);
  EXPECT_EQ(onlyS2->surveys, std::vector<OrvikSurvey>{OrvikSurvey("s1", {"z"})});
}

TEST_F(SurveyRepositoryTests, ReleasedObserversAreSkipped) {
  auto kept = std::make_shared<RecordingSurveyObserver>();
  auto released = std::make_shared<RecordingSurveyObserver>();
  repository_->addSurveyAnswerObserver(kept);
  repository_->addSurveyAnswerObserver(released, "s1");
  // Drops the test's only reference while the registration is still in place, so the save that
  // follows has to cope with an observer that is gone.
  released.reset();
  repository_->saveAnswers({"a"}, "s1");
  EXPECT_EQ(kept->surveys.size(), 1u);
}

TEST_F(SurveyRepositoryTests, MalformedStoredMapsReadEmptyAndSavesKeepTheWellFormedEntries) {
  struct Case {
    std::string name;
    // Each case fills this in; the loop dereferences it without a check.
    std::optional<DefaultsValue> stored;
    SurveyAnswerMap afterSave;
  };
  // Reading gives up on the whole map if one entry is bad, while saving filters entry by entry. In
  // the second case "good" with x and y survives, "bad" holding 3 is dropped, and "s1" is added.
  const std::vector<Case> cases = {
      {"not a dictionary", DefaultsValue("text"), {{"s1", {"a"}}}},
      {"one entry a number",
       DefaultsValue(DefaultsValue::Dictionary{{"good", list({"x", "y"})}, {"bad", DefaultsValue(3)}}),
       {{"good", {"x", "y"}}, {"s1", {"a"}}}},
      {"an array with a number",
       DefaultsValue(DefaultsValue::Dictionary{{"good", list({"x"})}, {"bad", list({"x", DefaultsValue(1)})}}),
       {{"good", {"x"}}, {"s1", {"a"}}}},
      {"the saved survey itself malformed",
       DefaultsValue(DefaultsValue::Dictionary{{"s1", DefaultsValue(true)}, {"good", list({})}}),
       {{"good", {}}, {"s1", {"a"}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Overwrites the whole map, so the "s1" saved by the previous case does not leak into this
    // one.
    defaults_.set(SurveyAnswerStorageImpl::kKey, *c.stored);
    EXPECT_TRUE(repository_->answeredSurveys().empty()) << "all or nothing";
    EXPECT_EQ(repository_->savedAnswersForSurveyWithId("good"), Answers{});

    auto observer = std::make_shared<RecordingSurveyObserver>();
    repository_->addSurveyAnswerObserver(observer);
    repository_->saveAnswers({"a"}, "s1");
    // A malformed "s1" counts as having no answers, so saving "a" over it is a change and is told.
    EXPECT_EQ(observer->surveys.size(), 1u);
    EXPECT_EQ(SurveyAnswerStorageImpl::read(defaults_), c.afterSave);
  }
}

TEST_F(SurveyRepositoryTests, ConcurrentSavesOfDifferentSurveysKeepEveryEntry) {
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    // All entries live in one stored map, so each save reads, alters and writes back the same
    // value. If two saves overlapped there, one entry would be lost and the count would fall below
    // eight.
    threads.emplace_back([this, i] { repository_->saveAnswers({"answer"}, "survey-" + std::to_string(i)); });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(repository_->answeredSurveys().size(), 8u);
}

TEST_F(SurveyRepositoryTests, ConcurrentEqualSavesNotifyOnce) {
  std::atomic<int> notices{0};
  // The count is atomic because a notice may come from whichever thread's save made the change. It
  // refers to a local declared before the observer, which therefore outlives it.
  struct Counting final : OrvikSurveyAnswerObserver {
    explicit Counting(std::atomic<int>& n) : count(n) {}
    void onSurveyAnswerUpdated(const OrvikSurvey&) override { ++count; }
    std::atomic<int>& count;
  };
  auto counting = std::make_shared<Counting>(notices);
  repository_->addSurveyAnswerObserver(counting);
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) threads.emplace_back([this] { repository_->saveAnswers({"same"}, "s1"); });
  for (auto& thread : threads) thread.join();
  // Only the save that finds "s1" missing changes anything; the other seven must find equal
  // answers. That holds only if comparing and storing happen as one step.
  EXPECT_EQ(notices.load(), 1);
}

}  // namespace
}  // namespace orvik
