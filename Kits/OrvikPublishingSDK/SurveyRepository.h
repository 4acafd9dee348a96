#pragma once
// The survey answers kept on the device: one user-defaults entry "OrvikSurveyAnswers", a
// dictionary from survey id to the list of answer ids. Server-driven screens, embedded elements
// and the promotional-placement rules read it; observers hear of every save that changed a
// survey's answers.
//
// Reading is all-or-nothing: an absent entry, a value that is not a dictionary, or any value that
// is not a list of texts reads as an empty map. A save compares and writes under the storage
// lock, keeps every well-formed stored entry and drops (with a log line) only malformed ones.
//
// Any thread. Observers are held weakly and called synchronously on the saving thread, after the
// lock is released, each once per save.
#include <Primitives/Lock.h>
#include <Primitives/WeakMultimap.h>
#include <Primitives/WeakTable.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class UserDefaults;
}

namespace orvik {

/// Survey id to its answer ids, in saved order.
using SurveyAnswerMap = std::map<std::string, std::vector<std::string>>;

/// One survey's stored answers.
class OrvikSurvey {
 public:
  OrvikSurvey(std::string surveyId, std::vector<std::string> userAnswers)
      : surveyId_(std::move(surveyId)), userAnswers_(std::move(userAnswers)) {}
  const std::string& surveyId() const { return surveyId_; }
  const std::vector<std::string>& userAnswers() const { return userAnswers_; }
  bool operator==(const OrvikSurvey&) const = default;

 private:
  std::string surveyId_;
  std::vector<std::string> userAnswers_;
};

class OrvikSurveyAnswerObserver {
 public:
  virtual ~OrvikSurveyAnswerObserver() = default;
  virtual void onSurveyAnswerUpdated(const OrvikSurvey& survey) = 0;
};

/// The stored answers of one survey, for readers that need nothing else.
class SurveyAnswersProviding {
 public:
  virtual ~SurveyAnswersProviding() = default;
  /// In stored order; empty when the survey has none.
  virtual std::vector<std::string> answers(std::string_view surveyId) const = 0;
};

class OrvikSurveyRepository {
 public:
  virtual ~OrvikSurveyRepository() = default;
  virtual std::vector<OrvikSurvey> answeredSurveys() const = 0;
  virtual std::vector<std::string> savedAnswersForSurveyWithId(std::string_view surveyId) const = 0;
  virtual void saveAnswers(std::vector<std::string> answers, std::string surveyId) = 0;
  virtual void addSurveyAnswerObserver(const std::shared_ptr<OrvikSurveyAnswerObserver>& observer) = 0;
  virtual void addSurveyAnswerObserver(const std::shared_ptr<OrvikSurveyAnswerObserver>& observer,
                                       std::string surveyId) = 0;
  virtual void removeSurveyAnswerObserver(const std::shared_ptr<OrvikSurveyAnswerObserver>& observer) = 0;
};

class SurveyAnswerStorage {
 public:
  virtual ~SurveyAnswerStorage() = default;
  /// The whole map, read without the lock.
  virtual SurveyAnswerMap answers() const = 0;
  /// Under the lock: stores `answers` for `surveyId` unless they equal the stored ones; true
  /// when something was written.
  virtual bool write(const std::string& surveyId, const std::vector<std::string>& answers) = 0;
};

class SurveyAnswerStorageImpl final : public SurveyAnswerStorage {
 public:
  static constexpr std::string_view kKey = "OrvikSurveyAnswers";

  /// `userDefaults` must outlive the storage.
  explicit SurveyAnswerStorageImpl(platform::UserDefaults& userDefaults) : userDefaults_(userDefaults) {}

  SurveyAnswerMap answers() const override;
  bool write(const std::string& surveyId, const std::vector<std::string>& answers) override;

  /// The all-or-nothing read of the map in `userDefaults`.
  static SurveyAnswerMap read(const platform::UserDefaults& userDefaults);

 private:
  platform::UserDefaults& userDefaults_;
  Lock lock_;
};

class SurveyRepository final : public OrvikSurveyRepository,
                               public SurveyAnswersProviding,
                               public std::enable_shared_from_this<SurveyRepository> {
 public:
  explicit SurveyRepository(std::shared_ptr<SurveyAnswerStorage> storage) : storage_(std::move(storage)) {}

  std::vector<OrvikSurvey> answeredSurveys() const override;
  std::vector<std::string> savedAnswersForSurveyWithId(std::string_view surveyId) const override;
  void saveAnswers(std::vector<std::string> answers, std::string surveyId) override;
  void addSurveyAnswerObserver(const std::shared_ptr<OrvikSurveyAnswerObserver>& observer) override;
  void addSurveyAnswerObserver(const std::shared_ptr<OrvikSurveyAnswerObserver>& observer,
                               std::string surveyId) override;
  void removeSurveyAnswerObserver(const std::shared_ptr<OrvikSurveyAnswerObserver>& observer) override;

  std::vector<std::string> answers(std::string_view surveyId) const override {
    return savedAnswersForSurveyWithId(surveyId);
  }

 private:
  std::shared_ptr<SurveyAnswerStorage> storage_;
  WeakMultimap<OrvikSurveyAnswerObserver, std::string> singleSurveyObservers_;
  WeakTable<OrvikSurveyAnswerObserver> allSurveysObservers_;
};

}  // namespace orvik
