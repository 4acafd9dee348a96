// The facade's user report: both forms send one report event through the runtime's event sender
// and hand back the id inside it; each call is a new report.
#include "FacadeTestSupport.h"

#include <Platform/Core/Uuid.h>

#include <nlohmann/json.hpp>

#include <mutex>

namespace orvik {
namespace {

using namespace orvik::facadetest;

std::vector<std::string> reportIds(const std::vector<std::pair<std::string, std::string>>& events) {
  std::vector<std::string> ids;
  for (const auto& [type, value] : events)
    if (type == "event_kit#customer_support#user_report")
      ids.push_back(nlohmann::json::parse(value).at("id").get<std::string>());
  return ids;
}

TEST_F(FacadeInitializationTests, BothFormsOfTheUserReportSendTheReportWhoseIdTheyReturn) {
  initializeWithDoubles("authorized");
  const std::string awaited = loop_.await(Orvik::getUserReportId());
  ASSERT_TRUE(platform::Uuid::parse(awaited));
  EXPECT_EQ(platform::Uuid::parse(awaited)->uppercased(), awaited);

  std::mutex mutex;
  std::optional<std::string> completed;
  Orvik::getUserReportId([&](std::string id) {
    std::lock_guard lock(mutex);
    completed = std::move(id);
  });
  loop_.runUntil([&] {
    std::lock_guard lock(mutex);
    return completed.has_value();
  });
  EXPECT_NE(*completed, awaited) << "each call is a new report";
  EXPECT_EQ(reportIds(events_->events()), (std::vector<std::string>{awaited, *completed}));
}

}  // namespace
}  // namespace orvik
