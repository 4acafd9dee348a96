#pragma once
// The English string table of the app package, installed as the overlay kit's lookup for the
// reward views' tests (goldens and flows read the real texts).
#include <Overlay/OverlayStrings.h>

#include <Platform/TestSupport/SourcePath.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace dotwell::test {

inline void installEnglishTexts() {
  auto table = std::make_shared<std::map<std::string, std::string, std::less<>>>();
  std::ifstream in(platform::test::sourceFolder(__FILE__) / "../../../Resources/strings/en.json");
  const auto strings = nlohmann::json::parse(in);
  for (const auto& [key, value] : strings.items())
    if (value.is_string()) table->emplace(key, value.get<std::string>());
  OverlayStrings::setLookup([table](std::string_view key) -> std::string {
    const auto it = table->find(key);
    return it == table->end() ? std::string(key) : it->second;
  });
}

}  // namespace dotwell::test
