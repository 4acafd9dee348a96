// Static content under "/content/": content types, missing files, and paths that try to leave
// the content folder.
#include "ServicesFixture.h"

#include <Services/ContentModule.h>

#include <gmock/gmock.h>

namespace dotwell::services::test {
namespace {

namespace fs = std::filesystem;

// Checks static file serving by writing small files to disk, asking for them over HTTP and
// comparing status, headers and body with what was written. SetUp lays down the same files before
// each fixture test, so a test can add links of its own without affecting another. The range
// parser is also called directly with a header and a file size, which reaches cases such as an
// empty file without a server. Tests that expect a refusal often end with an ordinary read, which
// shows that the server still answers and the file is unchanged.
class ContentTest : public ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    writeFile(contentDir() / "catalog.json", R"({"pictures":[]})");
    writeFile(contentDir() / "images" / "cat.png", "\x89PNG fake");
    // The capitals in the extension matter: the answer must still be image/jpeg. The space after
    // \xd8 ends the escape; in "\xd8fake" the letters f and a would be read as further hex digits.
    writeFile(contentDir() / "images" / "Dog.JPG", "\xff\xd8 fake");
    writeFile(contentDir() / "notes.txt", "hello");
    writeFile(contentDir() / "blob.bin", "raw");
    writeFile(contentDir() / "pages" / "index.html", "<html></html>");
    writeFile(contentDir() / "pages" / "bridge.js", "void 0;");
    writeFile(contentDir() / "clip.mp4", "0123456789");
    // Beside the content folder, where no request may reach.
    writeFile(dir_ / "secret.txt", "OUTSIDE-SECRET");
  }
};

TEST_F(ContentTest, ServesFilesWithTheirContentTypes) {
  struct Case {
    std::string path, type, body;
  };
  // The %2F row must give the same file as the plain slash, so an encoded slash counts as a
  // separator. That is why the tests for paths outside the folder try encoded forms as well.
  const Case cases[] = {
      {"/content/catalog.json", "application/json", R"({"pictures":[]})"},
      {"/content/images/cat.png", "image/png", "\x89PNG fake"},
      {"/content/images/Dog.JPG", "image/jpeg", "\xff\xd8 fake"},
      {"/content/notes.txt", "text/plain; charset=utf-8", "hello"},
      {"/content/blob.bin", "application/octet-stream", "raw"},
      {"/content/images%2Fcat.png", "image/png", "\x89PNG fake"},
      {"/content/pages/index.html", "text/html; charset=utf-8", "<html></html>"},
      {"/content/pages/bridge.js", "text/javascript; charset=utf-8", "void 0;"},
      {"/content/clip.mp4", "video/mp4", "0123456789"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const HttpReply reply = client().get(c.path);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.header("content-type"), c.type);
    EXPECT_EQ(reply.body, c.body);
  }
}

// Both ends of a range are inclusive, so 0-3 is four bytes. For ten bytes, "-3" starts at 10 - 3 =
// 7, "8-100" is cut to end at 9, and "-100" is cut to start at 0. A start of 10 is already past
// the last byte, and a suffix of zero bytes selects nothing, so both give 416.
TEST_F(ContentTest, RangesOfBytesAreServedPartially) {
  struct Case {
    // An empty contentRange means that the reply must carry no such value, as for a whole file
    // answered with 200.
    std::string range;
    int status;
    std::string body, contentRange;
  };
  // The file holds "0123456789".
  const Case cases[] = {
      {"bytes=0-3", 206, "0123", "bytes 0-3/10"},
      {"bytes=4-", 206, "456789", "bytes 4-9/10"},
      {"bytes=-3", 206, "789", "bytes 7-9/10"},
      {"bytes=8-100", 206, "89", "bytes 8-9/10"},
      {"bytes=-100", 206, "0123456789", "bytes 0-9/10"},
      {"bytes=9-9", 206, "9", "bytes 9-9/10"},
      {"bytes=10-", 416, "", "bytes */10"},
      {"bytes=-0", 416, "", "bytes */10"},
      // A list of ranges gets the whole file.
      {"bytes=0-1,4-5", 200, "0123456789", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.range);
    const HttpReply reply = client().send("GET", "/content/clip.mp4", {{"Range", c.range}}, "");
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.header("content-range"), c.contentRange);
    // A 416 may carry any error text, so its body and type are left unchecked; the content-range
    // with the full size is still compared above.
    if (c.status != 416) {
      EXPECT_EQ(reply.body, c.body);
      EXPECT_EQ(reply.header("content-type"), "video/mp4");
      EXPECT_EQ(reply.header("accept-ranges"), "bytes");
    }
  }
}

// A header that can't be read as one range is ignored rather than refused, so the client gets the
// whole file. The long number is above the 64-bit maximum of about 1.8e19, so it must be caught as
// unreadable and not wrap into a small offset.
TEST(ContentByteRange, WhatIsNotOnePlainRangeAsksForTheWholeFile) {
  using Kind = ContentModule::ByteRange::Kind;
  for (const char* header :
       {"bytes=5-2", "items=0-3", "bytes=x-3", "bytes=3", "bytes=-", "bytes=1-2,5-6", "bytes=99999999999999999999-"}) {
    SCOPED_TRACE(header);
    EXPECT_EQ(ContentModule::byteRange(header, 10).kind, Kind::Whole);
  }
  // Both headers are well formed, but an empty file has no byte 0 and no last five bytes. The
  // result is therefore Unsatisfiable, not Whole.
  EXPECT_EQ(ContentModule::byteRange("bytes=0-", 0).kind, Kind::Unsatisfiable);
  EXPECT_EQ(ContentModule::byteRange("bytes=-5", 0).kind, Kind::Unsatisfiable);
}

// The images folder exists and holds files, yet it gives 404 with and without the final slash:
// folders are neither listed nor told apart from missing names.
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
  // The two links have harmless names inside the folder, so checking the text of the path can't
  // catch them. One is the last part of its path, the other a folder in the middle.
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
  // Links are never followed, not even one that stays inside the folder: a link can be changed
  // to point elsewhere between a check and the open.
  EXPECT_EQ(client().get("/content/inside-link.txt").status, 404);
  // The plain name still works, so the 404 for "notes.txt%00.png" comes from the encoded zero byte
  // and not from a missing file. A path cut at that byte would have opened notes.txt.
  EXPECT_EQ(client().get("/content/notes.txt").body, "hello");
}

}  // namespace
}  // namespace dotwell::services::test
