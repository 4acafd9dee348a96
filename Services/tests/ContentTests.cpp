// Static content under "/content/": content types, missing files, and paths that try to leave
// the content folder.
#include "ServicesFixture.h"

#include <gmock/gmock.h>

namespace dotwell::services::test {
namespace {

namespace fs = std::filesystem;

class ContentTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    writeFile(contentDir() / "catalog.json", R"({"pictures":[]})");
    writeFile(contentDir() / "images" / "cat.png", "\x89PNG fake");
    writeFile(contentDir() / "images" / "Dog.JPG", "\xff\xd8 fake");
    writeFile(contentDir() / "notes.txt", "hello");
    writeFile(contentDir() / "blob.bin", "raw");
    // Beside the content folder, where no request may reach.
    writeFile(dir_ / "secret.txt", "OUTSIDE-SECRET");
  }
};

TEST_F(ContentTest, ServesFilesWithTheirContentTypes) {
  struct Case {
    std::string path, type, body;
  };
  const Case cases[] = {
      {"/content/catalog.json", "application/json", R"({"pictures":[]})"},
      {"/content/images/cat.png", "image/png", "\x89PNG fake"},
      {"/content/images/Dog.JPG", "image/jpeg", "\xff\xd8 fake"},
      {"/content/notes.txt", "text/plain; charset=utf-8", "hello"},
      {"/content/blob.bin", "application/octet-stream", "raw"},
      {"/content/images%2Fcat.png", "image/png", "\x89PNG fake"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpReply reply = client().get(c.path);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("content-type"), c.type);
    EXPECT_EQ(reply.body, c.body);
  }
}

TEST_F(ContentTest, MissingFilesAndFoldersAreNotFound) {
  for (const char* path : {"/content/nothing.json", "/content/images", "/content/images/", "/content/", "/content"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(client().get(path).status, 404);
  }
}

TEST_F(ContentTest, ContentIsReadOnly) {
  EXPECT_EQ(client().send("PUT", "/content/notes.txt", {}, "overwritten").status, 405);
  EXPECT_EQ(client().postJson("/content/notes.txt", "{}").status, 405);
  EXPECT_EQ(client().get("/content/notes.txt").body, "hello");
}

TEST_F(ContentTest, PathsThatLeaveTheFolderAreNotFound) {
  fs::create_symlink(dir_ / "secret.txt", contentDir() / "link.txt");
  fs::create_directory_symlink(dir_.path(), contentDir() / "linked-dir");
  fs::create_symlink(contentDir() / "notes.txt", contentDir() / "inside-link.txt");
  for (const char* path : {
           "/content/../secret.txt",
           "/content/..%2fsecret.txt",
           "/content/..%2Fsecret.txt",
           "/content/%2e%2e/secret.txt",
           "/content/%2e%2e%2fsecret.txt",
           "/content/images/..%2f..%2fsecret.txt",
           "/content/images/../../secret.txt",
           "/content//etc/passwd",
           "/content/%2fetc%2fpasswd",
           "/content/link.txt",
           "/content/linked-dir/secret.txt",
           "/content/notes.txt%00.png",
       }) {
    SCOPED_TRACE(path);
    const HttpReply reply = client().get(path);
    EXPECT_EQ(reply.status, 404);
    EXPECT_THAT(reply.body, ::testing::Not(::testing::HasSubstr("OUTSIDE-SECRET")));
    EXPECT_THAT(reply.body, ::testing::Not(::testing::HasSubstr("root:")));
  }
  // A link that stays inside the folder is an ordinary file.
  EXPECT_EQ(client().get("/content/inside-link.txt").body, "hello");
}

}  // namespace
}  // namespace dotwell::services::test
