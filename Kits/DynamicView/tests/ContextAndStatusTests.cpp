/*
 * Checks how user status and contextual states reach the context that display rules are matched
 * against, and who is told on the way. Changes enter through the StatusHandler's update calls or
 * through the context manager's updateValue, and the recording listeners keep what they hear in
 * order. The manager is built on a shared StatusHandler and shows its two flags as the entries
 * "registered" and "validated" beside the states of the document. Neither side keeps its listeners
 * alive, so the tests hold them for as long as notices are expected.
 */
#include <DynamicView/DynamicViewContextManager.h>
#include <DynamicView/StatusHandler.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvik {
namespace {

using nlohmann::json;

// Keeps the calls in order, so one comparison covers their number, their order and their values.
struct RecordingStatusListener : StatusHandlerListener {
  std::vector<std::pair<UserStatusIdentifier, UserStatusContextualStateValue>> calls;
  void updateStatus(UserStatusIdentifier s, UserStatusContextualStateValue v) override { calls.emplace_back(s, v); }
};

// Stores a copy of each context, so earlier entries still show the state at their own notice after
// the manager has moved on.
struct RecordingContextListener : DynamicViewContextListener {
  std::vector<DynamicViewContext> contexts;
  void dynamicViewContextDidChange(const DynamicViewContext& c) override { contexts.push_back(c); }
};

using Call = std::pair<UserStatusIdentifier, UserStatusContextualStateValue>;
constexpr auto kRegistered = UserStatusIdentifier::registered;
constexpr auto kValidated = UserStatusIdentifier::validated;
constexpr auto kTrue = UserStatusContextualStateValue::trueValue;
constexpr auto kFalse = UserStatusContextualStateValue::falseValue;

// Four updates give three notices: the second registration changes nothing and is passed over. A
// flag of true arrives as trueValue and false as falseValue. The listener was added twice, so a
// second entry for it would show up as doubled calls.
TEST(StatusHandlerNotices, TellOnlyChangesWithInvertedValues) {
  StatusHandler handler;
  EXPECT_FALSE(handler.isRegistered());
  EXPECT_FALSE(handler.isValidated());
  auto listener = std::make_shared<RecordingStatusListener>();
  handler.addListener(listener);
  handler.addListener(listener);  // kept once
  handler.updateIsRegisteredStatusWithValue(true);
  handler.updateIsRegisteredStatusWithValue(true);
  handler.updateIsValidatedStatusWithValue(true);
  handler.updateIsRegisteredStatusWithValue(false);
  EXPECT_EQ(listener->calls, (std::vector<Call>{{kRegistered, kTrue}, {kValidated, kTrue}, {kRegistered, kFalse}}));
  handler.setIsRegistered(true);  // the plain setter tells nobody
  EXPECT_EQ(listener->calls.size(), 3u);
}

TEST(StatusHandlerNotices, ReleasedOrRemovedListenersAreNotCalled) {
  StatusHandler handler;
  auto kept = std::make_shared<RecordingStatusListener>();
  auto released = std::make_shared<RecordingStatusListener>();
  auto removed = std::make_shared<RecordingStatusListener>();
  handler.addListener(kept);
  handler.addListener(released);
  handler.addListener(removed);
  // Listeners are removed by address, while the test still owns the object and can look at its
  // empty list afterwards.
  handler.removeListener(removed.get());
  handler.removeListener(nullptr);  // not there: nothing
  std::weak_ptr<RecordingStatusListener> gone = released;
  released.reset();
  // Proves that the handler holds no owning reference: dropping the test's pointer is enough to
  // destroy the listener.
  EXPECT_TRUE(gone.expired());
  handler.updateIsValidatedStatusWithValue(true);
  EXPECT_EQ(kept->calls.size(), 1u);
  EXPECT_TRUE(removed->calls.empty());
  // Three were added; the removed and the released one no longer count.
  EXPECT_EQ(handler.listenerCount(), 1u);
}

TEST(ContextManagerBuilding, ReadsStatesSkippingMalformedEntries) {
  auto status = std::make_shared<StatusHandler>();
  auto listener = std::make_shared<RecordingContextListener>();
  // The second "a" replaces the first, so "z" stays and not "x". The entry without values, the one
  // with an empty list, the numeric identifier and the bare string are left out without spoiling
  // the others.
  const auto document = json::parse(R"({"contextualStates": [
      {"identifier": "a", "values": ["x", "y"]},
      {"identifier": "a", "values": ["z"]},
      {"identifier": "b"},
      {"identifier": "c", "values": []},
      {"identifier": 4, "values": ["q"]},
      "junk",
      {"identifier": "registered", "values": ["maybe"]}
  ]})");
  auto manager = DynamicViewContextManagerInteractor::makeWithJsonObject(document, status, listener);
  // "registered" is "false" despite the "maybe" in the document: the user status has the last word
  // on its own keys.
  const DynamicViewContext expected{{"a", "z"}, {"registered", "false"}, {"validated", "false"}};
  EXPECT_EQ(manager->currentContext(), expected);
  ASSERT_EQ(listener->contexts.size(), 1u);  // told once at creation
  EXPECT_EQ(listener->contexts.front(), expected);

  // A document without the states key, and with no listener passed, is valid and leaves just the
  // two status entries.
  auto bare = DynamicViewContextManagerInteractor::makeWithJsonObject(json::object(), status);
  EXPECT_EQ(bare->currentContext(), (DynamicViewContext{{"registered", "false"}, {"validated", "false"}}));
}

