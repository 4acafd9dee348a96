#include <AccountKit/REST/APIHelper.h>

#include <fmt/format.h>

#include <algorithm>

namespace orvik::account {

namespace {

std::string joinList(const ParameterList& list) {
  std::string out;
  bool first = true;
  for (const auto& element : list) {
    auto text = APIHelper::convertAnyToString(element);
    if (!text) continue;
    if (!first) out += ',';
    out += *text;
    first = false;
  }
  return out;
}

}  // namespace

std::optional<std::string> APIHelper::convertAnyToString(const std::optional<ParameterScalar>& value) {
  if (!value) return std::nullopt;
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<V, bool>) {
          return v ? "true" : "false";
        } else if constexpr (std::is_same_v<V, std::int64_t> || std::is_same_v<V, double>) {
          return fmt::format("{}", v);
        } else if constexpr (std::is_same_v<V, Bytes>) {
          // Never the bytes themselves: a description must not carry a body.
          return fmt::format("{} bytes", v.data.size());
        } else if constexpr (std::is_same_v<V, FileURL>) {
          return v.path.string();
        } else {
          return v.toString();
        }
      },
      *value);
}

std::string APIHelper::mapValueToPathItem(const ParameterValue& value) {
  if (const auto* list = std::get_if<ParameterList>(&value)) return joinList(*list);
  return *convertAnyToString(std::get<ParameterScalar>(value));
}

std::optional<Parameters> APIHelper::rejectNil(const OptionalParameters& source) {
  Parameters out;
  for (const auto& [key, value] : source) {
    if (value) out.emplace(key, *value);
  }
  if (out.empty()) return std::nullopt;
  return out;
}

std::map<std::string, std::string> APIHelper::rejectNilHeaders(const OptionalParameters& source) {
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : source) {
    if (value) out.emplace(key, mapValueToPathItem(*value));
  }
  return out;
}

std::optional<Parameters> APIHelper::convertBoolToString(const std::optional<Parameters>& source) {
  if (!source) return std::nullopt;
  Parameters out = *source;
  for (auto& [key, value] : out) {
    if (auto* scalar = std::get_if<ParameterScalar>(&value)) {
      if (const bool* b = std::get_if<bool>(scalar)) *scalar = std::string(*b ? "true" : "false");
    }
  }
  return out;
}

std::optional<std::vector<platform::net::QueryItem>> APIHelper::mapValuesToQueryItems(
    const std::map<std::string, QueryParameter>& source) {
  std::vector<platform::net::QueryItem> items;
  for (const auto& [name, parameter] : source) {
    if (!parameter.wrappedValue) continue;
    const ParameterValue& value = *parameter.wrappedValue;
    if (const auto* list = std::get_if<ParameterList>(&value)) {
      if (parameter.isExplode) {
        for (const auto& element : *list) {
          if (auto text = convertAnyToString(element)) items.push_back({name, *text});
        }
      } else {
        items.push_back({name, joinList(*list)});
      }
    } else {
      items.push_back({name, *convertAnyToString(std::get<ParameterScalar>(value))});
    }
  }
  if (items.empty()) return std::nullopt;
  std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  return items;
}

std::optional<std::vector<platform::net::QueryItem>> APIHelper::mapValuesToQueryItems(
    const OptionalParameters& source) {
  std::map<std::string, QueryParameter> exploded;
  for (const auto& [name, value] : source) exploded.emplace(name, QueryParameter{value, true});
  return mapValuesToQueryItems(exploded);
}

}  // namespace orvik::account
