#include <Platform/Net/MultipartFormData.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using platform::net::MultipartFormData;

TEST(MultipartFormDataTests, BuildsFieldsAndFilesInOrder) {
  MultipartFormData form("XyZ");
  form.addField("title", "My art");
  form.addFile("image", "art.png", "image/png", std::string("\x89PNG\0data", 9));
  EXPECT_EQ(form.contentType(), "multipart/form-data; boundary=XyZ");
  static constexpr char kExpected[] =
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"title\"\r\n"
      "\r\n"
      "My art\r\n"
      "--XyZ\r\n"
      "Content-Disposition: form-data; name=\"image\"; filename=\"art.png\"\r\n"
      "Content-Type: image/png\r\n"
      "\r\n"
      "\x89PNG\0data\r\n"
      "--XyZ--\r\n";
  EXPECT_EQ(form.body(), std::string(kExpected, sizeof kExpected - 1));
}

TEST(MultipartFormDataTests, EscapesNamesSoTheyCannotBreakThePartHeader) {
  MultipartFormData form("b");
  form.addFile("na\"me", "evil\"\r\nContent-Type: text/html\r\n.png", "image/png", "x");
  const auto body = form.body();
  EXPECT_NE(body.find("name=\"na%22me\"; filename=\"evil%22%0D%0AContent-Type: text/html%0D%0A.png\"\r\n"),
            std::string::npos);
  EXPECT_EQ(body.find("\r\nContent-Type: text/html"), std::string::npos);
}

TEST(MultipartFormDataTests, RefusesBadContentTypesBoundariesAndCollisions) {
  MultipartFormData form("b0undary");
  EXPECT_THROW(form.addFile("f", "f.txt", "text/plain\r\nX: y", "x"), std::invalid_argument);
  EXPECT_THROW(MultipartFormData(""), std::invalid_argument);
  EXPECT_THROW(MultipartFormData("has\"quote"), std::invalid_argument);
  EXPECT_THROW(MultipartFormData(std::string(71, 'a')), std::invalid_argument);
  form.addField("f", "text --b0undary inside");
  EXPECT_THROW((void)form.body(), std::invalid_argument);
}

TEST(MultipartFormDataTests, RandomBoundariesDiffer) {
  EXPECT_NE(MultipartFormData().boundary(), MultipartFormData().boundary());
}

}  // namespace