TEST(ContextManagerBuilding, DeclaredStatesGiveTheirInitialValue) {
  auto status = std::make_shared<StatusHandler>();
  // Set before the manager is made, to show that a status already present is picked up at
  // creation.
  status->setIsRegistered(true);
  std::vector<ContextualState> states{ContextualState(ContextualStateId("a"), {"true", "false"}),
                                      ContextualState(ContextualStateId("empty"), {})};
  // The first listed value is the initial one, so "a" starts as "true". The state with no values
  // has nothing to start with and gets no entry.
  auto manager = DynamicViewContextManagerInteractor::makeWithContextualStates(states, status);
  EXPECT_EQ(manager->currentContext(),
            (DynamicViewContext{{"a", "true"}, {"registered", "true"}, {"validated", "false"}}));
}

TEST(ContextManagerUpdates, StateChangesNotifyStatusChangesDoNot) {
  auto status = std::make_shared<StatusHandler>();
  auto listener = std::make_shared<RecordingContextListener>();
  auto manager = DynamicViewContextManagerInteractor::makeWithJsonObject(json::object(), status, listener);
  // Drops the notice given at creation, so that the counts below start from zero.
  listener->contexts.clear();

  status->updateIsRegisteredStatusWithValue(true);
  EXPECT_TRUE(listener->contexts.empty());
  // The context follows the status even though no notice was sent. Whoever needs the current
  // status has to read the context again.
  EXPECT_EQ(manager->currentContext().at("registered"), "true");

  // Three actions of a button: three notices in order; an undeclared key is added; an unchanged
  // value still notifies.
  manager->updateValue("1", "step");
  manager->updateValue("2", "step");
  manager->updateValue("2", "step");
  ASSERT_EQ(listener->contexts.size(), 3u);
  EXPECT_EQ(listener->contexts[0].at("step"), "1");
  EXPECT_EQ(listener->contexts[1].at("step"), "2");
  // The notice for "step" carries the whole context, including the registration that changed
  // silently before it.
  EXPECT_EQ(listener->contexts[0].at("registered"), "true");

  listener.reset();  // a released listener is simply not told
  manager->updateValue("3", "step");
  EXPECT_EQ(manager->currentContext().at("step"), "3");
}

// The text goes in as "e" followed by a combining accent, six bytes in all, and is stored with the
// single accented letter, five bytes. The rule is written in the longer form and still matches, so
// either spelling can be used in a document.
TEST(ContextManagerUpdates, StoresTextsComposed) {
  auto manager = DynamicViewContextManagerInteractor::makeWithJsonObject(json::object(),
                                                                         std::make_shared<StatusHandler>());
  manager->updateValue("cafe\xCC\x81", "drink");
  EXPECT_EQ(manager->currentContext().at("drink"), "caf\xC3\xA9");
  EXPECT_TRUE(ConditionalDisplayRule({{"drink", "cafe\xCC\x81"}}, true).matchWithContext(manager->currentContext()));
}

// A missing target value gives no action, and neither does a number: 1 is not turned into the text
// "1".
TEST(ContextualStateActionReading, NeedsBothTexts) {
  EXPECT_TRUE(
      ContextualStateAction::initWithJson(json::parse(R"({"contextualStateIdentifier": "a", "targetValue": "b"})")));
  EXPECT_FALSE(ContextualStateAction::initWithJson(json::parse(R"({"contextualStateIdentifier": "a"})")));
  EXPECT_FALSE(
      ContextualStateAction::initWithJson(json::parse(R"({"contextualStateIdentifier": "a", "targetValue": 1})")));
}

}  // namespace
}  // namespace orvik
