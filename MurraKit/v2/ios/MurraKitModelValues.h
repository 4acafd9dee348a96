#pragma once
// The exported small values of the entity model: the two kinds of entity id, the observed state
// with its sync status, the author and date filters and the search query. Each holds the
// library's own value and forwards equality, hash and text form to it, so an exported value and
// the library's one always agree.
//
// The ids convert to and from the library's ids implicitly: they are the same value seen from
// the app's side, and the other exported classes take the library's ids.
//
// Values: immutable, safe to share between threads.
#include <MurraKitExport.h>
#include <v2/ios/MurraKitEnumeration.h>
#include <v2/models/AuthorFilter.h>
#include <v2/models/DateFilter.h>
#include <v2/models/LocalId.h>
#include <v2/models/RemoteId.h>
#include <v2/models/SearchQuery.h>
#include <v2/models/State.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

/// What both kinds of id answer.
class MURRAKIT_EXPORT MurraKitMurraEntityId {
 public:
  virtual ~MurraKitMurraEntityId();
  virtual std::string value_() const = 0;

 protected:
  MurraKitMurraEntityId() = default;
  MurraKitMurraEntityId(const MurraKitMurraEntityId&) = default;
  MurraKitMurraEntityId& operator=(const MurraKitMurraEntityId&) = default;
};

class MurraLocalIdCompanion;

class MURRAKIT_EXPORT MurraLocalId final : public MurraKitMurraEntityId {
 public:
  explicit MurraLocalId(std::string value);
  MurraLocalId(murra::v2::models::LocalId id);  // NOLINT: implicit, the same value

  std::string value_() const override;
  MurraLocalId doCopyValue(std::string value) const;

  bool isEqual(const MurraLocalId& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraLocalId& other) const { return isEqual(other); }

  static MurraLocalIdCompanion& companion();

  const murra::v2::models::LocalId& localId() const { return id_; }
  operator const murra::v2::models::LocalId&() const { return id_; }  // NOLINT: implicit, the same value

 private:
  murra::v2::models::LocalId id_;
};

class MURRAKIT_EXPORT MurraLocalIdCompanion {
 public:
  static MurraLocalIdCompanion& shared();
  static MurraLocalIdCompanion& companion() { return shared(); }
  /// The placeholder id "invalid_local_id".
  MurraLocalId INVALID() const;
};

class MurraKitMurraRemoteIdCompanion;

class MURRAKIT_EXPORT MurraKitMurraRemoteId final : public MurraKitMurraEntityId {
 public:
  explicit MurraKitMurraRemoteId(std::string value);
  MurraKitMurraRemoteId(murra::v2::models::RemoteId id);  // NOLINT: implicit, the same value

  std::string value_() const override;
  MurraKitMurraRemoteId doCopyValue(std::string value) const;

  bool isEqual(const MurraKitMurraRemoteId& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMurraRemoteId& other) const { return isEqual(other); }

  static MurraKitMurraRemoteIdCompanion& companion();

  const murra::v2::models::RemoteId& remoteId() const { return id_; }
  operator const murra::v2::models::RemoteId&() const { return id_; }  // NOLINT: implicit, the same value

 private:
  murra::v2::models::RemoteId id_;
};

class MURRAKIT_EXPORT MurraKitMurraRemoteIdCompanion {
 public:
  static MurraKitMurraRemoteIdCompanion& shared();
  static MurraKitMurraRemoteIdCompanion& companion() { return shared(); }
  /// The placeholder id "invalid_remote_id".
  MurraKitMurraRemoteId INVALID() const;
};

// ---- observed state ------------------------------------------------------------------------

class MURRAKIT_EXPORT MurraKitStateStatus
    : public MurraKitEnumeration<MurraKitStateStatus, murra::v2::models::StateStatus> {
 public:
  static constexpr const char* kNames[] = {"SYNCED", "TO_SYNC", "SYNCING"};

  static MurraKitStateStatus synced();
  static MurraKitStateStatus toSync();
  static MurraKitStateStatus syncing();

  explicit MurraKitStateStatus(murra::v2::models::StateStatus status) : MurraKitEnumeration(status) {}
};

/// The state of an observed value: the data and its sync status. `T` is an exported value with
/// `isEqual`, `hash` and `description`, or a list of them.
template <typename T>
class MurraKitState {
 public:
  MurraKitState(T data, MurraKitStateStatus status) : data_(std::move(data)), status_(status) {}

  MurraKitState doCopyData(T data, MurraKitStateStatus status) const { return MurraKitState(std::move(data), status); }
  const T& data() const { return data_; }
  MurraKitStateStatus status() const { return status_; }

  bool isEqual(const MurraKitState& other) const { return data_ == other.data_ && status_ == other.status_; }
  bool operator==(const MurraKitState& other) const { return isEqual(other); }
  std::string description() const {
    return "State(data=" + describe(data_) + ", status=" + status_.description() + ")";
  }

