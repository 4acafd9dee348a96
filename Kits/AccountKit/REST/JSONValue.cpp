#include <AccountKit/REST/JSONValue.h>

#include <AccountKit/REST/ModelSupport.h>

#include <Platform/Core/Json.h>

#include <nlohmann/json.hpp>

#include <limits>

namespace orvik::account {

JSONValue JSONValue::object(std::initializer_list<std::pair<std::string, JSONValue>> members) {
  Dictionary out;
  for (const auto& [key, value] : members) out[key] = value;
  return JSONValue(std::move(out));
}

JSONValue JSONValue::fromEncoded(const nlohmann::json& encoded) {
  const std::string text = platform::json::write(encoded);
  return platform::json::parse(text).get<JSONValue>();
}

std::optional<std::string> JSONValue::stringValue() const {
  if (const auto* v = std::get_if<std::string>(&value_)) return *v;
  return std::nullopt;
}
std::optional<std::int64_t> JSONValue::intValue() const {
  if (const auto* v = std::get_if<std::int64_t>(&value_)) return *v;
  return std::nullopt;
}
std::optional<double> JSONValue::doubleValue() const {
  if (const auto* v = std::get_if<double>(&value_)) return *v;
  return std::nullopt;
}
std::optional<bool> JSONValue::boolValue() const {
  if (const auto* v = std::get_if<bool>(&value_)) return *v;
  return std::nullopt;
}
std::optional<JSONValue::Array> JSONValue::arrayValue() const {
  if (const auto* v = std::get_if<Array>(&value_)) return *v;
  return std::nullopt;
}
std::optional<JSONValue::Dictionary> JSONValue::dictionaryValue() const {
  if (const auto* v = std::get_if<Dictionary>(&value_)) return *v;
  return std::nullopt;
}

const JSONValue* JSONValue::operator[](std::string_view key) const {
  const auto* members = std::get_if<Dictionary>(&value_);
  if (!members) return nullptr;
  auto found = members->find(std::string(key));
  return found == members->end() ? nullptr : &found->second;
}

const JSONValue* JSONValue::operator[](std::int64_t index) const {
  const auto* elements = std::get_if<Array>(&value_);
  if (!elements || index < 0 || index >= static_cast<std::int64_t>(elements->size())) return nullptr;
  return &(*elements)[static_cast<std::size_t>(index)];
}

std::size_t JSONValue::hashValue() const {
  std::size_t seed = value_.index();
  std::visit(
      [&](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, Array>) {
          for (const auto& element : v) detail::hashCombine(seed, element.hashValue());
        } else if constexpr (std::is_same_v<V, Dictionary>) {
          // Summed, so member order cannot matter.
          std::size_t members = 0;
          for (const auto& [key, member] : v) {
            std::size_t one = std::hash<std::string>{}(key);
            detail::hashCombine(one, member.hashValue());
            members += one;
          }
          detail::hashCombine(seed, members);
        } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
          detail::hashCombine(seed, 0);
        } else if constexpr (std::is_same_v<V, double>) {
          detail::hashCombine(seed, std::hash<double>{}(v == 0 ? 0.0 : v));
        } else {
          detail::hashCombine(seed, std::hash<V>{}(v));
        }
      },
      value_);
  return seed;
}

void to_json(nlohmann::json& json, const JSONValue& value) {
  switch (value.kind()) {
    case JSONValue::Case::string:
      json = *value.stringValue();
      return;
    case JSONValue::Case::int_:
      json = *value.intValue();
      return;
    case JSONValue::Case::double_:
      json = *value.doubleValue();
      return;
    case JSONValue::Case::bool_:
      json = *value.boolValue();
      return;
    case JSONValue::Case::array: {
      json = nlohmann::json::array();
      const auto elements = value.arrayValue();
      for (const auto& element : *elements) json.push_back(element);
      return;
    }
    case JSONValue::Case::dictionary: {
      json = nlohmann::json::object();
      const auto members = value.dictionaryValue();
      for (const auto& [key, member] : *members) json[key] = member;
      return;
    }
    case JSONValue::Case::null:
      json = nullptr;
      return;
  }
}

void from_json(const nlohmann::json& json, JSONValue& value) {
  switch (json.type()) {
    case nlohmann::json::value_t::string:
      value = JSONValue(json.get<std::string>());
      return;
    case nlohmann::json::value_t::number_integer:
      value = JSONValue(json.get<std::int64_t>());
      return;
    case nlohmann::json::value_t::number_unsigned: {
      const auto u = json.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        value = JSONValue(static_cast<std::int64_t>(u));
      } else {
        value = JSONValue(static_cast<double>(u));
      }
      return;
    }
    case nlohmann::json::value_t::number_float:
      value = JSONValue(json.get<double>());
      return;
    case nlohmann::json::value_t::boolean:
      value = JSONValue(json.get<bool>());
      return;
    case nlohmann::json::value_t::array: {
      JSONValue::Array elements;
      for (const auto& element : json) elements.push_back(element.get<JSONValue>());
      value = JSONValue(std::move(elements));
      return;
    }
    case nlohmann::json::value_t::object: {
      JSONValue::Dictionary members;
      for (const auto& [key, member] : json.items()) members.emplace(key, member.get<JSONValue>());
      value = JSONValue(std::move(members));
      return;
    }
    case nlohmann::json::value_t::null:
      value = JSONValue(nullptr);
      return;
    default:
      throw platform::json::JsonError("Unknown JSON value");
  }
}

}  // namespace orvik::account
