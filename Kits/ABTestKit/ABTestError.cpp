/*
 * Builds the kit's errors through named factories, so that each kind comes with its own message
 * and carries the offending text in full.
 */
#include <ABTestKit/ABTestError.h>
#include <ABTestKit/LogText.h>

namespace orvik {

ABTestError::ABTestError(Case kind, std::string text, const std::string& message)
    : std::runtime_error(message), kind_(kind), text_(std::move(text)) {}

ABTestError ABTestError::unexpectedJSONFormat(std::string jsonString) {
  // Built before the return statement, which moves the string away; the message quotes it through
  // logText.
  const auto message = "unexpected JSON format of the A/B-testing service's answer: " + logText(jsonString);
  return ABTestError(Case::unexpectedJSONFormat, std::move(jsonString), message);
}

ABTestError ABTestError::invalidVariation(std::string variation) {
  const auto message = "invalid variation " + logText(variation);
  return ABTestError(Case::invalidVariation, std::move(variation), message);
}

}  // namespace orvik