 private:
  template <typename V>
  static std::string describe(const V& value) {
    return value.description();
  }
  template <typename V>
  static std::string describe(const std::vector<V>& values) {
    std::string text = "[";
    for (std::size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + describe(values[i]);
    return text + "]";
  }

  T data_;
  MurraKitStateStatus status_;
};

// ---- filters and search ----------------------------------------------------------------------

class MURRAKIT_EXPORT MurraAuthorFilter {
 public:
  virtual ~MurraAuthorFilter();

  bool isEqual(const MurraAuthorFilter& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraAuthorFilter& other) const { return isEqual(other); }

  const murra::v2::models::AuthorFilter& filter() const { return filter_; }
  /// The exported kind of a library filter.
  static std::shared_ptr<const MurraAuthorFilter> from(murra::v2::models::AuthorFilter filter);

 protected:
  explicit MurraAuthorFilter(murra::v2::models::AuthorFilter filter);

 private:
  murra::v2::models::AuthorFilter filter_;
};

class MURRAKIT_EXPORT MurraAuthorFilterMe final : public MurraAuthorFilter {
 public:
  static const MurraAuthorFilterMe& shared();
  static const MurraAuthorFilterMe& me() { return shared(); }

 private:
  friend class MurraAuthorFilter;
  MurraAuthorFilterMe();
};

class MURRAKIT_EXPORT MurraAuthorFilterNotMe final : public MurraAuthorFilter {
 public:
  static const MurraAuthorFilterNotMe& shared();
  static const MurraAuthorFilterNotMe& notMe() { return shared(); }

 private:
  friend class MurraAuthorFilter;
  MurraAuthorFilterNotMe();
};

class MURRAKIT_EXPORT MurraAuthorFilterProfile final : public MurraAuthorFilter {
 public:
  explicit MurraAuthorFilterProfile(MurraLocalId profileId);
  MurraAuthorFilterProfile doCopyProfileId(MurraLocalId profileId) const;
  MurraLocalId profileId() const;
};

class MURRAKIT_EXPORT MurraDateFilter {
 public:
  virtual ~MurraDateFilter();

  bool isEqual(const MurraDateFilter& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraDateFilter& other) const { return isEqual(other); }

  const murra::v2::models::DateFilter& filter() const { return filter_; }
  static std::shared_ptr<const MurraDateFilter> from(murra::v2::models::DateFilter filter);

 protected:
  explicit MurraDateFilter(murra::v2::models::DateFilter filter);

 private:
  murra::v2::models::DateFilter filter_;
};

class MURRAKIT_EXPORT MurraDateFilterAllTime final : public MurraDateFilter {
 public:
  static const MurraDateFilterAllTime& shared();
  static const MurraDateFilterAllTime& allTime() { return shared(); }

 private:
  friend class MurraDateFilter;
  MurraDateFilterAllTime();
};

class MURRAKIT_EXPORT MurraDateFilterLastDays final : public MurraDateFilter {
 public:
  /// std::invalid_argument "nbDays must be > 0. Found <nbDays>." for a count below 1.
  explicit MurraDateFilterLastDays(std::int32_t nbDays);
  MurraDateFilterLastDays doCopyNbDays(std::int32_t nbDays) const;
  std::int32_t nbDays() const;
};

class MURRAKIT_EXPORT MurraDateFilterLastDaysFrom final : public MurraDateFilter {
 public:
  /// std::invalid_argument for a count below 1 or a reference moment the library refuses.
  MurraDateFilterLastDaysFrom(std::int32_t nbDays, std::int64_t fromUnixTimestampSeconds);
  MurraDateFilterLastDaysFrom doCopyNbDays(std::int32_t nbDays, std::int64_t fromUnixTimestampSeconds) const;
  std::int32_t nbDays() const;
  std::int64_t fromUnixTimestampSeconds() const;
};

class MURRAKIT_EXPORT MurraKitMurraSearchQuery {
 public:
  explicit MurraKitMurraSearchQuery(std::string input);
  MurraKitMurraSearchQuery(std::string input, std::optional<std::string> dataTypeFilter);
  explicit MurraKitMurraSearchQuery(murra::v2::models::SearchQuery query);

  MurraKitMurraSearchQuery doCopyInput(std::string input, std::optional<std::string> dataTypeFilter) const;
  std::string input() const;
  std::optional<std::string> dataTypeFilter() const;

  bool isEqual(const MurraKitMurraSearchQuery& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraKitMurraSearchQuery& other) const { return isEqual(other); }

  const murra::v2::models::SearchQuery& query() const { return query_; }

 private:
  murra::v2::models::SearchQuery query_;
};
