#pragma once
// Library side of the exported queries: turns one of the database's queries into the exported
// MurraKitQuery, converting each row on the way. Included by the wrappers' sources only.
#include <database/Query.h>
#include <v2/ios/MurraKitQuery.h>

#include <memory>
#include <string>
#include <utility>

namespace murra::v2::ios {

/// Registers the app's listeners with the database through adapters, one per listener, so the
/// same listener can be removed again.
MurraKitQueryHandle makeQueryHandle(std::function<void(const std::shared_ptr<database::QueryListener>&)> add,
                                    std::function<void(const std::shared_ptr<database::QueryListener>&)> remove,
                                    std::string name);

template <typename Row, typename Convert>
auto exportQuery(database::Query<Row> query, Convert convert) {
  using Exported = std::invoke_result_t<Convert&, Row>;
  auto shared = std::make_shared<const murra::database::Query<Row>>(std::move(query));
  MurraKitQueryHandle handle = makeQueryHandle(
      [shared](const std::shared_ptr<database::QueryListener>& l) { shared->addListener(l); },
      [shared](const std::shared_ptr<database::QueryListener>& l) { shared->removeListener(l); }, shared->toString());
  return MurraKitQuery<Exported>(std::move(handle),
                                 [shared, convert](MurraKitQueryMode mode, const std::function<void(Exported)>& emit) {
                                   switch (mode) {
                                     case MurraKitQueryMode::list:
                                       for (Row& row : shared->executeAsList()) emit(convert(std::move(row)));
                                       break;
                                     case MurraKitQueryMode::one:
                                       emit(convert(shared->executeAsOne()));
                                       break;
                                     case MurraKitQueryMode::oneOrNull:
                                       if (std::optional<Row> row = shared->executeAsOneOrNull())
                                         emit(convert(std::move(*row)));
                                       break;
                                   }
                                 });
}

/// Rows that cross as they are (ids, counts, column tuples).
template <typename Row>
auto exportQuery(database::Query<Row> query) {
  return exportQuery(std::move(query), [](Row row) { return row; });
}

}  // namespace murra::v2::ios
