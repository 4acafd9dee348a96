#include <Community/PixelProjectUpdatePatchGenerator.h>

#include <Content/ProjectData.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <cmath>

namespace dotwell {
namespace {
constexpr double kCompletionTolerance = 0.00001;
}  // namespace

std::vector<std::string> PixelProjectUpdatePatchGenerator::generateUpdatePatches(const std::string& type,
                                                                                 const std::string& oldData,
                                                                                 const std::string& newData) {
  const ProjectDataContent before = decodeProjectData(oldData, type);
  const ProjectDataContent after = decodeProjectData(newData, type);
  std::vector<std::string> patches;
  for (std::size_t i = 0; i < after.drawings.size() && i < after.saves.size(); ++i) {
    const MurraSave& save = after.saves[i];
    if (i < before.saves.size() && std::abs(before.saves[i].completion - save.completion) < kCompletionTolerance) {
      continue;
    }
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    // The service knows the page by the drawing the project already holds there: a save written
    // before the project was filled (a picture first opened offline, whose data came from the
    // saved drawing) names the post where the drawing belongs, and every update of it would be
    // refused by the service, its progress lost.
    const bool held = i < before.drawings.size() && !before.drawings[i].id.empty();
    data["pixel_drawing_id"] = held ? before.drawings[i].id : after.drawings[i].id;
    data["progression_matrix"] = save.progression ? nlohmann::ordered_json(*save.progression)
                                                  : nlohmann::ordered_json::array();
    data["completion"] = save.completion;
    data["completion_status"] = save.status;
    try {
      patches.push_back(platform::json::write(nlohmann::ordered_json{{"data", std::move(data)}}));
    } catch (const platform::json::JsonError&) {
      // A patch that cannot be written is left out; the others still go.
    }
  }
  return patches;
}

}  // namespace dotwell
