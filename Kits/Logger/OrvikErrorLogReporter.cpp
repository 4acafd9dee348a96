/*
 * Builds one line or error per report and hands it to each observer in the snapshot.
 */
#include <Logger/OrvikErrorLogReporter.h>

namespace orvik {

void OrvikErrorLogReporter::sendLog(std::string_view log, std::string_view tag) {
  std::string line;
  line.append("[").append(tag).append("] ").append(log);
  // The view points into a local string, so observers must copy what they keep.
  for (const auto& observer : observers_.allObjects()) observer->onLogReceived(line);
}

void OrvikErrorLogReporter::sendErrorWithDescription(std::string_view description) {
  const ReportedError error{"NSCocoaErrorDomain", -1001, std::string(description)};
  for (const auto& observer : observers_.allObjects()) observer->onErrorRaised(error);
}

}  // namespace orvik
