// Saves that did not reach the account reach it in the running session: a fork the services never
// answered (the library drops a failed fork) is made again under its id once they answer, a save
// the full disk kept from the library is sent once space returns, and a fork that may already be
// on the account is looked up there before it is made again.
#include "SavesTestFixture.h"

#include <Platform/Storage/AtomicFileTestHooks.h>
#include <Platform/Storage/StorageError.h>

#include <cerrno>

namespace dotwell::saves_test {
namespace {

using Kind = FakeAction::Kind;

/// A single-drawing post: the screens open its picture under the post's remote id, the project
/// made from it names the drawing by its own id.
constexpr const char* kPostLocal = "post-r";
constexpr const char* kPostRemote = "remote-r";

class ProjectStoreResend : public SavesFixture {
 protected:
  ProjectStoreResend() { addPost(); }

  void addPost() {
    library->posts[kPostLocal] = DotwellPost{.localId = kPostLocal,
                                             .remoteId = kPostRemote,
                                             .type = "pixel_drawing",
                                             .title = "Red fox",
                                             .drawings = {postDrawing}};
  }

  /// A project the service made from the post, holding `cells` of it.
  LibraryProject postProject(const std::string& id, const std::vector<std::int64_t>& cells = {}) const {
    MurraDrawingData data{.title = "Red fox",
                          .colors = postDrawing.colors,
                          .matrix = postDrawing.matrix,
                          .pixelDrawingId = postDrawing.id};
    if (!cells.empty()) {
      const auto save = savesProgress(postDrawing, cells, static_cast<double>(cells.size()) / 6);
      data.progression = save.progression;
      data.completion = save.completion;
      data.completionStatus = save.status;
    }
    return savesProject(id, "pixel_drawing", *data.toJsonText(), std::string(kPostRemote));
  }
  /// A new library holding only the post, an empty journal, and a store over them.
  void openOnAFreshAccount() {
    library = std::make_shared<FakeLibrary>();
    addPost();
    std::filesystem::remove_all(journalFolder());
    store = openStore();
  }

  ~ProjectStoreResend() override { platform::detail::AtomicFileTestHooks::setBeforeRename(nullptr); }

  std::size_t executedOf(Kind kind) const {
    return static_cast<std::size_t>(std::count_if(library->executed.begin(), library->executed.end(),
                                                  [kind](const FakeAction& a) { return a.kind == kind; }));
  }

  /// The painted cells the account holds for the picture, in the one project it has for it.
  std::vector<std::int64_t> cellsOnTheAccount() {
    EXPECT_EQ(library->projectCountFor(postDrawing.id), 1u) << "one project for the post";
    for (const auto& [id, project] : library->stored) {
      const auto decoded = DotwellProject::fromLibraryProject(project);
      if (decoded.drawings.size() != 1 || decoded.saves.empty()) continue;
      if (decoded.drawings.front().id == postDrawing.id)
        return paintedIndices(decoded.saves.front().progression, decoded.drawings.front().matrix);
    }
    return {};
  }

  /// Time passes, a resend interval at a time, the library's actions being answered as they come.
  void passResendIntervals(int count) {
    for (int i = 0; i < count; ++i) {
      loop.advance(ProjectStoreImpl::kResendInterval);
      if (!library->servicesDown) library->answerAll();
      awaitProjection();
    }
  }

