/*
 * Exported ids, filters and search queries, each a thin holder of one library value. Equality,
 * hash and description are passed on to that value, so they do not depend on how or where the
 * exported object was made. The doCopy methods leave the object alone and return a new one.
 * Filters come in several kinds: the static from methods look at the kind held and create the
 * matching subclass, whose getters then count on finding that kind.
 */
#include <v2/ios/MurraKitModelValues.h>

#include <functional>
#include <utility>

using murra::v2::models::AuthorFilter;
using murra::v2::models::DateFilter;
using murra::v2::models::LocalId;
using murra::v2::models::RemoteId;
using murra::v2::models::SearchQuery;
using murra::v2::models::StateStatus;

MurraKitMurraEntityId::~MurraKitMurraEntityId() = default;

// ---- LocalId ----

MurraLocalId::MurraLocalId(std::string value) : id_{std::move(value)} {}
// Wraps an id that the library already made; toApp and the companion's INVALID come through here.
MurraLocalId::MurraLocalId(LocalId id) : id_(std::move(id)) {}
std::string MurraLocalId::value_() const { return id_.value; }
MurraLocalId MurraLocalId::doCopyValue(std::string value) const { return MurraLocalId(id_.copy(std::move(value))); }
bool MurraLocalId::isEqual(const MurraLocalId& other) const { return id_ == other.id_; }
// Uses the std::hash specialisation for the library's id, the same value that isEqual compares, so
// both must go on using id_ if this class changes.
std::size_t MurraLocalId::hash() const { return std::hash<LocalId>{}(id_); }
// toString is not declared in this file: it is found through the namespace of its argument, which
// is why it works unqualified here and in the other description methods.
std::string MurraLocalId::description() const { return toString(id_); }
MurraLocalIdCompanion& MurraLocalId::companion() { return MurraLocalIdCompanion::shared(); }

MurraLocalIdCompanion& MurraLocalIdCompanion::shared() {
  // Created on the first call, and C++ makes that initialisation thread-safe. Callers share this
  // one object by reference.
  static MurraLocalIdCompanion companion;
  return companion;
}
// Builds a new exported object at each call, so test for it with isEqual and not by address.
MurraLocalId MurraLocalIdCompanion::INVALID() const { return MurraLocalId(LocalId::INVALID()); }

// ---- RemoteId ----

MurraKitMurraRemoteId::MurraKitMurraRemoteId(std::string value) : id_{std::move(value)} {}
MurraKitMurraRemoteId::MurraKitMurraRemoteId(RemoteId id) : id_(std::move(id)) {}
std::string MurraKitMurraRemoteId::value_() const { return id_.value; }
MurraKitMurraRemoteId MurraKitMurraRemoteId::doCopyValue(std::string value) const {
  return MurraKitMurraRemoteId(id_.copy(std::move(value)));
}
// Takes a remote id only: a local and a remote id with the same text are different types and
// cannot be compared by mistake.
bool MurraKitMurraRemoteId::isEqual(const MurraKitMurraRemoteId& other) const { return id_ == other.id_; }
std::size_t MurraKitMurraRemoteId::hash() const { return std::hash<RemoteId>{}(id_); }
std::string MurraKitMurraRemoteId::description() const { return toString(id_); }
MurraKitMurraRemoteIdCompanion& MurraKitMurraRemoteId::companion() { return MurraKitMurraRemoteIdCompanion::shared(); }

MurraKitMurraRemoteIdCompanion& MurraKitMurraRemoteIdCompanion::shared() {
  static MurraKitMurraRemoteIdCompanion companion;
  return companion;
}
MurraKitMurraRemoteId MurraKitMurraRemoteIdCompanion::INVALID() const {
  return MurraKitMurraRemoteId(RemoteId::INVALID());
}

// ---- state status ----

MurraKitStateStatus MurraKitStateStatus::synced() { return MurraKitStateStatus(StateStatus::SYNCED); }
MurraKitStateStatus MurraKitStateStatus::toSync() { return MurraKitStateStatus(StateStatus::TO_SYNC); }
MurraKitStateStatus MurraKitStateStatus::syncing() { return MurraKitStateStatus(StateStatus::SYNCING); }

