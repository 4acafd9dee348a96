#include <OrvikPublishingSDK/SurveyRepository.h>

#include <OrvikPublishingSDK/PublishingLog.h>

#include <Platform/Storage/UserDefaults.h>

#include <algorithm>

namespace orvik {

namespace {

/// The answer list of a stored value, when it is a list of texts.
std::optional<std::vector<std::string>> answerList(const platform::DefaultsValue& value) {
  const auto* array = std::get_if<platform::DefaultsValue::Array>(&value.storage());
  if (!array) return std::nullopt;
  std::vector<std::string> answers;
  answers.reserve(array->size());
  for (const auto& element : *array) {
    const auto* text = std::get_if<std::string>(&element.storage());
    if (!text) return std::nullopt;
    answers.push_back(*text);
  }
  return answers;
}

/// Whether a stored value is a list of texts, read in place.
bool isAnswerList(const platform::DefaultsValue& value) {
  const auto* array = std::get_if<platform::DefaultsValue::Array>(&value.storage());
  return array && std::all_of(array->begin(), array->end(),
                              [](const platform::DefaultsValue& element) { return element.isString(); });
}

/// Whether a stored list of texts holds exactly `answers`, in order.
bool holds(const platform::DefaultsValue& value, const std::vector<std::string>& answers) {
  const auto& array = std::get<platform::DefaultsValue::Array>(value.storage());
  return std::equal(array.begin(), array.end(), answers.begin(), answers.end(),
                    [](const platform::DefaultsValue& element, const std::string& answer) {
                      return std::get<std::string>(element.storage()) == answer;
                    });
}

platform::DefaultsValue storedList(const std::vector<std::string>& answers) {
  platform::DefaultsValue::Array array;
  array.reserve(answers.size());
  for (const auto& answer : answers) array.emplace_back(answer);
  return platform::DefaultsValue(std::move(array));
}

}  // namespace

SurveyAnswerMap SurveyAnswerStorageImpl::read(const platform::UserDefaults& userDefaults) {
  const auto stored = userDefaults.object(kKey);
  const auto* dictionary = stored ? std::get_if<platform::DefaultsValue::Dictionary>(&stored->storage()) : nullptr;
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
    // One copy of the stored value, read in place and then moved into the value written: a save
    // runs at every answer a screen takes, and the dictionary holds every survey answered.
    auto stored = userDefaults_.object(kKey);
    const auto* dictionary = stored ? std::get_if<platform::DefaultsValue::Dictionary>(&stored->storage()) : nullptr;
    // Compared under the lock, against what readers see (the map reads as empty when any entry
    // is not a list of texts), so two equal saves racing never both write and notify.
    const bool readable = dictionary && std::all_of(dictionary->begin(), dictionary->end(),
                                                    [](const auto& entry) { return isAnswerList(entry.second); });
    bool unchanged = answers.empty();
    if (readable) {
      const auto current = dictionary->find(surveyId);
      unchanged = current == dictionary->end() ? answers.empty() : holds(current->second, answers);
    }
    if (unchanged) return false;

    platform::DefaultsValue::Dictionary next;
    if (dictionary) {
      next = std::move(*stored).dictionaryValue().value();
      // A readable dictionary holds nothing malformed to drop: it was just checked entry by entry.
      if (!readable) {
        std::erase_if(next, [&](const auto& entry) {
          if (isAnswerList(entry.second)) return false;
          if (entry.first != surveyId)
            publishingLog().warning("[SurveyRepository] dropped the malformed stored answers of survey \"{}\"",
                                    entry.first);
          return true;
        });
      }
    } else if (stored) {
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
