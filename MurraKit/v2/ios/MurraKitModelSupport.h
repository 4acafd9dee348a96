/*
 * Two overload sets, toLib and toApp, convert a field between its exported and its library type.
 * The argument's type picks the conversion, so wrapper code can treat plain, wrapped and container
 * fields alike. The optional, vector and map templates apply the same call to what they hold,
 * which makes the order of declarations in this header matter.
 */
#pragma once
// Library side of the exported model: conversions between the exported values and the
// library's own, field by field. Included by the wrappers' sources only.
#include <v2/ios/MurraKitEntityCollections.h>
#include <v2/ios/MurraKitModelValues.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace murra::v2::ios {

// To the library.
inline const std::string& toLib(const std::string& v) { return v; }
// Plain types pass through unchanged; they need overloads so that the container templates can call
// toLib on them too.
inline std::int32_t toLib(std::int32_t v) { return v; }
inline std::int64_t toLib(std::int64_t v) { return v; }
// Pass strings as std::string: a literal would pick this overload, since the built-in
// pointer-to-bool conversion beats one through a class.
inline bool toLib(bool v) { return v; }
// Returns a reference obtained from the argument, as do the overloads like it, so the argument
// must outlive its use.
inline const models::LocalId& toLib(const MurraLocalId& v) { return v.localId(); }
inline const models::RemoteId& toLib(const MurraKitMurraRemoteId& v) { return v.remoteId(); }
inline const models::DateFilter& toLib(const MurraDateFilter& v) { return v.filter(); }
inline const models::SearchQuery& toLib(const MurraKitMurraSearchQuery& v) { return v.query(); }
// Null means no author filter and becomes nullopt. Otherwise the filter is copied, and the caller
// keeps its object. The spelled-out optional gives both branches one type.
inline std::optional<models::AuthorFilter> toLib(const MurraAuthorFilter* v) {
  return v ? std::optional<models::AuthorFilter>(v->filter()) : std::nullopt;
}
inline const models::MurraEntityCollection::Activity& toLib(const MurraKitMurraEntityCollectionActivity& v) {
  return v.group();
}
inline const models::MurraEntityCollection::Comment& toLib(const MurraKitMurraEntityCollectionComment& v) {
  return v.group();
}
inline const models::MurraEntityCollection::Post& toLib(const MurraKitMurraEntityCollectionPost& v) {
  return v.group();
}
inline const models::MurraEntityCollection::Profile& toLib(const MurraKitMurraEntityCollectionProfile& v) {
  return v.group();
}
inline const models::MurraEntityCollection::Project& toLib(const MurraKitMurraEntityCollectionProject& v) {
  return v.group();
}
// The templates find only overloads declared above them, as the argument types do not bring this
// namespace into the lookup. A map of vectors or a vector of optionals converts, an optional of a
// vector does not; put new single-value overloads above this point. The decay drops the reference,
// which an optional cannot hold.
template <typename T>
auto toLib(const std::optional<T>& v) -> std::optional<std::decay_t<decltype(toLib(*v))>> {
  if (!v) return std::nullopt;
  return toLib(*v);
}
template <typename T>
auto toLib(const std::vector<T>& v) {
  // front() only names the type here and is not evaluated, so an empty vector is fine and gives an
  // empty result.
  std::vector<std::decay_t<decltype(toLib(v.front()))>> out;
  for (const T& e : v) out.push_back(toLib(e));
  return out;
}
template <typename T>
auto toLib(const std::map<std::string, T>& v) {
  std::map<std::string, std::decay_t<decltype(toLib(v.begin()->second))>> out;
  // Source keys are unique and copied unchanged, so emplace drops no entry.
  for (const auto& [k, e] : v) out.emplace(k, toLib(e));
  return out;
}

// To the app.
inline const std::string& toApp(const std::string& v) { return v; }
inline std::int32_t toApp(std::int32_t v) { return v; }
inline std::int64_t toApp(std::int64_t v) { return v; }
inline bool toApp(bool v) { return v; }
inline MurraLocalId toApp(const models::LocalId& v) { return MurraLocalId(v); }
inline MurraKitMurraRemoteId toApp(const models::RemoteId& v) { return MurraKitMurraRemoteId(v); }
// A shared pointer to the base, because the concrete class depends on the kind held and a base
// value would slice it.
inline std::shared_ptr<const MurraDateFilter> toApp(const models::DateFilter& v) { return MurraDateFilter::from(v); }
inline MurraKitMurraSearchQuery toApp(const models::SearchQuery& v) { return MurraKitMurraSearchQuery(v); }
// Mirrors the pointer overload of toLib: empty becomes nullptr. As a non-template it wins over the
// optional template below, so the app gets one nullable pointer rather than an optional around a
// pointer.
inline std::shared_ptr<const MurraAuthorFilter> toApp(const std::optional<models::AuthorFilter>& v) {
  return v ? MurraAuthorFilter::from(*v) : nullptr;
}
inline std::shared_ptr<const MurraKitMurraEntityCollectionActivity> toApp(
    const models::MurraEntityCollection::Activity& v) {
  return MurraKitMurraEntityCollectionActivity::from(v);
}
inline std::shared_ptr<const MurraKitMurraEntityCollectionComment> toApp(
    const models::MurraEntityCollection::Comment& v) {
  return MurraKitMurraEntityCollectionComment::from(v);
}
inline std::shared_ptr<const MurraKitMurraEntityCollectionPost> toApp(const models::MurraEntityCollection::Post& v) {
  return MurraKitMurraEntityCollectionPost::from(v);
}
inline std::shared_ptr<const MurraKitMurraEntityCollectionProfile> toApp(
    const models::MurraEntityCollection::Profile& v) {
  return MurraKitMurraEntityCollectionProfile::from(v);
}
inline std::shared_ptr<const MurraKitMurraEntityCollectionProject> toApp(
    const models::MurraEntityCollection::Project& v) {
  return MurraKitMurraEntityCollectionProject::from(v);
}
template <typename T>
auto toApp(const std::optional<T>& v) -> std::optional<std::decay_t<decltype(toApp(*v))>> {
  if (!v) return std::nullopt;
  return toApp(*v);
}
template <typename T>
auto toApp(const std::vector<T>& v) {
  // The element type follows the overload: a vector of DateFilter becomes a vector of shared
  // pointers to MurraDateFilter.
  std::vector<std::decay_t<decltype(toApp(v.front()))>> out;
  for (const T& e : v) out.push_back(toApp(e));
  return out;
}
template <typename T>
auto toApp(const std::map<std::string, T>& v) {
  std::map<std::string, std::decay_t<decltype(toApp(v.begin()->second))>> out;
  for (const auto& [k, e] : v) out.emplace(k, toApp(e));
  return out;
}

}  // namespace murra::v2::ios
