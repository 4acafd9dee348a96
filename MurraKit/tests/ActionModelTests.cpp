// The action model: identity and value equality, the persistable and property-mutating markers,
// bodies without the id, and the executor's status values.
#include <v2/action/Action.h>
#include <v2/action/ActionStatus.h>
#include <v2/action/ActionTest.h>
#include <v2/action/PropertyMutatingAction.h>

#include <core/TextForm.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <unordered_set>

namespace murra::v2::action {
namespace {

// Stand-ins for the domain actions, which arrive with their families: a property-mutating one
// (like/unlike share a key), a persistable one without a property, and a plain fetch.
class FakeLike final : public ActionOf<FakeLike, PropertyMutatingAction> {
 public:
  // A new action passes no id, so the base makes a fresh one; two calls with the same post give
  // two different actions.
  FakeLike(models::LocalId postId, bool unlike = false) : postId_(std::move(postId)), unlike_(unlike) {}
  // Rebuilds an action under an id that already exists, as a reader of stored actions has to do.
  FakeLike(models::LocalId id, models::LocalId postId, bool unlike)
      : ActionOf(std::move(id)), postId_(std::move(postId)), unlike_(unlike) {}
  // One class plays both directions, and the flag chooses the type name.
  std::string getSerializedType() const override { return unlike_ ? "fake_unlike" : "fake_like"; }
  // The body leaves out the id, and also the flag, which the serialized type already tells.
  nlohmann::ordered_json toSerializedJson() const override {
    nlohmann::ordered_json body = nlohmann::ordered_json::object();
    body["post_id"] = postId_;
    return body;
  }
  std::string toString() const override {
    return core::TextForm("FakeLike").field("id", id()).field("postId", postId_).str();
  }
  std::string getEntityId() const override { return postId_.value; }
  // The key ignores the flag. Together with the entity id it names what is changed, so a like and
  // an unlike of one post meet on the same property.
  std::string getPropertyKey() const override { return "is_liked_property"; }
  // The values that take part in equality beside the id. The flag is among them, so a like and an
  // unlike under one id still differ. The tuple holds references into this object and must not
  // outlive it.
  auto fields() const { return std::tie(postId_, unlike_); }

 private:
  models::LocalId postId_;
  bool unlike_;
};

// Persistable, but without the property-mutating base, so that the two markers can be told apart.
class FakeArchive final : public ActionOf<FakeArchive, PersistableAction> {
 public:
  explicit FakeArchive(models::LocalId postId) : postId_(std::move(postId)) {}
  std::string getSerializedType() const override { return "fake_archive"; }
  // The doubled braces matter: a list holding one pair that starts with a string becomes a JSON
  // object, not an array.
  nlohmann::ordered_json toSerializedJson() const override { return {{"post_id", postId_.value}}; }
  std::string toString() const override { return "FakeArchive"; }
  auto fields() const { return std::tie(postId_); }

