#include <DynamicView/PageDataReading.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace orvik::pagedata {

namespace {
std::optional<double> numberOf(const nlohmann::json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
  if (v.is_string()) {
    const auto& s = v.get_ref<const std::string&>();
    std::size_t start = s.find_first_not_of(" \t\n");
    if (start == std::string::npos) return std::nullopt;
    double d = 0;
    const char* first = s.data() + start;
    if (*first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, s.data() + s.size(), d);
    if (ec != std::errc() || ptr == first) return std::nullopt;
    return d;
  }
  return std::nullopt;
}
}  // namespace

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return nullptr;
  return &*it;
}

bool has(const nlohmann::json& object, const char* key) { return object.is_object() && object.contains(key); }

std::optional<std::string> text(const nlohmann::json& object, const char* key) {
  const auto* v = member(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return v->get<std::string>();
}

std::optional<std::string_view> textView(const nlohmann::json& object, const char* key) {
  const auto* v = member(object, key);
  if (v == nullptr || !v->is_string()) return std::nullopt;
  return std::string_view(v->get_ref<const std::string&>());
}

std::optional<double> number(const nlohmann::json& object, const char* key) {
  const auto* v = member(object, key);
  if (v == nullptr) return std::nullopt;
  auto d = numberOf(*v);
  if (d && !std::isfinite(*d)) return std::nullopt;
  return d;
}

double numberOr(const nlohmann::json& object, const char* key, double fallback) {
  return number(object, key).value_or(fallback);
}

std::int32_t integer(const nlohmann::json& object, const char* key) {
  const double d = number(object, key).value_or(0);
  // Whole part, held within 32 bits.
  const double clamped = std::clamp(std::trunc(d), static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                                    static_cast<double>(std::numeric_limits<std::int32_t>::max()));
  return static_cast<std::int32_t>(clamped);
}

bool boolean(const nlohmann::json& object, const char* key) {
  const auto* v = member(object, key);
  if (v == nullptr) return false;
  if (v->is_boolean()) return v->get<bool>();
  if (v->is_number()) return v->get<double>() != 0;
  if (v->is_string()) {
    const auto& s = v->get_ref<const std::string&>();
    const auto start = s.find_first_not_of(" \t\n+-0");
    if (start == std::string::npos) return false;
    const char c = s[start];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
  }
  return false;
}

std::vector<std::string> texts(const nlohmann::json& object, const char* key) {
  std::vector<std::string> out;
  const auto* v = member(object, key);
  if (v == nullptr || !v->is_array()) return out;
  for (const auto& e : *v)
    if (e.is_string()) out.push_back(e.get<std::string>());
  return out;
}

std::vector<double> numbers(const nlohmann::json& object, const char* key) {
  std::vector<double> out;
  const auto* v = member(object, key);
  if (v == nullptr || !v->is_array()) return out;
  for (const auto& e : *v)
    if (auto d = numberOf(e); d && std::isfinite(*d)) out.push_back(*d);
  return out;
}

}  // namespace orvik::pagedata
