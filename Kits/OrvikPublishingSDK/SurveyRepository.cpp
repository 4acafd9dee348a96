#include <OrvikPublishingSDK/SurveyRepository.h>

#include <OrvikPublishingSDK/PublishingLog.h>

#include <Platform/Storage/UserDefaults.h>

#include <algorithm>

namespace orvik {

namespace {

/// The answer list of a stored value, when it is a list of texts.
std::optional<std::vector<std::string>> answerList(const platform::DefaultsValue& value) {
  const auto array = value.arrayValue();
  if (!array) return std::nullopt;
  std::vector<std::string> answers;
  answers.reserve(array->size());
  for (const auto& element : *array) {
    auto text = element.stringValue();
    if (!text) return std::nullopt;
    answers.push_back(std::move(*text));
  }
  return answers;
}

platform::DefaultsValue storedList(const std::vector<std::string>& answers) {
  platform::DefaultsValue::Array array;
  array.reserve(answers.size());
  for (const auto& answer : answers) array.emplace_back(answer);
  return platform::DefaultsValue(std::move(array));
}

}  // namespace

SurveyAnswerMap SurveyAnswerStorageImpl::read(const platform::UserDefaults& userDefaults) {
  const auto dictionary = userDefaults.dictionary(kKey);
  if (!dictionary) return {};
  SurveyAnswerMap map;
  for (const auto& [surveyId, value] : *dictionary) {
    auto answers = answerList(value);
    if (!answers) return {};
    map.emplace(surveyId, std::move(*answers));
  }
  return map;
}

SurveyAnswerMap SurveyAnswerStorageImpl::answers() const { return read(userDefaults_); }

bool SurveyAnswerStorageImpl::write(const std::string& surveyId, const std::vector<std::string>& answers) {
  return lock_.withLock([&] {
    // Compared under the lock, against what readers see, so two equal saves racing never both
    // write and notify.
    const auto current = read(userDefaults_);
    const auto stored = current.find(surveyId);
    const std::vector<std::string> none;
    if ((stored == current.end() ? none : stored->second) == answers) return false;

    platform::DefaultsValue::Dictionary next;
    if (const auto dictionary = userDefaults_.dictionary(kKey)) {
      for (const auto& [id, value] : *dictionary) {
        if (answerList(value)) {
          next.emplace(id, value);
        } else if (id != surveyId) {
          publishingLog().warning("[SurveyRepository] dropped the malformed stored answers of survey \"{}\"", id);
        }
      }
    } else if (userDefaults_.object(kKey)) {
      publishingLog().warning("[SurveyRepository] replaced stored survey answers that were not a dictionary");
    }
    next.insert_or_assign(surveyId, storedList(answers));
    userDefaults_.set(kKey, platform::DefaultsValue(std::move(next)));
    return true;
  });
}

std::vector<OrvikSurvey> SurveyRepository::answeredSurveys() const {
  std::vector<OrvikSurvey> surveys;
  for (auto& [surveyId, answers] : storage_->answers()) surveys.emplace_back(surveyId, std::move(answers));
  return surveys;
}

std::vector<std::string> SurveyRepository::savedAnswersForSurveyWithId(std::string_view surveyId) const {
  auto map = storage_->answers();
  const auto found = map.find(std::string(surveyId));
  return found == map.end() ? std::vector<std::string>{} : std::move(found->second);
}

void SurveyRepository::saveAnswers(std::vector<std::string> answers, std::string surveyId) {
  if (!storage_->write(surveyId, answers)) return;
  const OrvikSurvey survey(surveyId, std::move(answers));

  auto observers = allSurveysObservers_.allObjects();
  for (auto& observer : singleSurveyObservers_.keys()) {
    if (std::find(observers.begin(), observers.end(), observer) != observers.end()) continue;
    if (singleSurveyObservers_.values(observer).contains(surveyId)) observers.push_back(std::move(observer));
  }
  for (const auto& observer : observers) observer->onSurveyAnswerUpdated(survey);
}

void SurveyRepository::addSurveyAnswerObserver(const std::shared_ptr<OrvikSurveyAnswerObserver>& observer) {
  allSurveysObservers_.add(observer);
}

void SurveyRepository::addSurveyAnswerObserver(const std::shared_ptr<OrvikSurveyAnswerObserver>& observer,
                                               std::string surveyId) {
  singleSurveyObservers_.add(std::move(surveyId), observer);
}

void SurveyRepository::removeSurveyAnswerObserver(const std::shared_ptr<OrvikSurveyAnswerObserver>& observer) {
  singleSurveyObservers_.removeAll(observer);
  allSurveysObservers_.remove(observer);
}

}  // namespace orvik
