// The unlock and secret rules as tables (list membership, saves, sizes, origins and the stable
// hash vectors, a non-BMP id included), their once-per-process loads with failing readers, and the
// stored unlocks.
#include <Progress/SecretDrawings.h>
#include <Progress/UnlockedDrawings.h>

#include "ProgressTestFixture.h"

namespace dotwell::progress_test {
namespace {

// Hash vectors (h = h * 31 + UTF-16 unit, signed 32-bit):
//   "a" 97 (mod 3 = 1, mod 6 = 1)        "c" 99 (mod 3 = 0)
//   "abc" 96354 (mod 6 = 0)              "post-0" -982452669 (mod 3 = 0)
//   "post-1" -982452668 (mod 3 = -2)     "post-4" -982452665 (mod 6 = -5: floored it would be 1)
//   U+1F3A8 "b" 54972150 (mod 3 = 0, mod 6 = 0), U+1F3A8 "c" 54972151 (mod 3 = 1, mod 6 = 1)
const std::string kPaletteB =
    "\xF0\x9F\x8E\xA8"
    "b";
// The letter needs its own literal: a hex escape takes in all hex digits that follow, so writing
// "c" straight after \xA8 would make one oversized escape instead of two characters.
const std::string kPaletteC =
    "\xF0\x9F\x8E\xA8"
    "c";

DailyMonth unlockTestMonth(std::vector<std::string> ids) {
  DailyMonth month;
  month.year = 2026;
  month.month = 12;
  month.postIds = std::move(ids);
  return month;
}

// The reward and thumbnail ids are fixed and appear in none of the case tables, so the tables
// exercise only the ids passed in.
ShortEvent unlockTestEvent(std::vector<std::string> ids) {
  ShortEvent event;
  event.id = "winter";
  event.postIds = std::move(ids);
  event.rewardPostId = "event-reward";
  event.thumbnailPostId = "event-thumb";
  return event;
}

class UnlockRuleTest : public ProgressFixture {
 public:
  // The signals and the secret lists are process-wide. Tests compare revisions with absolute
  // numbers such as 1 and 2, so each test has to start from fresh instances.
  UnlockRuleTest() {
    UnlockedDrawingsSignal::resetShared();
    SecretDrawings::resetShared();
    SecretDrawingsSignal::resetShared();
  }
  // Reset again so that no later test in the process sees these lists or revisions. This body runs
  // before ProgressFixture is torn down.
  ~UnlockRuleTest() override {
    UnlockedDrawingsSignal::resetShared();
    SecretDrawings::resetShared();
    SecretDrawingsSignal::resetShared();
  }
  // Several ids sit in two lists on purpose, to show which list wins: "locked-event" is
  // rewarded-locked and in an event, "locked-short" is rewarded-locked and shortlisted,
  // "forced-gift" is forced secret and a gift. A test that doesn't call this runs with readers
  // that throw.
  void scriptLists() {
    content_->rewardedLocked = {{"locked", "locked-event", "locked-short", "locked-community"}};
    content_->shortlistIds = {{"short", "locked-short", "secret-short"}};
    content_->months = {{unlockTestMonth({"daily", "secret-daily"})}};
    content_->events = {{unlockTestEvent({"locked-event", "secret-event"})}};
    content_->secrets = {{"forced", "forced-small", "forced-done", "forced-elsewhere", "forced-gift"}};
    content_->gifts = {{"forced-gift", "gift-a"}};
  }
  std::int64_t unlockRevision() { return UnlockedDrawingsSignal::shared().revision.get(); }
  std::int64_t secretRevision() { return SecretDrawingsSignal::shared().revision.get(); }
};

// Runs one table twice on the same instance, before and after the list load. The order it pins
// down is free, progress or stored unlock, then events, then the rewarded-locked list, then the
// other lists, and last the hash, where a remainder of 0 modulo 3 locks and any other remainder,
// negative ones included, unlocks.
TEST_F(UnlockRuleTest, UnlockRuleTable) {
  scriptLists();
  projects_->save("started", 0.2, false);
  projects_->save("done", 1, true);
  projects_->save("opened-1", 0, false);
  defaults_.set(UnlockedDrawings::kUnlockedPostsKey, platform::DefaultsValue::Array{"earlier"});
  UnlockedDrawings unlocked(defaults_, true);
  unlocked.addCommunityDrawingIds({"community", "locked-community"});
  unlocked.addUADrawingIds({"ua"});

  using U = DrawingUnlockState;
  struct Case {
    std::string id;
    bool free;
    U before;
    U after;
  };
  const Case cases[] = {
      {"c", true, U::unlocked, U::unlocked},         // free wins
      {"started", false, U::unlocked, U::unlocked},  // progress above 0
      {"done", false, U::unlocked, U::unlocked},     // complete
      {"earlier", false, U::unlocked, U::unlocked},  // stored unlock
      {"opened-1", false, U::pending,
       U::rewardedLocked},  // a save without progress counts for nothing: the hash locks it
      {"locked-event", false, U::pending, U::unlocked},  // events win over the rewarded-locked list
      {"locked-short", false, U::pending, U::rewardedLocked},
      {"locked-community", false, U::pending, U::rewardedLocked},
      {"daily", false, U::pending, U::unlocked},
      {"short", false, U::pending, U::unlocked},
      {"community", false, U::pending, U::unlocked},
      {"ua", false, U::pending, U::unlocked},
      {"a", false, U::pending, U::unlocked},
      {"c", false, U::pending, U::rewardedLocked},
      {"post-0", false, U::pending, U::rewardedLocked},
      {"post-1", false, U::pending, U::unlocked},
      {kPaletteB, false, U::pending, U::rewardedLocked},
      {kPaletteC, false, U::pending, U::unlocked},
  };
  // Until the load only the free flag, saved progress and stored unlocks can decide. "community"
  // and "ua" are still pending here although their ids have already been added.
  for (const auto& c : cases) EXPECT_EQ(unlocked.isDrawingUnlocked(c.id, c.free), c.before) << c.id;
  loop_.await(unlocked.loadDrawingUnlockLists());
  for (const auto& c : cases) EXPECT_EQ(unlocked.isDrawingUnlocked(c.id, c.free), c.after) << c.id;
}

TEST_F(UnlockRuleTest, UAListCountsOnlyInAUABuild) {
  // "c" suits this test because its hash locks it (99 modulo 3 is 0): had the UA list counted, the
  // answer after the load would be unlocked.
  UnlockedDrawings unlocked(defaults_, false);
  const auto before = unlockRevision();
  unlocked.addUADrawingIds({"c"});
  EXPECT_EQ(unlockRevision(), before);
  loop_.await(unlocked.loadDrawingUnlockLists());
  EXPECT_EQ(unlocked.isDrawingUnlocked("c", false), DrawingUnlockState::rewardedLocked);
}

TEST_F(UnlockRuleTest, FailingReadersStillLoadAndTheHashDecides) {
  UnlockedDrawings unlocked(defaults_, false);  // every reader throws
  EXPECT_EQ(unlocked.isDrawingUnlocked("c", false), DrawingUnlockState::pending);
  loop_.await(unlocked.loadDrawingUnlockLists());
  // A reader that throws leaves its list without ids but doesn't stop the load, which still
  // finishes and raises the revision once. Otherwise drawings would stay pending for good.
  EXPECT_TRUE(unlocked.listsLoaded());
  EXPECT_EQ(unlockRevision(), 1);
  EXPECT_EQ(unlocked.isDrawingUnlocked("c", false), DrawingUnlockState::rewardedLocked);
  EXPECT_EQ(unlocked.isDrawingUnlocked("a", false), DrawingUnlockState::unlocked);
  const int calls = content_->readerCalls;
  loop_.await(unlocked.loadDrawingUnlockLists());  // once per process
  EXPECT_EQ(content_->readerCalls, calls);
  EXPECT_EQ(unlockRevision(), 1);
}

TEST_F(UnlockRuleTest, CommunityIdsGrowThePublishedListOnlyWhenNew) {
  UnlockedDrawings unlocked(defaults_, false);
  loop_.await(unlocked.loadDrawingUnlockLists());
  EXPECT_EQ(unlocked.isDrawingUnlocked("c", false), DrawingUnlockState::rewardedLocked);
  unlocked.addCommunityDrawingIds({"c"});
  // The load made revision 1 and the new id makes it 2. Adding "c" a second time leaves it at 2,
  // so observers aren't woken for nothing.
  EXPECT_EQ(unlockRevision(), 2);
  EXPECT_EQ(unlocked.isDrawingUnlocked("c", false), DrawingUnlockState::unlocked);
  unlocked.addCommunityDrawingIds({"c"});
  EXPECT_EQ(unlockRevision(), 2);
}

TEST_F(UnlockRuleTest, StoredUnlocksAndTextures) {
  // One entry that isn't a text spoils the whole array: "x" is not rescued from it. The texture
  // key holds a bare string instead of an array and is read as empty too.
  defaults_.set(UnlockedDrawings::kUnlockedPostsKey, platform::DefaultsValue::Array{"x", std::int64_t{3}});
  defaults_.setString(UnlockedDrawings::kUnlockedTexturesKey, "origami");
  UnlockedDrawings unlocked(defaults_, false);
  EXPECT_TRUE(unlocked.unlockedPostIds().empty());  // not a list of texts: read as empty
  EXPECT_TRUE(unlocked.unlockedTextureIds().empty());

  unlocked.unlockDrawing("c");
  EXPECT_EQ(unlockRevision(), 1);
  unlocked.unlockDrawing("c");
  EXPECT_EQ(unlockRevision(), 1);
  // Texture unlocks don't move the drawings revision, which stays at the 1 made by the first
  // unlock of "c".
  unlocked.unlockTexture("origami");
  unlocked.unlockTexture("origami");
  EXPECT_EQ(unlockRevision(), 1);
  // These indexes, a negative one included, come back unlocked although "origami" is the only
  // stored texture.
  for (const std::int64_t index : {-1, 0, 4096}) EXPECT_TRUE(unlocked.isTextureUnlocked(index));

  // A second instance on the same defaults shows that the unlocks were written out and not just
  // kept in memory, and that they replaced the malformed values. "c" is unlocked here with no list
  // load, because stored unlocks are tested before the lists.
  UnlockedDrawings reloaded(defaults_, false);
  EXPECT_EQ(reloaded.unlockedPostIds(), (UnlockedDrawings::IdSet{"c"}));
  EXPECT_EQ(reloaded.unlockedTextureIds(), (UnlockedDrawings::IdSet{"origami"}));
  EXPECT_EQ(reloaded.isDrawingUnlocked("c", false), DrawingUnlockState::unlocked);
}

// Pins the order of the secret rules: completion beats forced, and forced beats size, origin and
// the gift list. The remaining ids need at least 25 rows, catalog origin, no place in the
// shortlist, daily, event or gift lists, and a hash remainder of exactly 1 modulo 6.
TEST_F(UnlockRuleTest, SecretRuleTable) {
  scriptLists();
  projects_->save("forced-done", 1, true);
  projects_->save("forced-elsewhere", 0.5, false, "ml");
  projects_->save("from-ml", 0.1, false, "ml");
  projects_->save("no-origin", 0.1, false, std::nullopt);
  projects_->save("a-done", 1, true);

  struct Case {
    std::string id;
    std::size_t rows;
    bool secret;
  };
  // "a" and U+1F3A8 "c" hash to 1 modulo 6; both are secret when nothing else rules them out.
  const Case cases[] = {
      {"forced", 30, true},
      {"forced-small", 10, true},      // forced wins over size
      {"forced-elsewhere", 30, true},  // ... and over origin
      {"forced-gift", 30, true},       // ... and over the gift list
      {"forced-done", 30, false},      // completion wins over forced
      {"a", 25, true},
      {"a", 24, false},  // small
      {"a", 0, false},   // no matrix counts as small
      {kPaletteC, 40, true},
      {kPaletteB, 40, false},
      {"abc", 25, false},     // 96354 modulo 6 is 0
      {"post-4", 40, false},  // negative hash: remainder -5
      {"secret-short", 40, false},
      {"secret-daily", 40, false},
      {"secret-event", 40, false},
      {"gift-a", 40, false},
  };
  SecretDrawings::resetShared();
  // Even forced ids answer false before the load, so nothing counts as secret while the lists are
  // unknown.
  for (const auto& c : cases) EXPECT_FALSE(isSecretDrawing(progressPost(c.id, c.rows))) << "before the load: " << c.id;
  loop_.await(SecretDrawings::loadIfNeeded());
  EXPECT_EQ(secretRevision(), 1);
  for (const auto& c : cases) EXPECT_EQ(isSecretDrawing(progressPost(c.id, c.rows)), c.secret) << c.id << " " << c.rows;

  // Saves: origin and completion.
  struct OriginCase {
    std::string id;
    bool catalogOrigin;
  };
  // Only a save that names another origin, "ml" here, takes a drawing out of the catalog. No save
  // at all, or a save without an origin, counts as catalog.
  const OriginCase origins[] = {{"never-saved", true}, {"no-origin", true}, {"from-ml", false}, {"forced-done", true}};
  for (const auto& o : origins) EXPECT_EQ(hasCatalogOrigin(o.id), o.catalogOrigin) << o.id;
  // Saves are read afresh at each question, unlike the lists, which were loaded once above. The
  // same "a" therefore changes its answer three times with no reload: other origin, catalog
  // origin, then complete.
  projects_->save("a", 0.3, false, "ml");
  EXPECT_FALSE(isSecretDrawing(progressPost("a", 30)));
  projects_->save("a", 0.3, false, "catalog");
  EXPECT_TRUE(isSecretDrawing(progressPost("a", 30)));
  projects_->save("a", 1, true, "catalog");
  EXPECT_FALSE(isSecretDrawing(progressPost("a", 30)));

  // The explicit form has no completion test.
  EXPECT_TRUE(isSecretDrawing("forced-done", std::nullopt, false));
  // "a" was saved as complete just above and is still secret in this form. The last argument
  // stands in for the origin test, and a missing row count is treated as small.
  EXPECT_TRUE(isSecretDrawing("a", 25, true));
  EXPECT_FALSE(isSecretDrawing("a", 25, false));
  EXPECT_FALSE(isSecretDrawing("a", std::nullopt, true));
}

TEST_F(UnlockRuleTest, SecretListsWithEveryReaderFailing) {
  loop_.await(SecretDrawings::loadIfNeeded());
  EXPECT_EQ(secretRevision(), 1);
  // The lists exist, though empty, after a load in which every reader threw. "a" is then still
  // secret through its hash, while "forced" loses its forced place and falls back to its own hash,
  // -1268788519, whose remainder modulo 6 is -1.
  ASSERT_NE(SecretDrawings::shared().lists(), nullptr);
  EXPECT_TRUE(isSecretDrawing(progressPost("a", 25)));
  EXPECT_FALSE(isSecretDrawing(progressPost("forced", 30)));
  loop_.await(SecretDrawings::loadIfNeeded());  // loaded: no second load
  EXPECT_EQ(secretRevision(), 1);
}

}  // namespace
}  // namespace dotwell::progress_test