// ---- author filters ----

MurraAuthorFilter::MurraAuthorFilter(AuthorFilter filter) : filter_(std::move(filter)) {}
MurraAuthorFilter::~MurraAuthorFilter() = default;
// Compares the filters held, not the C++ classes or addresses: the shared "me" object equals one
// made by from for the same kind.
bool MurraAuthorFilter::isEqual(const MurraAuthorFilter& other) const { return filter_ == other.filter_; }
std::size_t MurraAuthorFilter::hash() const { return std::hash<AuthorFilter>{}(filter_); }
std::string MurraAuthorFilter::description() const { return toString(filter_); }

// `as` gives a pointer that is null for another kind, so the tests run in turn and the last return
// takes Profile as the only kind left. A new kind needs its own test above that return. Me and
// NotMe yield new objects here instead of the shared ones, so the caller owns what it gets.
std::shared_ptr<const MurraAuthorFilter> MurraAuthorFilter::from(AuthorFilter filter) {
  if (filter.as<AuthorFilter::Me>()) return std::shared_ptr<const MurraAuthorFilter>(new MurraAuthorFilterMe());
  if (filter.as<AuthorFilter::NotMe>()) return std::shared_ptr<const MurraAuthorFilter>(new MurraAuthorFilterNotMe());
  // The library's profileId is wrapped as an exported id: a Profile filter for "p1" gives an
  // object whose profileId() reads "p1".
  return std::make_shared<MurraAuthorFilterProfile>(MurraLocalId(filter.as<AuthorFilter::Profile>()->profileId));
}

MurraAuthorFilterMe::MurraAuthorFilterMe() : MurraAuthorFilter(AuthorFilter::Me{}) {}
const MurraAuthorFilterMe& MurraAuthorFilterMe::shared() {
  // Carries no data, so one constant instance serves all callers of shared().
  static const MurraAuthorFilterMe me;
  return me;
}

MurraAuthorFilterNotMe::MurraAuthorFilterNotMe() : MurraAuthorFilter(AuthorFilter::NotMe{}) {}
const MurraAuthorFilterNotMe& MurraAuthorFilterNotMe::shared() {
  static const MurraAuthorFilterNotMe notMe;
  return notMe;
}

MurraAuthorFilterProfile::MurraAuthorFilterProfile(MurraLocalId profileId)
    : MurraAuthorFilter(AuthorFilter::Profile{profileId.localId()}) {}
// The profile is the filter's only field, so the copy is simply a new filter for the given id.
MurraAuthorFilterProfile MurraAuthorFilterProfile::doCopyProfileId(MurraLocalId profileId) const {
  return MurraAuthorFilterProfile(std::move(profileId));
}
MurraLocalId MurraAuthorFilterProfile::profileId() const {
  // The constructor stored a Profile, so `as` finds it. The id is returned as a new wrapper that
  // stays valid after the filter is gone.
  return MurraLocalId(filter().as<AuthorFilter::Profile>()->profileId);
}

// ---- date filters ----

MurraDateFilter::MurraDateFilter(DateFilter filter) : filter_(std::move(filter)) {}
MurraDateFilter::~MurraDateFilter() = default;
bool MurraDateFilter::isEqual(const MurraDateFilter& other) const { return filter_ == other.filter_; }
std::size_t MurraDateFilter::hash() const { return std::hash<DateFilter>{}(filter_); }
std::string MurraDateFilter::description() const { return toString(filter_); }

// Same scheme as for authors, but the kinds with data are rebuilt from their numbers, so they pass
// through the library's constructors again. LastDaysFrom is what remains after the first two
// tests, and a further kind must be tested before it. For example, LastDaysFrom(7, 1000) gives an
// exported filter with nbDays 7 and start 1000.
std::shared_ptr<const MurraDateFilter> MurraDateFilter::from(DateFilter filter) {
  if (filter.as<DateFilter::AllTime>()) return std::shared_ptr<const MurraDateFilter>(new MurraDateFilterAllTime());
  if (const auto* days = filter.as<DateFilter::LastDays>())
    return std::make_shared<MurraDateFilterLastDays>(days->nbDays());
  const auto* from = filter.as<DateFilter::LastDaysFrom>();
  return std::make_shared<MurraDateFilterLastDaysFrom>(from->nbDays(), from->fromUnixTimestampSeconds());
}

