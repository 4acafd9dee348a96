#include <Platform/Net/URL.h>
#include <Platform/Net/URLBuilder.h>
#include <Platform/Net/URLError.h>

#include <gtest/gtest.h>

namespace {

using platform::net::percentEncodePathSegment;
using platform::net::QueryItem;
using platform::net::URL;
using platform::net::URLBuilder;

TEST(URLParseTests, AcceptsWellFormedAbsoluteURLs) {
  struct Case {
    const char* text;
    const char* scheme;
    const char* host;
    int port;  // 0: none
    const char* path;
    const char* query;  // nullptr: none
    const char* string;
  };
  const Case cases[] = {
      {"http://example.com", "http", "example.com", 0, "/", nullptr, "http://example.com/"},
      {"HTTPS://Example.COM:8443/a/b?x=1&y", "https", "example.com", 8443, "/a/b", "x=1&y",
       "https://example.com:8443/a/b?x=1&y"},
      {"http://127.0.0.1:1234/a%2Fb/", "http", "127.0.0.1", 1234, "/a%2Fb/", nullptr, "http://127.0.0.1:1234/a%2Fb/"},
      {"http://[::1]:80/x?", "http", "[::1]", 80, "/x", "", "http://[::1]:80/x?"},
      {"http://h/p#frag", "http", "h", 0, "/p", nullptr, "http://h/p#frag"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = URL::parse(c.text);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->scheme(), c.scheme);
    EXPECT_EQ(url->host(), c.host);
    EXPECT_EQ(url->port().value_or(0), c.port);
    EXPECT_EQ(url->percentEncodedPath(), c.path);
    EXPECT_EQ(url->percentEncodedQuery().has_value(), c.query != nullptr);
    if (c.query) {
      EXPECT_EQ(*url->percentEncodedQuery(), c.query);
    }
    EXPECT_EQ(url->string(), c.string);
  }
}

TEST(URLParseTests, RefusesMalformedURLs) {
  const char* cases[] = {
      "",
      "example.com/path",
      "/relative/path",
      "http:/one-slash",
      "http://",
      "http://user:secret@example.com/",
      "http://example.com:0/",
      "http://example.com:65536/",
      "http://example.com:12ab/",
      "http://exa mple.com/",
      "http://example.com/a b",
      "http://example.com/%zz",
      "http://example.com/%4",
      "http://example.com/\xC3\xA9",
      "http://example.com/a\"b",
      "http://example.com/?q=<x>",
      "1http://example.com/",
      "http://[::1/",
  };
  for (const char* text : cases) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(URL::parse(text).has_value());
  }
}

TEST(URLParseTests, DecodesSegmentsAndQueryItems) {
  auto url = URL::parse("http://h/a%2Fb/c%20d?x=1%262&flag&y=&z=a+b");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->pathSegments(), (std::vector<std::string>{"a/b", "c d"}));
  EXPECT_EQ(url->queryItems(), (std::vector<QueryItem>{{"x", "1&2"}, {"flag", std::nullopt}, {"y", ""}, {"z", "a+b"}}));
  EXPECT_EQ(url->redacted(), "http://h/a%2Fb/c%20d");
}

// The reference resolution examples of RFC 3986 section 5.4, against its base URL.
TEST(URLResolveTests, ResolvesReferencesAsRFC3986) {
  const auto base = URL::parse("http://a/b/c/d;p?q");
  ASSERT_TRUE(base);
  struct Case {
    const char* reference;
    const char* expected;
  };
  const Case cases[] = {
      {"g", "http://a/b/c/g"},
      {"./g", "http://a/b/c/g"},
      {"g/", "http://a/b/c/g/"},
      {"/g", "http://a/g"},
      {"//g", "http://g/"},
      {"?y", "http://a/b/c/d;p?y"},
      {"g?y", "http://a/b/c/g?y"},
      {"#s", "http://a/b/c/d;p?q#s"},
      {"g#s", "http://a/b/c/g#s"},
      {";x", "http://a/b/c/;x"},
      {"", "http://a/b/c/d;p?q"},
      {".", "http://a/b/c/"},
      {"..", "http://a/b/"},
      {"../g", "http://a/b/g"},
      {"../..", "http://a/"},
      {"../../../g", "http://a/g"},
      {"/./g", "http://a/g"},
      {"/../g", "http://a/g"},
      {"g.", "http://a/b/c/g."},
      {"g/../h", "http://a/b/c/h"},
      {"https://other:8443/x?y", "https://other:8443/x?y"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    auto resolved = base->resolve(c.reference);
    ASSERT_TRUE(resolved.has_value());
    EXPECT_EQ(resolved->string(), c.expected);
  }
  EXPECT_FALSE(base->resolve("g h").has_value());
  EXPECT_FALSE(base->resolve("http://").has_value());
}

TEST(URLBuilderTests, EncodesEverySegmentAndQueryValue) {
  struct Case {
    const char* text;
    const char* inPath;
    const char* inQuery;
  };
  const Case cases[] = {
      {"plain-id_1.2~", "plain-id_1.2~", "plain-id_1.2~"},
      {"a/b?c&d", "a%2Fb%3Fc%26d", "a%2Fb%3Fc%26d"},
      {"x=y#z+w", "x%3Dy%23z%2Bw", "x%3Dy%23z%2Bw"},
      {"space here", "space%20here", "space%20here"},
      {"caf\xC3\xA9", "caf%C3%A9", "caf%C3%A9"},
      // Dot-only segments are encoded too, so no normaliser can take them for "up one level".
      {"..", "%2E%2E", ".."},
      {".", "%2E", "."},
      {"%41", "%2541", "%2541"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto url = URLBuilder("http", "example.com")
                   .appendingPathSegment("items")
                   .appendingPathSegment(c.text)
                   .addingQueryItem("id", c.text)
                   .build();
    EXPECT_EQ(percentEncodePathSegment(c.text), c.inPath);
    EXPECT_EQ(url.percentEncodedPath(), std::string("/items/") + c.inPath);
    EXPECT_EQ(url.percentEncodedQuery().value(), std::string("id=") + c.inQuery);
    EXPECT_EQ(url.pathSegments().back(), c.text);
    EXPECT_EQ(url.queryItems().at(0).value, c.text);
  }
}

TEST(URLBuilderTests, ExtendsABaseURL) {
  auto base = URL::parse("http://127.0.0.1:8080/api/v2/?key=1");
  ASSERT_TRUE(base);
  auto url = URLBuilder(*base).appendingPathSegments({"posts", "p/1"}).addingQueryFlag("full").build();
  EXPECT_EQ(url.string(), "http://127.0.0.1:8080/api/v2/posts/p%2F1?key=1&full");
  EXPECT_EQ(URLBuilder("https", "h").build().string(), "https://h/");
  EXPECT_THROW(URLBuilder("http", "bad host").build(), platform::net::URLError);
}

}  // namespace
