#pragma once
// The user's status for the whole renderer: registered and validated. Listeners (held weakly)
// are told synchronously when a flag changes, with the status number and the value number; note
// the inversion: true travels as 0 and false as 1. Main run loop; no locks.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orvik {

enum class UserStatusIdentifier : std::int64_t { registered = 1, validated = 2 };
enum class UserStatusContextualStateValue : std::int64_t { trueValue = 0, falseValue = 1 };

/// "registered" or "validated".
std::string_view contextKey(UserStatusIdentifier status);
/// "true" or "false".
std::string_view contextValue(UserStatusContextualStateValue value);

class StatusHandlerListener {
 public:
  virtual ~StatusHandlerListener() = default;
  virtual void updateStatus(UserStatusIdentifier status, UserStatusContextualStateValue value) = 0;
};

class StatusHandlerInterface {
 public:
  virtual ~StatusHandlerInterface() = default;
  virtual bool isRegistered() const = 0;
  virtual bool isValidated() const = 0;
  virtual void updateIsRegisteredStatusWithValue(bool value) = 0;
  virtual void updateIsValidatedStatusWithValue(bool value) = 0;
  virtual void addListener(const std::shared_ptr<StatusHandlerListener>& listener) = 0;
  virtual void removeListener(const StatusHandlerListener* listener) = 0;
};

class StatusHandler : public StatusHandlerInterface {
 public:
  bool isRegistered() const override { return registered_; }
  bool isValidated() const override { return validated_; }
  /// Set a flag without telling anybody.
  void setIsRegistered(bool value) { registered_ = value; }
  void setIsValidated(bool value) { validated_ = value; }

  /// Set and notify when the value changes.
  void updateIsRegisteredStatusWithValue(bool value) override;
  void updateIsValidatedStatusWithValue(bool value) override;
  /// Adding twice keeps one entry; a listener that goes away drops out by itself.
  void addListener(const std::shared_ptr<StatusHandlerListener>& listener) override;
  void removeListener(const StatusHandlerListener* listener) override;
  /// Live listeners now (tests).
  std::size_t listenerCount() const;

 private:
  void notify(UserStatusIdentifier status, bool value);

  std::vector<std::weak_ptr<StatusHandlerListener>> listeners_;
  bool registered_ = false;
  bool validated_ = false;
};

}  // namespace orvik