  const DrawingRaw postDrawing = savesDrawing("pixel-r");
  const DrawingRaw board = savesDrawing(kPostRemote);
};

// The services go away and come back while the app runs; the person never relaunches.
struct ComingBackCase {
  std::string name;
  /// The game forks the post before play (else the first save forks it).
  bool forkedBeforePlay;
  /// The picture already has a project on the account.
  bool hasProject;
};

class ProjectStoreServicesComeBack : public ProjectStoreResend, public ::testing::WithParamInterface<ComingBackCase> {};

TEST_P(ProjectStoreServicesComeBack, EveryCellReachesTheAccountWithoutARelaunch) {
  const auto& c = GetParam();
  if (c.hasProject) {
    library->putProject(postProject("P"));
  }
  store = openStore();
  library->servicesDown = true;
  if (c.forkedBeforePlay) store->prepareProjectForPlay(board.id, std::string(kPostLocal));
  store->upsertSave(savesSave(board, {0, 1}, 2.0 / 6, kPostLocal));
  passResendIntervals(3);
  store->upsertSave(savesSave(board, {0, 1, 2, 3}, 4.0 / 6, kPostLocal));
  passResendIntervals(2);
  EXPECT_EQ(library->projectCountFor(postDrawing.id), c.hasProject ? 1u : 0u) << "nothing reached the account yet";

  library->servicesDown = false;
  passResendIntervals(3);
  EXPECT_EQ(cellsOnTheAccount(), (std::vector<std::int64_t>{0, 1, 2, 3}));
  EXPECT_TRUE(store->pendingSaves().empty()) << "settled in this session";

  // Saves after that go straight to the one project.
  store->upsertSave(savesSave(board, {0, 1, 2, 3, 4}, 5.0 / 6, kPostLocal));
  library->answerAll();
  awaitProjection();
  EXPECT_EQ(cellsOnTheAccount(), (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(Pictures, ProjectStoreServicesComeBack,
                         ::testing::Values(ComingBackCase{"ForkedBeforePlay", true, false},
                                           ComingBackCase{"ForkedByItsFirstSave", false, false},
                                           ComingBackCase{"WithAProject", false, true}),
                         [](const auto& param) { return param.param.name; });

void refuseForLackOfSpace(const std::filesystem::path& temporaryFile) {
  throw platform::StorageError("write", temporaryFile, ENOSPC);
}

// The disk fills while a picture is forked: the fork reaches the service, but neither its answer
// nor the update could be stored. Once space returns the update goes to the project the service
// made, and no second project is forked, also when the fetched list reaches the store's
// observers only after the saves are sent again (so the projection has not located it yet).
TEST_F(ProjectStoreResend, AForkDuringAFullDiskIsFoundOnTheAccountAndUpdatedOnceSpaceReturns) {
  for (const bool toldLater : {false, true}) {
    SCOPED_TRACE(toldLater ? "the fetched list is told later" : "the fetched list is told at once");
    openOnAFreshAccount();
    platform::detail::AtomicFileTestHooks::setBeforeRename(refuseForLackOfSpace);
    library->losesActions = true;
    library->tellsFetchedListLater = toldLater;
    store->upsertSave(savesSave(board, {0, 1, 2}, 0.5, kPostLocal));
    ASSERT_EQ(executedOf(Kind::createFromPost), 1u);
    library->onServiceOnly.push_back(postProject("made-by-the-service"));
    loop.advance(ProjectStoreImpl::kJournalRetryInterval);
    EXPECT_EQ(store->unjournaledDrawings(), std::set<std::string>{board.id}) << "still full";

    platform::detail::AtomicFileTestHooks::setBeforeRename(nullptr);
    library->losesActions = false;
    loop.advance(ProjectStoreImpl::kJournalRetryInterval);
    awaitProjection();
    passResendIntervals(3);
    EXPECT_EQ(executedOf(Kind::createFromPost), 1u) << "the fork on the account was found, not made again";
    EXPECT_EQ(cellsOnTheAccount(), (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_TRUE(store->pendingSaves().empty());
    store.reset();
  }
}

// A launch whose journal holds a fork the library does not know, while the library's list of the
// user's projects still reads as synced (it is the last launch's): the list is fetched from the
// service first, and the fork is made again only when the account lacks it.
TEST_F(ProjectStoreResend, AJournaledForkIsLookedUpOnTheAccountBeforeItIsMadeAgain) {
  for (const bool onTheAccount : {true, false}) {
    SCOPED_TRACE(onTheAccount ? "the service holds the fork" : "the service never had it");
    openOnAFreshAccount();
    library->losesActions = true;
    store->upsertSave(savesSave(board, {0, 1, 2}, 0.5, kPostLocal));
    store.reset();  // killed before the library stored the fork's answer
    library->losesActions = false;
    library->executed.clear();
    if (onTheAccount) library->onServiceOnly.push_back(postProject("made-by-the-service"));
    store = openStore();
    awaitProjection();
    library->answerAll();
    awaitProjection();
    // Under load a save can go out before the fetched list has located its project; the store's
    // later rounds settle it within the session, never by forking the picture again.
    passResendIntervals(3);
    EXPECT_EQ(executedOf(Kind::createFromPost), onTheAccount ? 0u : 1u);
    EXPECT_EQ(cellsOnTheAccount(), (std::vector<std::int64_t>{0, 1, 2}));
    store.reset();
  }
}

// Whichever way the picture was opened, its project names the post, the drawing by the
// drawing's own id and the picture's title.
struct NamingCase {
  std::string name;
  /// The save names the post it came from (else only the drawing id, the post's, is known).
  bool namesThePost;
  bool forkedBeforePlay;
};

class ProjectStoreNaming : public ProjectStoreResend, public ::testing::WithParamInterface<NamingCase> {};

TEST_P(ProjectStoreNaming, TheProjectNamesThePostItsDrawingAndTheTitle) {
  const auto& c = GetParam();
  store = openStore();
  library->servicesDown = true;  // first opened offline: the project is not filled yet
  if (c.forkedBeforePlay) store->prepareProjectForPlay(board.id, std::string(kPostLocal));
  store->upsertSave(
      savesSave(board, {0, 1}, 2.0 / 6, c.namesThePost ? std::optional<std::string>(kPostLocal) : std::nullopt));
  EXPECT_EQ(executedOf(Kind::create), 0u) << "never a project of its own";
  ASSERT_GE(executedOf(Kind::createFromPost), 1u);
  EXPECT_EQ(library->executed.front().postLocalId, kPostLocal);
  ASSERT_EQ(library->executed.back().kind, Kind::update);
  const auto sent = MurraDrawingData::fromJsonText(library->executed.back().data);
  ASSERT_TRUE(sent.has_value());
  EXPECT_EQ(sent->pixelDrawingId, postDrawing.id);
  EXPECT_EQ(sent->title, "Red fox");
}

INSTANTIATE_TEST_SUITE_P(Openings, ProjectStoreNaming,
                         ::testing::Values(NamingCase{"FromTheCatalog", true, false},
                                           NamingCase{"ForkedBeforePlay", true, true},
                                           NamingCase{"ByThePostsIdAlone", false, false}),
                         [](const auto& param) { return param.param.name; });

// Two projects of one post on the account: the one holding more of the picture is shown, and the
// other, which holds nothing it lacks, is retired.
struct TwoForksCase {
  std::string name;
  std::vector<std::int64_t> first;
  std::vector<std::int64_t> second;
  std::vector<std::int64_t> shown;
  /// The project retired, if any.
  std::optional<std::string> retired;
};

class ProjectStoreTwoForks : public ProjectStoreResend, public ::testing::WithParamInterface<TwoForksCase> {};

TEST_P(ProjectStoreTwoForks, TheOneWithMoreProgressWins) {
  const auto& c = GetParam();
  library->putProject(postProject("first", c.first));
  library->putProject(postProject("second", c.second));
  store = openStore();
  ASSERT_TRUE(store->records().contains(board.id));
  EXPECT_EQ(store->records().at(board.id)->paintedIndices, c.shown);
  std::vector<std::string> archived;
  for (const auto& action : library->executed)
    if (action.kind == Kind::archive) archived.push_back(action.projectId);
  EXPECT_EQ(archived, c.retired ? std::vector<std::string>{*c.retired} : std::vector<std::string>{});

  // Later saves go to the winner.
  store->upsertSave(savesSave(board, {0, 1, 2, 3, 4}, 5.0 / 6, kPostLocal));
  library->answerAll();
  awaitProjection();
  EXPECT_EQ(store->records().at(board.id)->paintedIndices, (std::vector<std::int64_t>{0, 1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, ProjectStoreTwoForks,
    ::testing::Values(TwoForksCase{"EmptySecondFork", {0, 1, 2}, {}, {0, 1, 2}, "second"},
                      TwoForksCase{"EmptyFirstFork", {}, {0, 1, 2}, {0, 1, 2}, "first"},
                      TwoForksCase{"SecondHoldsLess", {0, 1, 2}, {1}, {0, 1, 2}, "second"},
                      // Cells only the other holds: both are kept, nothing of the user's is archived.
                      TwoForksCase{"EachHoldsCellsOfItsOwn", {0, 1, 2}, {4}, {0, 1, 2}, std::nullopt}),
    [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace dotwell::saves_test
