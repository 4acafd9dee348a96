// The scene phase reaches views through the environment and follows the application lifecycle,
// including the quit's walk through the background.
#include "DeclarativeTestSupport.h"

#include <Platform/System/ApplicationStatePublisher.h>
#include <Platform/UI/Declarative/ScenePhase.h>

#include <vector>

namespace platform::ui::decl::test {
namespace {

// A view logs the phase changes it observes to a vector shared with the test, which drives the
// process-wide lifecycle by hand. Each applied activity reaches the view once the host settles,
// and the test then checks the text on screen and the accumulated log.
struct PhaseWatcher : View<PhaseWatcher> {
  Environment<ScenePhaseKey> phase;
  std::shared_ptr<std::vector<std::string>> changes;
  AnyView body() const {
    // The handler captures its own shared pointer, so it does not depend on this view value
    // staying alive.
    auto log = changes;
    return Text(toString(*phase)).onChange<ScenePhase>(*phase, [log](const ScenePhase& from, const ScenePhase& to) {
      log->push_back(std::string(toString(from)) + ">" + toString(to));
    });
  }
};

class DeclarativeScenePhaseTest : public DeclarativeFixture {
 protected:
  // The lifecycle is shared by the whole process, so a phase left by one test would otherwise be
  // the next one's starting value.
  void SetUp() override { system::ApplicationLifecycle::shared().reset(); }
  void TearDown() override { system::ApplicationLifecycle::shared().reset(); }
};

TEST_F(DeclarativeScenePhaseTest, ViewsSeeEveryLifecycleChangeAndTheQuitWalk) {
  auto changes = std::make_shared<std::vector<std::string>>();
  PhaseWatcher watcher;
  watcher.changes = changes;
  show(watcher);
  EXPECT_TRUE(showsText("active"));
  EXPECT_TRUE(changes->empty()) << "the first value is no change";

  auto& lifecycle = system::ApplicationLifecycle::shared();
  lifecycle.apply(system::WindowActivity::FocusLost);
  // Settling after every step gives each phase its own rebuild and so its own log entry.
  settle();
  EXPECT_TRUE(showsText("inactive"));
  lifecycle.apply(system::WindowActivity::Minimized);
  settle();
  // Restoring only brings the phase back to inactive; regaining focus makes it active.
  lifecycle.apply(system::WindowActivity::Restored);
  settle();
  lifecycle.apply(system::WindowActivity::FocusGained);
  settle();
  system::enterBackgroundForTermination();
  settle();
  EXPECT_EQ(*changes, (std::vector<std::string>{"active>inactive", "inactive>background", "background>inactive",
                                                "inactive>active", "active>background"}))
      << "the quit's two steps come in one rebuild: the view sees where it ends";
  EXPECT_TRUE(showsText("background"));
}

}  // namespace
}  // namespace platform::ui::decl::test