MurraDateFilterAllTime::MurraDateFilterAllTime() : MurraDateFilter(DateFilter::AllTime{}) {}
const MurraDateFilterAllTime& MurraDateFilterAllTime::shared() {
  static const MurraDateFilterAllTime allTime;
  return allTime;
}

// Hands the number straight to the library's type; this wrapper adds no limits of its own.
MurraDateFilterLastDays::MurraDateFilterLastDays(std::int32_t nbDays) : MurraDateFilter(DateFilter::LastDays(nbDays)) {}
// Goes through the public constructor, so a copy is built exactly like a filter made from scratch.
MurraDateFilterLastDays MurraDateFilterLastDays::doCopyNbDays(std::int32_t nbDays) const {
  return MurraDateFilterLastDays(nbDays);
}
std::int32_t MurraDateFilterLastDays::nbDays() const { return filter().as<DateFilter::LastDays>()->nbDays(); }

MurraDateFilterLastDaysFrom::MurraDateFilterLastDaysFrom(std::int32_t nbDays, std::int64_t fromUnixTimestampSeconds)
    : MurraDateFilter(DateFilter::LastDaysFrom(nbDays, fromUnixTimestampSeconds)) {}
MurraDateFilterLastDaysFrom MurraDateFilterLastDaysFrom::doCopyNbDays(std::int32_t nbDays,
                                                                      std::int64_t fromUnixTimestampSeconds) const {
  return MurraDateFilterLastDaysFrom(nbDays, fromUnixTimestampSeconds);
}
// Asks for LastDaysFrom, not LastDays: both kinds have a day count, and each getter must name the
// kind its own constructor stored.
std::int32_t MurraDateFilterLastDaysFrom::nbDays() const { return filter().as<DateFilter::LastDaysFrom>()->nbDays(); }
// Stays 64-bit, unlike the day count: Unix seconds above 2147483647 do not fit into a signed
// 32-bit integer.
std::int64_t MurraDateFilterLastDaysFrom::fromUnixTimestampSeconds() const {
  return filter().as<DateFilter::LastDaysFrom>()->fromUnixTimestampSeconds();
}

// ---- search query ----

MurraKitMurraSearchQuery::MurraKitMurraSearchQuery(std::string input) : query_(std::move(input)) {}
MurraKitMurraSearchQuery::MurraKitMurraSearchQuery(std::string input, std::optional<std::string> dataTypeFilter)
    : query_(std::move(input), std::move(dataTypeFilter)) {}
MurraKitMurraSearchQuery::MurraKitMurraSearchQuery(SearchQuery query) : query_(std::move(query)) {}
// Both fields are handed to the library's copy, so a caller changing only the input passes the
// current dataTypeFilter() along.
MurraKitMurraSearchQuery MurraKitMurraSearchQuery::doCopyInput(std::string input,
                                                               std::optional<std::string> dataTypeFilter) const {
  return MurraKitMurraSearchQuery(query_.copy(std::move(input), std::move(dataTypeFilter)));
}
// Returned by value, so the text can be kept after the query is gone.
std::string MurraKitMurraSearchQuery::input() const { return query_.input; }
std::optional<std::string> MurraKitMurraSearchQuery::dataTypeFilter() const { return query_.dataTypeFilter; }
bool MurraKitMurraSearchQuery::isEqual(const MurraKitMurraSearchQuery& other) const { return query_ == other.query_; }
std::size_t MurraKitMurraSearchQuery::hash() const { return std::hash<SearchQuery>{}(query_); }
std::string MurraKitMurraSearchQuery::description() const { return toString(query_); }
