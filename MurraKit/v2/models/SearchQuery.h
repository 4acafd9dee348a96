#pragma once
// The parameters of a post search: the search text and, when present, the one post type the
// results are limited to. An empty input is accepted.
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace murra::v2::models {

struct SearchQuery {
  SearchQuery() = default;
  explicit SearchQuery(std::string input, std::optional<std::string> dataTypeFilter = std::nullopt)
      : input(std::move(input)), dataTypeFilter(std::move(dataTypeFilter)) {}

  std::string input;
  std::optional<std::string> dataTypeFilter;

  SearchQuery copy(std::string newInput, std::optional<std::string> newDataTypeFilter) const {
    return SearchQuery{std::move(newInput), std::move(newDataTypeFilter)};
  }
  friend bool operator==(const SearchQuery&, const SearchQuery&) = default;
};

/// "SearchQuery(input=cat, dataTypeFilter=null)".
std::string toString(const SearchQuery& query);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::SearchQuery> {
  std::size_t operator()(const murra::v2::models::SearchQuery& query) const noexcept;
};
