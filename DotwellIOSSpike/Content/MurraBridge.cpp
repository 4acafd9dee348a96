#include <Content/MurraBridge.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <Content/SharedSlot.h>

namespace dotwell {
namespace {
content_detail::SharedSlot<MurraBridge>& murraBridgeSlot() {
  static content_detail::SharedSlot<MurraBridge> s;
  return s;
}
}  // namespace

std::shared_ptr<MurraBridge> MurraBridge::shared() { return murraBridgeSlot().get(); }
void MurraBridge::setShared(std::shared_ptr<MurraBridge> instance) { murraBridgeSlot().set(std::move(instance)); }

MurraDrawingData MurraDrawingData::generated(const DrawingRaw& drawing, std::string title,
                                             std::optional<std::string> prompt) {
  MurraDrawingData data;
  data.title = std::move(title);
  data.colors = drawing.colors;
  data.matrix = drawing.matrix;
  data.pixelDrawingId = drawing.id;
  data.promptUsed = std::move(prompt);
  data.originType = "ml";
  return data;
}

std::string MurraDrawingData::toJsonText() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  if (title) j["title"] = *title;
  j["colors"] = colors;
  j["matrix"] = matrix;
  j["pixel_drawing_id"] = pixelDrawingId;
  if (promptUsed) j["prompt_used"] = *promptUsed;
  if (description) j["description"] = *description;
  j["categories"] = categories;
  if (tags) j["tags"] = *tags;
  if (originType) j["origin_type"] = *originType;
  if (progression) j["progression"] = *progression;
  if (completion) j["completion"] = *completion;
  if (completionStatus) j["completion_status"] = *completionStatus;
  if (availability) j["availability"] = *availability;
  if (animationFileId) j["animation_file_id"] = *animationFileId;
  try {
    return platform::json::write(j);
  } catch (const platform::json::JsonError&) {
    return "{}";
  }
}

}  // namespace dotwell
