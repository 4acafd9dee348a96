// The raw-files route: files of the content folder's "raw_files" subfolder by id, malformed ids
// refused, and ids that try to leave the folder answered like missing files.
#include "ServicesFixture.h"

#include <Services/RawFilesModule.h>

#include <gmock/gmock.h>

namespace dotwell::services::test {
namespace {

namespace fs = std::filesystem;

// Asks a running server for files by id and checks status, type and bytes. SetUp lays out files
// inside raw_files, one beside it in the content folder and one outside that folder, each with its
// own text, so a reply's body tells which place it was read from. Uploaded files, kept under the
// state folder, are reached through the same route.
class RawFilesTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    writeFile(contentDir() / "raw_files" / "heart.pxca", std::string("PXCA\x01\x00bytes", 11));
    writeFile(contentDir() / "raw_files" / "tracks" / "calm-01", "music bytes");
    writeFile(contentDir() / "raw_files" / "a b?c", "odd name");
    writeFile(contentDir() / "catalog.json", R"({"inside":"content but not raw_files"})");
    writeFile(dir_ / "secret.txt", "OUTSIDE-SECRET");
  }
};

TEST_F(RawFilesTest, ServesAnyFileUnderRawFilesAsBytes) {
  struct Case {
    std::string path, body;
  };
  // Slash, space and question mark are part of the id once decoded, and a name without an
  // extension is served like the others.
  const Case cases[] = {
      {"/raw_files/heart.pxca", std::string("PXCA\x01\x00bytes", 11)},
      {"/raw_files/tracks/calm-01", "music bytes"},
      {"/raw_files/tracks%2Fcalm-01", "music bytes"},  // an id with "/" sent as one segment
      {"/raw_files/a%20b%3Fc", "odd name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpReply reply = client().get(c.path);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("content-type"), "application/octet-stream");
    EXPECT_EQ(reply.body, c.body);
  }
}

TEST_F(RawFilesTest, MalformedIdsAreRefusedAndMissingFilesNotFound) {
  struct Case {
    std::string path;
    int status;
  };
  // 404 answers a well-formed id that names no plain file; 400 answers an id refused for its form,
  // whatever is on disk.
  const Case cases[] = {
      {"/raw_files/missing.pxca", 404},
      {"/raw_files/tracks", 404},  // a folder
      {"/raw_files/", 400},
      {"/raw_files/.hidden", 400},
      {"/raw_files/tracks//calm-01", 400},
      {"/raw_files/tracks/", 400},
      {"/raw_files/a%5Cb", 400},
      {"/raw_files/" + std::string(513, 'x'), 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(client().get(c.path).status, c.status);
  }
  // 512 characters is the longest id allowed, one less than the refused path above. Asking
  // isValidId directly needs no file of that name.
  EXPECT_TRUE(RawFilesModule::isValidId(std::string(512, 'x')));
  for (const char* id : {"a\nb", "a\rb", "a\x7f", "..", "x/../y", "x/./y"}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(RawFilesModule::isValidId(id));
  }
}

TEST_F(RawFilesTest, IdsThatLeaveTheFolderNeverReachOutside) {
  // The id "link" is well formed, so checking the text of ids is not enough here: the refusal has
  // to come from where the link leads.
  fs::create_symlink(dir_ / "secret.txt", contentDir() / "raw_files" / "link");
  for (const char* path : {
           "/raw_files/../catalog.json",
           "/raw_files/..%2fcatalog.json",
           "/raw_files/%2e%2e%2f%2e%2e%2fsecret.txt",
           "/raw_files/tracks/..%2F..%2F..%2Fsecret.txt",
           "/raw_files/%2fetc%2fpasswd",
           "/raw_files/link",
           "/raw_files/heart.pxca%00.txt",
       }) {
    SCOPED_TRACE(path);
    const HttpReply reply = client().get(path);
    // Either refusal will do; what counts is that no body carries text from the outside file, the
    // catalog or the system's password file.
    EXPECT_THAT(reply.status, ::testing::AnyOf(400, 404));
    EXPECT_THAT(reply.body, ::testing::Not(::testing::HasSubstr("OUTSIDE-SECRET")));
    EXPECT_THAT(reply.body, ::testing::Not(::testing::HasSubstr("inside")));
    EXPECT_THAT(reply.body, ::testing::Not(::testing::HasSubstr("root:")));
  }
}

TEST_F(RawFilesTest, ServesFilesUploadedThroughTheFileServiceByTheirId) {
  const std::string id = "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9";
  writeFile(state().folder() / "murra_files" / id, "JPEG bytes");
  const HttpReply reply = client().get("/raw_files/" + id);
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "JPEG bytes");
  // A content file of the same name wins; nothing but plain ids reaches the uploads.
  writeFile(contentDir() / "raw_files" / id, "content bytes");
  EXPECT_EQ(client().get("/raw_files/" + id).body, "content bytes");
  EXPECT_EQ(client().get("/raw_files/..%2Fmurra_files%2F" + id).status, 400);
  // A well-formed id, but with a folder in front, so it is looked up among the content files only
  // and not found.
  EXPECT_EQ(client().get("/raw_files/sub%2F" + id).status, 404);
}

}  // namespace
}  // namespace dotwell::services::test
