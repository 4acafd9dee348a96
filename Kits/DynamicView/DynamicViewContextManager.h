#pragma once
// The screen's context (contextual state id → value, plus "registered" / "validated" from the
// user status) and its one listener, told when a contextual state is set. Status changes are
// written without telling the listener: display rules see them at the next state change. Texts
// are stored in Unicode canonical composed form, so rules compare bytes.
//
// Main run loop; no locks. The listener is held weakly; the status handler holds the manager
// weakly.
#include <DynamicView/ConditionalDisplayRule.h>
#include <DynamicView/StatusHandler.h>
#include <DynamicScreenCore/ContextualState.h>

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvik {

/// One step of a button that sets a contextual state.
class ContextualStateAction {
 public:
  ContextualStateAction(std::string identifier, std::string targetValue)
      : identifier_(std::move(identifier)), targetValue_(std::move(targetValue)) {}
  /// None unless "contextualStateIdentifier" and "targetValue" are texts.
  static std::optional<ContextualStateAction> initWithJson(const nlohmann::json& json);

  const std::string& identifier() const { return identifier_; }
  const std::string& targetValue() const { return targetValue_; }
  void setTargetValue(std::string value) { targetValue_ = std::move(value); }

 private:
  std::string identifier_;
  std::string targetValue_;
};

class DynamicViewContextListener {
 public:
  virtual ~DynamicViewContextListener() = default;
  virtual void dynamicViewContextDidChange(const DynamicViewContext& context) = 0;
};

class DynamicViewContextManager {
 public:
  virtual ~DynamicViewContextManager() = default;
  virtual const DynamicViewContext& currentContext() const = 0;
  virtual std::shared_ptr<DynamicViewContextListener> listener() const = 0;
  virtual void setListener(std::weak_ptr<DynamicViewContextListener> listener) = 0;
  virtual void updateValue(const std::string& value, const std::string& contextualState) = 0;
};

class DynamicViewContextManagerInteractor : public DynamicViewContextManager,
                                            public StatusHandlerListener,
                                            public std::enable_shared_from_this<DynamicViewContextManagerInteractor> {
 public:
  /// From a page document's "contextualStates" (malformed entries skipped one by one).
  static std::shared_ptr<DynamicViewContextManagerInteractor> makeWithJsonObject(
      const nlohmann::json& document, const std::shared_ptr<StatusHandlerInterface>& statusHandler,
      std::weak_ptr<DynamicViewContextListener> listener = {});
  /// From a page container's declared states (each state's initial value).
  static std::shared_ptr<DynamicViewContextManagerInteractor> makeWithContextualStates(
      const std::vector<ContextualState>& states, const std::shared_ptr<StatusHandlerInterface>& statusHandler,
      std::weak_ptr<DynamicViewContextListener> listener = {});

  const DynamicViewContext& currentContext() const override { return context_; }
  /// Replaces the whole context and tells nobody.
  void setCurrentContext(const DynamicViewContext& context);
  std::shared_ptr<DynamicViewContextListener> listener() const override { return listener_.lock(); }
  void setListener(std::weak_ptr<DynamicViewContextListener> listener) override { listener_ = std::move(listener); }
  /// Sets one value (undeclared keys too) and tells the listener, also when nothing changed.
  void updateValue(const std::string& value, const std::string& contextualState) override;
  /// The status handler's notice: writes one status key; tells nobody.
  void updateStatus(UserStatusIdentifier status, UserStatusContextualStateValue value) override;

 private:
  DynamicViewContextManagerInteractor() = default;
  static std::shared_ptr<DynamicViewContextManagerInteractor> finish(
      std::shared_ptr<DynamicViewContextManagerInteractor> manager, DynamicViewContext states,
      const std::shared_ptr<StatusHandlerInterface>& statusHandler, std::weak_ptr<DynamicViewContextListener> listener);

  DynamicViewContext context_;
  std::weak_ptr<DynamicViewContextListener> listener_;
};

}  // namespace orvik
