// The executor, step by step: what is stored, what is pending, each action's status and the
// order in which jobs start, through successes, failures, re-execution, superseding and restarts.
#include "ExecutorTestSupport.h"
#include "LocalIdSupport.h"

#include <v2/action/ActionTest.h>
#include <v2/post/PostAction.h>
#include <v2/project/ProjectAction.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace murra::v2::action {
namespace {

using models::LocalId;
using C = models::MurraEntityCollection;

// One operation plus the whole state expected once the loop is idle. The lists are full snapshots,
// not changes, so a new step must repeat what earlier steps left behind. Executing covers waiting
// too: when upd2 is executed behind upd1, its status is already Executing while the started list
// still holds only upd1.
struct Step {
  std::string op;  // exec, ok, fail, restart, seed (store without executing), poison (an undecodable row)
  std::string name;
  std::string store;    // stored rows, oldest first
  std::string pending;  // the pending list
  std::string status;   // the status of `name`; unchecked when empty
  std::string started;  // every job started so far, in order
};

// The steps share one harness, so each depends on the state left by those before it. Separate
// scenarios share no store, jobs or executor.
struct Scenario {
  std::string title;
  std::vector<Step> steps;
};

// An operation must be spelled as the test compares it: an unknown one changes nothing and merely
// checks the state again. A name must be a key of namedActions(), except in a poison step, which
// needs no action object.
const std::vector<Scenario>& scenarios() {
  // Superseding traced in the like/unlike scenario: with likeA,bookA,likeB stored, executing
  // unlikeA removes likeA, which has the same post and the same property. bookA stays because it
  // is another property, likeB because it is another post, which leaves bookA,likeB,unlikeA. The
  // pending list keeps all four, and the unlikeA job starts only after likeB has finished, since
  // stored actions run one at a time.
  static const std::vector<Scenario> all = {
      {"a persistable action is stored until it succeeds",
       {
           {"exec", "likeA", "likeA", "likeA", "Executing", "likeA"},
           {"ok", "likeA", "", "", "Succeeded", "likeA"},
       }},
      {"a failed persistable action stays stored and pending; run again, it is pending twice",
       {
           {"exec", "archA", "archA", "archA", "Executing", "archA"},
           {"fail", "archA", "archA", "archA", "Failed(error=boom)", "archA"},
           {"exec", "archA", "archA", "archA,archA", "Executing", "archA,archA"},
           {"ok", "archA", "", "archA", "Succeeded", "archA,archA"},
       }},
      {"a fetch is never stored, runs once while running, and leaves the list when it fails",
       {
           {"exec", "fetch", "", "fetch", "Executing", "fetch"},
           {"exec", "fetch", "", "fetch", "Executing", "fetch"},
           {"fail", "fetch", "", "", "Failed(error=boom)", "fetch"},
           {"exec", "fetch", "", "fetch", "Executing", "fetch,fetch"},
           {"ok", "fetch", "", "", "Succeeded", "fetch,fetch"},
       }},
      {"a newer like/unlike supersedes the stored older one of the same post, not its bookmark",
       {
           {"exec", "likeA", "likeA", "likeA", "Executing", "likeA"},
           {"fail", "likeA", "likeA", "likeA", "Failed(error=boom)", "likeA"},
           {"exec", "bookA", "likeA,bookA", "likeA,bookA", "Executing", "likeA,bookA"},
           {"fail", "bookA", "likeA,bookA", "likeA,bookA", "Failed(error=boom)", "likeA,bookA"},
           {"exec", "likeB", "likeA,bookA,likeB", "likeA,bookA,likeB", "Executing", "likeA,bookA,likeB"},
           {"exec", "unlikeA", "bookA,likeB,unlikeA", "likeA,bookA,likeB,unlikeA", "Executing", "likeA,bookA,likeB"},
           // The superseded like is no longer stored, but its status and pending entry stay.
           {"ok", "likeB", "bookA,unlikeA", "likeA,bookA,unlikeA", "Succeeded", "likeA,bookA,likeB,unlikeA"},
           {"ok", "unlikeA", "bookA", "likeA,bookA", "Succeeded", "likeA,bookA,likeB,unlikeA"},
           {"exec", "likeA", "bookA,likeA", "likeA,bookA,likeA", "Executing", "likeA,bookA,likeB,unlikeA,likeA"},
       }},
      {"only the latest project update waits in the store",
       {
           {"exec", "upd1", "upd1", "upd1", "Executing", "upd1"},
           {"exec", "upd2", "upd2", "upd1,upd2", "Executing", "upd1"},
           {"fail", "upd1", "upd2", "upd1,upd2", "Failed(error=boom)", "upd1,upd2"},
           {"ok", "upd2", "", "upd1", "Succeeded", "upd1,upd2"},
       }},
      {"after a restart, stored actions run again in store order before later requests",
       {
           {"exec", "archA", "archA", "archA", "Executing", "archA"},
           {"fail", "archA", "archA", "archA", "Failed(error=boom)", "archA"},
           {"exec", "upd1", "archA,upd1", "archA,upd1", "Executing", "archA,upd1"},
           {"fail", "upd1", "archA,upd1", "archA,upd1", "Failed(error=boom)", "archA,upd1"},
           {"restart", "upd1", "archA,upd1", "archA,upd1", "Executing", "archA,upd1,archA"},
           {"exec", "fetch", "archA,upd1", "archA,upd1,fetch", "Executing", "archA,upd1,archA"},
           {"ok", "archA", "upd1", "upd1,fetch", "Succeeded", "archA,upd1,archA,upd1"},
           {"ok", "upd1", "", "fetch", "Succeeded", "archA,upd1,archA,upd1,fetch"},
           {"ok", "fetch", "", "", "Succeeded", "archA,upd1,archA,upd1,fetch"},
       }},
      {"a replayed property action deletes only older rows of its entity and key",
       {
           {"seed", "likeA", "likeA", "", "", ""},
           {"seed", "unlikeA", "likeA,unlikeA", "", "", ""},
           {"seed", "likeA2", "likeA,unlikeA,likeA2", "", "", ""},
           {"restart", "likeA", "likeA2", "likeA,unlikeA,likeA2", "Executing", "likeA"},
           {"ok", "likeA", "likeA2", "unlikeA,likeA2", "Succeeded", "likeA,unlikeA"},
           {"ok", "unlikeA", "likeA2", "likeA2", "Succeeded", "likeA,unlikeA,likeA2"},
           {"ok", "likeA2", "", "", "Succeeded", "likeA,unlikeA,likeA2"},
       }},
      {"an undecodable stored row is left in place and the others replay",
       {
           {"poison", "poison", "poison", "", "", ""},
           {"seed", "archA", "poison,archA", "", "", ""},
           {"restart", "archA", "poison,archA", "archA", "Executing", "archA"},
           {"ok", "archA", "poison", "", "Succeeded", "archA"},
           {"exec", "likeA", "poison,likeA", "likeA", "Executing", "archA,likeA"},
           {"ok", "likeA", "poison", "", "Succeeded", "archA,likeA"},
       }},
  };
  return all;
}

// Each key equals the id of its action, so one word in a step selects the action, addresses its
// job's gate and appears in the expected lists. likeA, likeA2 and unlikeA share post a, and upd1
// and upd2 share project j, which is what lets them replace one another in the store.
std::map<std::string, ActionPtr> namedActions() {
  return {
      {"likeA", std::make_shared<PostAction::Like>(L("likeA"), L("a"))},
      {"likeA2", std::make_shared<PostAction::Like>(L("likeA2"), L("a"))},
      {"unlikeA", std::make_shared<PostAction::Unlike>(L("unlikeA"), L("a"))},
      {"likeB", std::make_shared<PostAction::Like>(L("likeB"), L("b"))},
      {"bookA", std::make_shared<PostAction::Bookmark>(L("bookA"), L("a"))},
      {"archA", std::make_shared<PostAction::Archive>(L("archA"), L("a"))},
      {"upd1",
       std::make_shared<ProjectAction::Update>(L("upd1"), L("j"), R"({"v":1})", ProjectAction::RemoteFileEntryIds{})},
      {"upd2",
       std::make_shared<ProjectAction::Update>(L("upd2"), L("j"), R"({"v":2})", ProjectAction::RemoteFileEntryIds{})},
      {"fetch", std::make_shared<PostAction::GetCollection>(L("fetch"), C::Post::Recent{}, 10, false, std::nullopt)},
  };
}

// Turns likeA and bookA into "likeA,bookA", and an empty list into "", the form a step uses for
// nothing stored or pending. The comma depends on the text built so far, so names are expected to
// be non-empty.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

TEST(ExecutorScenarios, StoreStatusesPendingAndJobOrder) {
  const auto actions = namedActions();
  // Its message is what a failed step's status shows, as in Failed(error=boom).
  const ActionError boom = std::make_shared<const MessageError>("boom");
  for (const auto& scenario : scenarios()) {
    SCOPED_TRACE(scenario.title);
    test::ExecutorHarness h;
    // The harness starts without an executor; this call builds the first one, over a store that is
    // still empty.
    h.restart();
    int index = 0;
    for (const auto& step : scenario.steps) {
      SCOPED_TRACE("step " + std::to_string(index++) + ": " + step.op + " " + step.name);
      const auto found = actions.find(step.name);
      // Null for poison, which has no entry in namedActions(). The exec and seed branches use the
      // pointer, so their names must be found.
      const ActionPtr action = found == actions.end() ? nullptr : found->second;
      if (step.op == "exec") {
        h.executor->execute(action);
      } else if (step.op == "ok") {
        // The gate is looked up by action id and keeps the outcome until a job receives it.
        // Finishing an action whose job has not started would therefore settle that job as soon as
        // it starts.
        h.jobs->finish(step.name, ActionStatusSucceeded{});
      } else if (step.op == "fail") {
        h.jobs->finish(step.name, ActionStatusFailed{boom});
      } else if (step.op == "restart") {
        // The name of a restart step only selects whose status is checked. The jobs object
        // outlives the executor, so the started list keeps growing: archA,upd1 becomes
        // archA,upd1,archA when the first stored action is replayed.
        h.restart();
      } else if (step.op == "seed") {
        // Writes the row behind the executor's back, so nothing is superseded or pending until a
        // restart reads the store. The cast is not checked at run time: a seed step must name a
        // persistable action.
        h.repository->writeAction(static_cast<const PersistableAction&>(*action));
      } else if (step.op == "poison") {
        h.db->actionQueries().upsertAction("post_action_report", R"({"post_id":"a"})", "poison");
      }
      // A job waiting at its gate does not keep the loop busy, so this returns with that job still
      // running and everything else settled. The checks below need that resting point.
      h.loop.runUntilIdle();

      EXPECT_EQ(joined(h.storedIds()), step.store);
      std::vector<std::string> pending;
      // Entries are listed one by one without merging equal ids, which is how archA,archA can be
      // expected after a failed action is run again.
      for (const auto& p : h.executor->observePendingActions().value()) pending.push_back(p->id().value);
      EXPECT_EQ(joined(pending), step.pending);
      // Seed and poison steps leave the status blank, since nothing has been executed yet.
      if (action && !step.status.empty()) {
        EXPECT_EQ(toString(h.executor->observeStatus(action).value()), step.status);
      }
      EXPECT_EQ(joined(h.jobs->started), step.started);
    }
  }
}

/// An executor whose jobs succeed at once; `ran` holds the ids of the actions run, in order.
struct RunOrder {
  test::ExecutorHarness h;
  std::vector<std::string> ran;
  // The recording hook is installed after the restart. No job is missed, because the store is
  // empty and the new executor has nothing to replay.
  RunOrder() {
    h.jobs->immediate = true;
    h.restart();
    // Notes the id when the job is created, because immediate jobs do not add themselves to
    // jobs->started. The lambda holds this, so a RunOrder must not be copied or moved.
    h.jobs->override = [this](const ActionPtr& a) -> ActionJob {
      ran.push_back(a->id().value);
      // A null job sends createActionJob on to its immediate branch, which supplies the job that
      // succeeds.
      return nullptr;
    };
  }
};

// Both likes target the same post but have ids of their own. Although a newer like supersedes an
// older one in the store, both must still run.
TEST(ExecutorScenarios, ActionsBuiltSeparatelyBothRunInCallOrder) {
  RunOrder order;
  auto& h = order.h;
  auto& ran = order.ran;
  const auto first = std::make_shared<PostAction::Like>(L("p"));
  const auto second = std::make_shared<PostAction::Like>(L("p"));
  h.executor->execute(first);
  // The loop has not run since the first call, so both actions are waiting together.
  h.executor->execute(second);
  h.loop.runUntilIdle();
  EXPECT_EQ(ran, (std::vector<std::string>{first->id().value, second->id().value}));
  EXPECT_EQ(h.executor->observeStatus(second).value(), ActionStatus(ActionStatusSucceeded{}));
  // A never-executed action reads Idle.
  EXPECT_EQ(h.executor->observeStatus(std::make_shared<PostAction::Like>(L("p"))).value(),
            ActionStatus(ActionStatusIdle{}));
}

// Actions that are not stored may skip the storing stage; none may overtake a stored action
// accepted before it, whichever way a burst mixes the two.
TEST(ExecutorScenarios, ABurstOfStoredAndUnstoredActionsRunsInCallOrder) {
  // s: stored (a like, an archive, a project update), f: a fetch, never stored.
  const std::vector<std::string> bursts = {"sf", "fsf", "ssfsf", "ffsf", "fsssff"};
  for (const auto& burst : bursts) {
    SCOPED_TRACE(burst);
    RunOrder order;
    auto& h = order.h;
    std::vector<std::string> accepted;
    for (std::size_t i = 0; i < burst.size(); ++i) {
      // The id joins the kind and the position: "ssfsf" gives s0, s1, f2, s3, f4. Distinct ids
      // keep repeated fetches of the same collection from counting as one running action.
      const std::string id = std::string(1, burst[i]) + std::to_string(i);
      ActionPtr action;
      if (burst[i] == 'f') {
        action = std::make_shared<PostAction::GetCollection>(L(id), C::Post::Recent{}, 10, false, std::nullopt);
      } else if (i % 3 == 0) {
        // The position picks the stored kind, so "fsssff" mixes an archive (s1), an update (s2)
        // and a like (s3). In "ssfsf", s0 and s3 are likes of the same post, so superseding is
        // exercised inside a burst as well.
        action = std::make_shared<PostAction::Like>(L(id), L("a"));
      } else if (i % 3 == 1) {
        action = std::make_shared<PostAction::Archive>(L(id), L("b"));
      } else {
        action = std::make_shared<ProjectAction::Update>(L(id), L("j"), R"({"v":1})",
                                                         ProjectAction::RemoteFileEntryIds{});
      }
      accepted.push_back(id);
      h.executor->execute(action);
    }
    // First turn of the loop since the burst began: every action was accepted before any of them
    // could be stored or run.
    h.loop.runUntilIdle();
    EXPECT_EQ(joined(order.ran), joined(accepted));
    EXPECT_TRUE(h.executor->observePendingActions().value().empty());
    EXPECT_EQ(joined(h.storedIds()), "");
  }
}

TEST(ExecutorScenarios, ObserversSeeEveryStageOfAnActionOnOneSharedValue) {
  test::ExecutorHarness h;
  h.restart();
  const auto like = std::make_shared<PostAction::Like>(L("p"));
  // Observed before the action is executed, so the collector can start from Idle.
  auto early = h.executor->observeStatus(like);
  std::vector<std::string> seen;
  auto collecting = platform::spawn(h.loop.executor(), early.collect([&seen](ActionStatus s) -> platform::Task<void> {
    seen.push_back(toString(s));
    co_return;
  }));
  // Lets the collector record Idle before execute changes the value.
  h.loop.runUntilIdle();
  h.executor->execute(like);
  h.loop.runUntilIdle();
  // An equal copy (rebuilt with the same id) shares the value.
  auto copy = h.executor->observeStatus(std::make_shared<PostAction::Like>(like->id(), L("p")));
  // Requested after execution began, yet it reads the current stage at once: the status belongs to
  // the id, not to the action object.
  EXPECT_EQ(copy.value(), ActionStatus(ActionStatusExecuting{}));
  h.jobs->finish(like->id().value, ActionStatusSucceeded{});
  h.loop.runUntilIdle();
  EXPECT_EQ(seen, (std::vector<std::string>{"Idle", "Executing", "Succeeded"}));
  EXPECT_EQ(copy.value(), ActionStatus(ActionStatusSucceeded{}));
  // The collector writes into seen by reference, so it is cancelled and the loop drained before
  // seen goes out of scope.
  collecting.cancel();
  h.loop.runUntilIdle();
}

}  // namespace
}  // namespace murra::v2::action
