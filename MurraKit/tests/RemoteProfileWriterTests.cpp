// Choosing profile local ids and indexing pictures as authors arrive.
#include "CommunityTestSupport.h"
#include "DatabaseTestSupport.h"

#include <v2/models/MurraProfile.h>
#include <v2/profile/RemoteProfileWriter.h>
#include <v2/remote_file/IndexRepositoryImplDatabase.h>

#include <gtest/gtest.h>

namespace murra::v2::test {
namespace {

// An empty picture id stands for a profile without a picture. The 7 likes are the value a test
// later looks for to see that a stored row was replaced.
profile::RemoteProfile remoteProfile(std::string id, std::string picture = "", bool isMe = false) {
  profile::RemoteProfile p;
  p.profileId = std::move(id);
  p.username = "user";
  p.displayName = "User";
  p.profilePictureFileId = std::move(picture);
  p.nbLikes = 7;
  p.isMe = isMe;
  return p;
}

class RemoteProfileWriterTest : public database::test::DatabaseTest {
 protected:
  std::shared_ptr<InMemoryProfileRepository> profiles = std::make_shared<InMemoryProfileRepository>();
  // The fixture base owns `db`, so the shared pointer gets a deleter that does nothing; a normal
  // one would destroy the database a second time.
  std::shared_ptr<remote_file::IndexRepositoryImplDatabase> indexes =
      std::make_shared<remote_file::IndexRepositoryImplDatabase>(
          std::make_shared<core::RepositoryDevToolImpl>(), std::shared_ptr<database::MurraDatabase>(&db, [](auto*) {}),
          platform::Executor{});
  // Must stay below `profiles` and `indexes`, since members are initialised in declaration order
  // and the writer takes both.
  profile::RemoteProfileWriterImpl writer{std::make_shared<NumberedUuids>(), profiles, indexes};
};

TEST_F(RemoteProfileWriterTest, LocalIdIsStoredOnesThenMineThenFresh) {
  profiles->updateProfile(
      profile::ProfileRepository::RawProfile::makeDefault(models::LocalId{"known"}, models::RemoteId{"r-known"}));
  // Four profiles go in and three rows come back, keyed by remote id. Expecting `uuid-2` and not
  // `uuid-1` for `r-new` shows that the later of its two entries supplies the row.
  const auto rows = writer.write(
      {remoteProfile("r-known"), remoteProfile("r-me", "", true), remoteProfile("r-new"), remoteProfile("r-new")});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.at(models::RemoteId{"r-known"}).profileId.value, "known");
  EXPECT_EQ(rows.at(models::RemoteId{"r-me"}).profileId, models::MurraProfile::MY_PROFILE_LOCAL_ID());
  EXPECT_EQ(rows.at(models::RemoteId{"r-new"}).profileId.value, "uuid-2") << "one row for a repeated profile, the last";
  EXPECT_EQ(profiles->rows.at("known").nbLikes, 7) << "the service's values replace the stored ones";
  EXPECT_EQ(profiles->batchWrites, 1);
}

// `a` and `b` share one picture and `c` has none, so three stored profiles leave a single index
// row. The input carries no extension; `jpg` is the writer's choice.
TEST_F(RemoteProfileWriterTest, PicturesAreIndexedOnce) {
  writer.write({remoteProfile("a", "pic"), remoteProfile("b", "pic"), remoteProfile("c", "")});
  const auto all = indexes->readAll();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].remoteOrvikFileId, models::RemoteId{"pic"});
  EXPECT_EQ(all[0].extension, "jpg");
  EXPECT_EQ(profiles->rows.size(), 3u);
}

}  // namespace
}  // namespace murra::v2::test
