/*
 * Splits the building of a manifest into work done once and work done on each read. The
 * constructor derives the requirement lists and the capability list from its arguments, and
 * appManifest() later joins those stored values with whatever answers the closure returns at that
 * moment. No member is written after construction, so concurrent reads need no lock here.
 */
#include <DynamicConfigurationKit/AppManifestProvider.h>

#include <set>
#include <utility>

namespace orvik {

std::vector<std::string> InMemoryAppManifestProvider::requirements(const DynamicScreenPlacementRequest& placement) {
  std::vector<std::string> list;
  // Each test rules out only the opposite orientation, so a value that is neither landscape nor
  // portrait passes both and yields both requirements, portrait first.
  if (placement.orientation != DynamicScreenOrientation::landscape) list.emplace_back(Constants::portraitRequirement);
  if (placement.orientation != DynamicScreenOrientation::portrait) list.emplace_back(Constants::landscapeRequirement);
  for (const auto& survey : placement.surveys) list.push_back(Constants::surveyRequirementPrefix + survey.questionId);
  list.insert(list.end(), placement.requirements.begin(), placement.requirements.end());
  return list;
}

InMemoryAppManifestProvider::InMemoryAppManifestProvider(
    std::string installationID, std::string appVersion, std::string sdkVersion,
    const std::vector<DynamicScreenPlacementRequest>& placements, const std::vector<std::string>& hostCapabilities,
    ScreenBounds screenBounds, const std::vector<std::string>& embeddedUIElementIds, UserInterfaceIdiom interfaceIdiom,
    SurveyAnswersProvider surveyAnswersProvider)
    : installationID_(std::move(installationID)),
      appVersion_(std::move(appVersion)),
      sdkVersion_(std::move(sdkVersion)),
      interfaceIdiom_(interfaceIdiom),
      screenBounds_(screenBounds),
      surveyAnswersProvider_(std::move(surveyAnswersProvider)) {
  // A later placement with the same key replaces the earlier one's list.
  for (const auto& placement : placements) appRequirements_[placement.placementKey] = requirements(placement);

  std::vector<std::string> all = hostCapabilities;
  for (const auto& id : embeddedUIElementIds) all.push_back(ManifestTexts::embeddedElementPrefix + id);
  all.push_back(ManifestTexts::internalFormatPrefix + std::to_string(ManifestTexts::internalFormat));
  for (const char* builtIn : ManifestTexts::builtInCapabilities) all.emplace_back(builtIn);
  std::set<std::string> seen;
  // The set decides what is new while the vector keeps first-seen order: "a", "b", "a" becomes
  // "a", "b". insert() copies the string, so moving it afterwards leaves the set's entry intact.
  for (auto& capability : all) {
    if (seen.insert(capability).second) appCapabilities_.push_back(std::move(capability));
  }
}

AppManifest InMemoryAppManifestProvider::appManifest() const {
  SurveyAnswers answers;
  // Calling an empty std::function throws, so without a closure the manifest simply gets no
  // answers.
  if (surveyAnswersProvider_) {
    for (const auto& answer : surveyAnswersProvider_()) {
      std::vector<SurveyAnswerId> ids;
      ids.reserve(answer.answerIds.size());
      for (const auto& id : answer.answerIds) ids.emplace_back(id);
      answers.insert_or_assign(SurveyQuestionId(answer.questionId), std::move(ids));  // the later answer wins
    }
  }
  return AppManifest(installationID_, appVersion_, sdkVersion_, appRequirements_, appCapabilities_, screenBounds_,
                     std::move(answers), interfaceIdiom_);
}

}  // namespace orvik
