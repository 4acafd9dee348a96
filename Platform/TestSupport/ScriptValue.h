#pragma once
// Waiting for a value that a web page computes. `view` is anything with the web view's
// `evaluateJavaScript(script, completion(optional<json> result, optional<text> error))`; the
// script runs again, turn by turn, until it gives something other than null (its way of saying
// "not yet"), and that value is returned. Throws std::runtime_error when it never comes within
// `realTimeout`. Test thread only.
#include <Platform/TestSupport/TestLoop.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <optional>
#include <string>

namespace platform::test {

template <typename ScriptView>
nlohmann::json awaitScriptValue(TestLoop& loop, ScriptView& view, const std::string& script,
                                std::chrono::milliseconds realTimeout = std::chrono::seconds(60)) {
  nlohmann::json value;
  loop.runUntil(
      [&] {
        bool answered = false;
        view.evaluateJavaScript(script, [&](std::optional<nlohmann::json> result, std::optional<std::string>) {
          if (result) value = std::move(*result);
          answered = true;
        });
        loop.runUntil([&] { return answered; }, false, realTimeout);
        return !value.is_null();
      },
      false, realTimeout);
  return value;
}

}  // namespace platform::test
