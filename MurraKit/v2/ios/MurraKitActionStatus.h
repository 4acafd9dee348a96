#pragma once
// The exported statuses of an action in the executor: Idle, Executing, Succeeded (one instance
// each) and Failed with the error that made the action fail. The app tells them apart by class.
// Each holds the library's status; equality, hash and text form are the library's (two Failed
// values are equal when they carry the same error object).
//
// Values: immutable, safe to share between threads.
#include <MurraKitExport.h>

#include <v2/action/ActionStatus.h>

#include <cstddef>
#include <exception>
#include <memory>
#include <string>

class MURRAKIT_EXPORT MurraActionStatus {
 public:
  virtual ~MurraActionStatus();

  bool isEqual(const MurraActionStatus& other) const;
  std::size_t hash() const;
  std::string description() const;
  bool operator==(const MurraActionStatus& other) const { return isEqual(other); }

  const murra::v2::action::ActionStatus& status() const { return status_; }
  /// The library's status as its exported class.
  static std::shared_ptr<const MurraActionStatus> from(const murra::v2::action::ActionStatus& status);

 protected:
  explicit MurraActionStatus(murra::v2::action::ActionStatus status);

 private:
  murra::v2::action::ActionStatus status_;
};

class MURRAKIT_EXPORT MurraActionStatusIdle final : public MurraActionStatus {
 public:
  static const MurraActionStatusIdle& shared();
  static const MurraActionStatusIdle& murraActionStatusIdle() { return shared(); }

 private:
  MurraActionStatusIdle();
};

class MURRAKIT_EXPORT MurraActionStatusExecuting final : public MurraActionStatus {
 public:
  static const MurraActionStatusExecuting& shared();
  static const MurraActionStatusExecuting& murraActionStatusExecuting() { return shared(); }

 private:
  MurraActionStatusExecuting();
};

class MURRAKIT_EXPORT MurraActionStatusSucceeded final : public MurraActionStatus {
 public:
  static const MurraActionStatusSucceeded& shared();
  static const MurraActionStatusSucceeded& murraActionStatusSucceeded() { return shared(); }

 private:
  MurraActionStatusSucceeded();
};

class MURRAKIT_EXPORT MurraActionStatusFailed final : public MurraActionStatus {
 public:
  explicit MurraActionStatusFailed(murra::v2::action::ActionError error);
  MurraActionStatusFailed doCopyError(murra::v2::action::ActionError error) const;
  /// The error that made the action fail (its message is `what()`).
  murra::v2::action::ActionError error() const;
};