 private:
  models::LocalId postId_;
};

// Equality needs the same id, the same fields and the same class; each part is varied on its own
// below.
TEST(ActionModel, ActionsBuiltSeparatelyAreDifferentActions) {
  const FakeLike first(models::LocalId{"post"});
  const FakeLike second(models::LocalId{"post"});
  EXPECT_NE(first, second);
  EXPECT_NE(first.id(), second.id());
  // The text form of a UUID has 32 hex digits and 4 hyphens, 36 characters in all.
  EXPECT_EQ(first.id().value.size(), 36u);
  EXPECT_EQ(first, first);

  // A copy rebuilt around the same id and fields is the same action.
  const FakeLike reloaded(first.id(), models::LocalId{"post"}, false);
  EXPECT_EQ(first, reloaded);
  EXPECT_EQ(first.hash(), reloaded.hash());
  EXPECT_NE(first, FakeLike(first.id(), models::LocalId{"other"}, false));

  // The dynamic type takes part too.
  const ActionTest::Wait wait(first.id(), 0, true);
  EXPECT_FALSE(first.equals(wait));
}

// The set holds pointers but hashes and compares what they point to. The first two are separate
// objects with one id and equal fields, so they collapse into one entry; the third has a fresh id,
// which leaves 2.
TEST(ActionModel, PointerHelpersKeyByValue) {
  const auto like = std::make_shared<const FakeLike>(models::LocalId{"p"});
  const ActionPtr copy = std::make_shared<const FakeLike>(like->id(), models::LocalId{"p"}, false);
  std::unordered_set<ActionPtr, ActionPtrHash, ActionPtrEqual> set{
      like, copy, std::make_shared<const FakeLike>(models::LocalId{"p"})};
  EXPECT_EQ(set.size(), 2u);
}

TEST(ActionModel, Markers) {
  const FakeLike like(models::LocalId{"p"});
  const FakeLike unlike(models::LocalId{"p"}, true);
  const FakeArchive archive(models::LocalId{"p"});
  const ActionTest::Wait wait(10, true);

  EXPECT_TRUE(like.isPersistable());
  EXPECT_TRUE(archive.isPersistable());
  EXPECT_FALSE(wait.isPersistable());
  // Asking an action without a property gives null instead of an error, so callers have to check
  // before they use the result.
  EXPECT_EQ(archive.asPropertyMutating(), nullptr);
  EXPECT_EQ(wait.asPropertyMutating(), nullptr);

  // Opposing actions on the same entity change the same property.
  ASSERT_NE(like.asPropertyMutating(), nullptr);
  EXPECT_EQ(like.asPropertyMutating()->getEntityId(), unlike.asPropertyMutating()->getEntityId());
  EXPECT_EQ(like.asPropertyMutating()->getPropertyKey(), unlike.asPropertyMutating()->getPropertyKey());
}

TEST(ActionModel, WaitBodyAndTextHoldNoSurprises) {
  const ActionTest::Wait wait(models::LocalId{"w"}, 250, false);
  EXPECT_EQ(wait.getSerializedType(), "action_test_wait");
  const auto body = wait.toSerializedJson();
  // The whole text can be compared because ordered_json keeps members in the order they were
  // inserted.
  EXPECT_EQ(body.dump(), R"({"delay_millis":250,"success":false})");
  EXPECT_FALSE(body.contains("id"));
  EXPECT_EQ(wait.toString(), "Wait(id=LocalId(value=w), delayMillis=250, success=false)");
  // Each call must return the same object, because failed statuses compare their errors by
  // pointer.
  EXPECT_EQ(ActionTest::Wait::sharedError().get(), ActionTest::Wait::sharedError().get());
  EXPECT_STREQ(ActionTest::Wait::sharedError()->what(), "An error occurred.");
}

TEST(ActionStatus, ValuesTextAndIdentityOfErrors) {
  const ActionError error = std::make_shared<const MessageError>("boom");
  const ActionError sameText = std::make_shared<const MessageError>("boom");

  struct Case {
    ActionStatus status;
    std::string text;
  };
  const Case cases[] = {
      {ActionStatusIdle{}, "Idle"},
      {ActionStatusExecuting{}, "Executing"},
      {ActionStatusSucceeded{}, "Succeeded"},
      {ActionStatusFailed{error}, "Failed(error=boom)"},
  };
  // Every status is compared with every other in both directions, 16 pairs, and only the 4 on the
  // diagonal may be equal.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(toString(cases[i].status), cases[i].text);
    for (std::size_t j = 0; j < std::size(cases); ++j) {
      EXPECT_EQ(cases[i].status == cases[j].status, i == j) << cases[i].text << " vs " << cases[j].text;
    }
  }
  // Failed values compare their errors by identity, not by message.
  EXPECT_EQ(ActionStatus(ActionStatusFailed{error}), ActionStatus(ActionStatusFailed{error}));
  EXPECT_NE(ActionStatus(ActionStatusFailed{error}), ActionStatus(ActionStatusFailed{sameText}));
  // Two values built separately around one error must hash alike, since they compare equal.
  EXPECT_EQ(std::hash<ActionStatusFailed>{}(ActionStatusFailed{error}),
            std::hash<ActionStatusFailed>{}(ActionStatusFailed{error}));
  // The copy takes the new error object, so it equals a status built from that object directly.
  EXPECT_EQ(ActionStatusFailed{error}.copy(sameText), ActionStatusFailed{sameText});
  EXPECT_EQ(toString(ActionStatusFailed{ActionTest::Wait::sharedError()}), "Failed(error=An error occurred.)");
}

}  // namespace
}  // namespace murra::v2::action
