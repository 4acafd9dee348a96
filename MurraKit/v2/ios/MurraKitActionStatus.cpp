/*
 * Wraps the library's action status in one exported class per kind. `from` picks the class by the
 * variant's alternative: the three kinds without data share one static instance each, and only a
 * failure allocates, because it carries an error. Comparison, hash and text work on the wrapped
 * status in the base class, so the subclasses add just construction and, for a failure, access to
 * the error.
 */
#include <v2/ios/MurraKitActionStatus.h>

#include <functional>
#include <utility>
#include <variant>

using murra::v2::action::ActionError;
using murra::v2::action::ActionStatus;
using murra::v2::action::ActionStatusExecuting;
using murra::v2::action::ActionStatusFailed;
using murra::v2::action::ActionStatusIdle;
using murra::v2::action::ActionStatusSucceeded;

MurraActionStatus::MurraActionStatus(ActionStatus status) : status_(std::move(status)) {}
MurraActionStatus::~MurraActionStatus() = default;
bool MurraActionStatus::isEqual(const MurraActionStatus& other) const { return status_ == other.status_; }
std::size_t MurraActionStatus::hash() const {
  // The singletons hash by kind; a failure by its error, as the library's Failed does.
  if (const auto* failed = std::get_if<ActionStatusFailed>(&status_)) return std::hash<ActionStatusFailed>{}(*failed);
  // The variant index is enough to tell the remaining kinds apart, as they hold no data to hash.
  return std::hash<std::size_t>{}(status_.index());
}
std::string MurraActionStatus::description() const { return toString(status_); }

std::shared_ptr<const MurraActionStatus> MurraActionStatus::from(const ActionStatus& status) {
  // The singletons are handed out as they are, without ownership.
  auto unowned = [](const MurraActionStatus& s) { return std::shared_ptr<const MurraActionStatus>(&s, [](auto*) {}); };
  if (std::holds_alternative<ActionStatusIdle>(status)) return unowned(MurraActionStatusIdle::shared());
  if (std::holds_alternative<ActionStatusExecuting>(status)) return unowned(MurraActionStatusExecuting::shared());
  if (std::holds_alternative<ActionStatusSucceeded>(status)) return unowned(MurraActionStatusSucceeded::shared());
  // Only Failed is left at this point; if the variant gained a further alternative, `std::get`
  // would throw `std::bad_variant_access` here.
  return std::make_shared<MurraActionStatusFailed>(std::get<ActionStatusFailed>(status).error);
}

MurraActionStatusIdle::MurraActionStatusIdle() : MurraActionStatus(ActionStatusIdle{}) {}
// Built on the first call, which C++ makes thread-safe, and kept until exit, so the non-owning
// pointers from `from` stay valid meanwhile.
const MurraActionStatusIdle& MurraActionStatusIdle::shared() {
  static const MurraActionStatusIdle instance;
  return instance;
}

MurraActionStatusExecuting::MurraActionStatusExecuting() : MurraActionStatus(ActionStatusExecuting{}) {}
const MurraActionStatusExecuting& MurraActionStatusExecuting::shared() {
  static const MurraActionStatusExecuting instance;
  return instance;
}

MurraActionStatusSucceeded::MurraActionStatusSucceeded() : MurraActionStatus(ActionStatusSucceeded{}) {}
const MurraActionStatusSucceeded& MurraActionStatusSucceeded::shared() {
  static const MurraActionStatusSucceeded instance;
  return instance;
}

MurraActionStatusFailed::MurraActionStatusFailed(ActionError error)
    : MurraActionStatus(ActionStatusFailed{std::move(error)}) {}
MurraActionStatusFailed MurraActionStatusFailed::doCopyError(ActionError error) const {
  return MurraActionStatusFailed(std::move(error));
}
// Cannot meet the wrong alternative: the constructor puts a Failed in the base.
ActionError MurraActionStatusFailed::error() const { return std::get<ActionStatusFailed>(status()).error; }
