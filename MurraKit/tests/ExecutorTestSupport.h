#pragma once
// Doubles for executor tests: jobs that wait for the test to decide their outcome, and the
// executor over a real action store in a temporary database, on the test loop.
#include <v2/action/ActionExecutorImpl.h>
#include <v2/action/ActionRepositoryImplDatabase.h>
#include <v2/action/ActionTest.h>

#include <database/ActionQueries.h>
#include <database/MurraDatabase.h>

#include <core/DevTool.h>

#include <Platform/Core/Channel.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace murra::v2::action::test {

/// Each job records its start and then waits for the outcome the test sends to its action's id;
/// `immediate` makes every job succeed at once instead. Lives on the test loop.
class ScriptedJobs final : public ActionJobFactory {
 public:
  std::vector<std::string> started;  // action ids, in the order their jobs started
  bool immediate = false;
  /// Called when a job is created; may throw (to act as a broken dispatcher) or return a job.
  std::function<ActionJob(const ActionPtr&)> override;

  platform::Channel<ActionStatus> gate(const std::string& id) {
    return gates_.try_emplace(id, platform::Channel<ActionStatus>::Unlimited).first->second;
  }
  void finish(const std::string& id, ActionStatus status) { gate(id).trySend(std::move(status)); }

  ActionJob createActionJob(const ActionPtr& action) override {
    if (override) {
      if (auto job = override(action)) return job;
    }
    if (immediate) {
      const auto* wait = dynamic_cast<const ActionTest::Wait*>(action.get());
      const bool success = !wait || wait->success();
      return [success]() -> platform::Task<ActionStatus> {
        if (success) co_return ActionStatusSucceeded{};
        co_return ActionStatusFailed{ActionTest::Wait::sharedError()};
      };
    }
    auto g = gate(action->id().value);
    const std::string id = action->id().value;
    return [this, g, id]() -> platform::Task<ActionStatus> {
      started.push_back(id);
      co_return co_await g.receive();
    };
  }

 private:
  std::map<std::string, platform::Channel<ActionStatus>> gates_;
};

struct ExecutorHarness {
  platform::test::TestLoop loop;
  platform::test::TempDir dir;
  std::shared_ptr<database::MurraDatabase> db = std::make_shared<database::MurraDatabase>(dir / "databases" /
                                                                                          "murra_database.db");
  std::shared_ptr<ActionRepository> repository = std::make_shared<ActionRepositoryImplDatabase>(
      std::make_shared<core::RepositoryDevToolImpl>(), db);
  std::shared_ptr<ScriptedJobs> jobs = std::make_shared<ScriptedJobs>();
  std::shared_ptr<ActionExecutorImpl::Listener> listener;
  std::unique_ptr<ActionExecutorImpl> executor;

  /// A new executor over the same store, as the next process builds it.
  void restart() {
    executor.reset();
    loop.runUntilIdle();
    executor = std::make_unique<ActionExecutorImpl>(repository, jobs, listener, loop.executor());
    loop.runUntilIdle();
  }

  std::vector<std::string> storedIds() const {
    std::vector<std::string> ids;
    for (const auto& row : db->actionQueries().selectAll().executeAsList()) ids.push_back(row.action_id);
    return ids;
  }
};

}  // namespace murra::v2::action::test
