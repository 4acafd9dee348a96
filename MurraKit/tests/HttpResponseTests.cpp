// Statuses, response values, network exceptions and the services' error body.
#include <v2/network/Response.h>
#include <v2/network/ResponseBodyError.h>

#include <gtest/gtest.h>

namespace murra::v2::network {
namespace {

// Matching is by exact number, not by range: 201 and 204 become UNKNOWN although they are
// successful HTTP codes, and 503 does not fall back to INTERNAL_SERVER_ERROR.
TEST(HttpResponse, StatusFromCodeTakesExactCodesOnly) {
  const std::vector<std::pair<int, Status>> cases = {
      {200, Status::SUCCESS},
      {400, Status::BAD_REQUEST},
      {401, Status::UNAUTHORIZED},
      {403, Status::FORBIDDEN},
      {404, Status::NOT_FOUND},
      {409, Status::CONFLICT},
      {422, Status::UNPROCESSABLE_ENTITY},
      {500, Status::INTERNAL_SERVER_ERROR},
      {201, Status::UNKNOWN},
      {204, Status::UNKNOWN},
      {302, Status::UNKNOWN},
      {429, Status::UNKNOWN},
      {503, Status::UNKNOWN},
      {-1, Status::UNKNOWN},
  };
  for (const auto& [code, status] : cases) {
    EXPECT_EQ(fromStatusCode(code), status) << code;
    // The way back from status to code is checked for named statuses alone. The unlisted codes
    // collapse into UNKNOWN, so 429 cannot be recovered from it; UNKNOWN gives -1 instead.
    if (status != Status::UNKNOWN) {
      EXPECT_EQ(statusCode(status), code);
    }
  }
  EXPECT_EQ(statusCode(Status::UNKNOWN), -1);
}

TEST(HttpResponse, ErrorBecomesNetworkException) {
  const Error error{Status::NOT_FOUND, "unknown", ""};
  const auto notFound = error.asNetworkException();
  EXPECT_EQ(notFound.httpCode(), 404);
  EXPECT_EQ(notFound.errorKind(), "unknown");
  // An empty message still leaves its label and the space after it at the end of the text.
  EXPECT_STREQ(notFound.what(), "Network exception. code 404 | kind unknown | message ");
  EXPECT_EQ(error.copy(Status::UNKNOWN, "k", "m").asNetworkException().httpCode(), -1);
}

TEST(HttpResponse, ValuesCompareAndPrint) {
  const Error conflict{Status::CONFLICT, "k", "m"};
  EXPECT_EQ(conflict, conflict.copy(Status::CONFLICT, "k", "m"));
  EXPECT_NE(conflict, conflict.copy(Status::CONFLICT, "k", "other"));
  EXPECT_EQ(toString(Success<std::string>{Status::SUCCESS, std::nullopt}), "Success(status=SUCCESS, data=null)");
  EXPECT_EQ(toString(Error{Status::NOT_FOUND, "gone", "no such post"}),
            "Error(status=NOT_FOUND, kind=gone, message=no such post)");
}

TEST(HttpResponse, ErrorBodyDecodesStrictly) {
  struct Case {
    const char* text;
    std::optional<ResponseBodyError> expected;
  };
  // Member order is free and extra members are ignored, but both fields must be present as
  // strings. A null, a number, a missing message, a top-level array and text that is not JSON each
  // fail to decode.
  const std::vector<Case> cases = {
      {R"({"message":"m","kind":"k"})", ResponseBodyError{"m", "k"}},
      {R"({"kind":"k","message":"m","extra":[1]})", ResponseBodyError{"m", "k"}},
      {R"({"message":"m","kind":null})", std::nullopt},
      {R"({"kind":"k"})", std::nullopt},
      {R"({"message":1,"kind":"k"})", std::nullopt},
      {R"(["m","k"])", std::nullopt},
      {"<html></html>", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // An empty `expected` means that decoding must throw, not that it returns nothing.
    if (c.expected) {
      EXPECT_EQ(ResponseBodyError::decode(c.text), *c.expected);
    } else {
      EXPECT_THROW(ResponseBodyError::decode(c.text), ResponseBodyDecodingError);
    }
  }
  // The text is compared exactly, which fixes compact output with message before kind.
  EXPECT_EQ((ResponseBodyError{"m", "k"}).encode(), R"({"message":"m","kind":"k"})");
}

}  // namespace
}  // namespace murra::v2::network
