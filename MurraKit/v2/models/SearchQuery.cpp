#include <v2/models/SearchQuery.h>

#include <core/Hashing.h>

namespace murra::v2::models {

std::string toString(const SearchQuery& query) {
  return "SearchQuery(input=" + query.input + ", dataTypeFilter=" + query.dataTypeFilter.value_or("null") + ")";
}

}  // namespace murra::v2::models

std::size_t std::hash<murra::v2::models::SearchQuery>::operator()(
    const murra::v2::models::SearchQuery& query) const noexcept {
  return murra::core::hashFields(query.input, query.dataTypeFilter);
}
