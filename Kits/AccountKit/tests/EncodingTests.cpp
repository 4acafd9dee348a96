// Parameter encodings, the value-to-text helpers and the wire's date format.
#include <AccountKit/REST/APIHelper.h>
#include <AccountKit/REST/CodableHelper.h>
#include <AccountKit/REST/ParameterEncoding.h>
#include <AccountKit/REST/URLSessionImplementations.h>

#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <fstream>

namespace orvik::account::test {
namespace {

using platform::net::QueryItem;
using platform::net::URL;
using platform::net::URLRequest;

// Checks how parameters turn into query items, header text and request bodies, and how a file name
// and a date are read back out of text. An encoding test builds a request with requestFor, hands
// it to an encoder's encode together with named parameters, and inspects the request that comes
// back. The result is a separate request, which is why the query test can encode the same input
// several times. requestFor dereferences the parse result directly, so the URL given to it must be
// one that URL::parse accepts.
URLRequest requestFor(const std::string& url, const std::string& method = "POST") {
  return URLRequest(*URL::parse(url), method);
}

ParameterValue text(std::string value) { return ParameterScalar(std::move(value)); }
// The 64-bit argument type lets callers pass a plain literal such as 1 without spelling out
// std::int64_t.
ParameterValue integer(std::int64_t value) { return ParameterScalar(value); }

// std::map orders its keys, so writing b before a in the initialisers has no effect and a comes
// out first. The flag in each QueryParameter chooses between one item per list element and one
// item joined with commas.
TEST(APIHelperTests, QueryItemsAreSortedAndListsExplodeOnRequest) {
  const ParameterList xy = {ParameterScalar(std::string("x")), ParameterScalar(std::string("y"))};
  auto exploded = APIHelper::mapValuesToQueryItems(
      std::map<std::string, QueryParameter>{{"b", {integer(1), true}}, {"a", {ParameterValue(xy), true}}});
  EXPECT_EQ(exploded, (std::vector<QueryItem>{{"a", "x"}, {"a", "y"}, {"b", "1"}}));
  auto joined = APIHelper::mapValuesToQueryItems(
      std::map<std::string, QueryParameter>{{"b", {integer(1), false}}, {"a", {ParameterValue(xy), false}}});
  EXPECT_EQ(joined, (std::vector<QueryItem>{{"a", "x,y"}, {"b", "1"}}));

  // With no item to return, the result is an empty optional rather than an empty vector, and that
  // is what EXPECT_FALSE tests.
  EXPECT_FALSE(APIHelper::mapValuesToQueryItems(std::map<std::string, QueryParameter>{{"a", {std::nullopt, true}}}));
  // Exploding gives one item per element, so a list of zero elements gives zero items and the
  // whole result is absent.
  EXPECT_FALSE(APIHelper::mapValuesToQueryItems(
      std::map<std::string, QueryParameter>{{"a", {ParameterValue(ParameterList{}), true}}}));
  // Joined instead of exploded, the same empty list still yields one item, so the name a stays in
  // the query.
  EXPECT_EQ(APIHelper::mapValuesToQueryItems(
                std::map<std::string, QueryParameter>{{"a", {ParameterValue(ParameterList{}), false}}}),
            (std::vector<QueryItem>{{"a", ""}}));
}

TEST(APIHelperTests, ValuesBecomeText) {
  EXPECT_EQ(APIHelper::convertAnyToString(ParameterScalar(true)), "true");
  EXPECT_EQ(APIHelper::convertAnyToString(ParameterScalar(std::int64_t{-42})), "-42");
  EXPECT_FALSE(APIHelper::convertAnyToString(std::nullopt));
  // Nil elements are dropped before joining: a, nil, b gives "a,b" and not "a,,b". Y has no value
  // at all, so its header disappears.
  const ParameterList withGap = {ParameterScalar(std::string("a")), std::nullopt, ParameterScalar(std::string("b"))};
  EXPECT_EQ(APIHelper::rejectNilHeaders({{"X", ParameterValue(withGap)}, {"Y", std::nullopt}}),
            (std::map<std::string, std::string>{{"X", "a,b"}}));
  EXPECT_FALSE(APIHelper::rejectNil({{"a", std::nullopt}}));
  auto converted = APIHelper::convertBoolToString(Parameters{{"f", ParameterScalar(false)}});
  // std::get throws if the value still holds a bool, so this checks the stored type as well as the
  // text.
  EXPECT_EQ(std::get<std::string>(std::get<ParameterScalar>(converted->at("f"))), "false");
}

TEST(ParameterEncodingTests, JsonBodyKeepsAnExistingContentType) {
  auto parameters = JSONDataEncoding::encodingParameters(std::string("{}"));
  auto plain = JSONDataEncoding().encode(requestFor("http://h/p"), parameters);
  EXPECT_EQ(plain.headers.value("Content-Type"), "application/json");
  EXPECT_EQ(plain.body, "{}");
  // The header has to be set before encode runs. The encoder fills in application/json just when
  // the request has no content type yet.
  auto request = requestFor("http://h/p");
  request.headers.set("Content-Type", "application/vnd+json");
  EXPECT_EQ(JSONDataEncoding().encode(request, parameters).headers.value("Content-Type"), "application/vnd+json");

  // Empty input gives no parameters at all, and the next call shows what that means for a request:
  // neither a content type nor a body is added.
  EXPECT_FALSE(JSONDataEncoding::encodingParameters(std::string()));
  auto empty = JSONDataEncoding().encode(requestFor("http://h/p"), std::nullopt);
  EXPECT_FALSE(empty.headers.contains("Content-Type"));
  EXPECT_TRUE(empty.body.empty());
}

// Given parameters replace the old query as a whole instead of merging with it: c=3 is gone from
// the result, and the new items are sorted by name.
TEST(ParameterEncodingTests, QueryReplacesTheUrlsQuery) {
  auto request = requestFor("http://h/p?c=3", "GET");
  EXPECT_EQ(URLEncoding().encode(request, Parameters{{"b", integer(2)}, {"a", integer(1)}}).url.string(),
            "http://h/p?a=1&b=2");
  // An empty map counts as nothing to encode, so the URL keeps the query it had.
  EXPECT_EQ(URLEncoding().encode(request, Parameters{}).url.string(), "http://h/p?c=3");
  // An unescaped & or = inside the value would split it into further items. The space becomes %20,
  // not a plus sign.
  EXPECT_EQ(URLEncoding().encode(request, Parameters{{"q", text("a&b=c d")}}).url.string(),
            "http://h/p?q=a%26b%3Dc%20d");
  EXPECT_EQ(URLEncoding().encode(URLRequest(), std::nullopt).url.string(), "");
}

// Traced for b: the space becomes %20, & becomes %26, = becomes %3D and + becomes %2B. The plus
// has to be escaped because form decoders read a bare one as a space.
TEST(ParameterEncodingTests, FormBodyEscapesEverythingButLettersAndDigits) {
  auto request = FormURLEncoding().encode(requestFor("http://h/p"),
                                          Parameters{{"b", text("x y&z=+")}, {"a", integer(1)}});
  EXPECT_EQ(request.body, "a=1&b=x%20y%26z%3D%2B");
  EXPECT_EQ(request.headers.value("Content-Type"), "application/x-www-form-urlencoded");
  // Unlike the JSON encoding, the form encoding sets its content type even when there are no
  // parameters and the body stays empty.
  auto empty = FormURLEncoding().encode(requestFor("http://h/p"), std::nullopt);
  EXPECT_TRUE(empty.body.empty());
  EXPECT_EQ(empty.headers.value("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(ParameterEncodingTests, FormBodyKeepsTheLettersMarksAndDigitsOfEveryScript) {
  // Pairs a value with the text expected after "k=" in the body.
  struct Case {
    const char* value;
    const char* encoded;
  };
  const Case cases[] = {
      {"Zo\u00e9", "Zo\u00e9"},                // a precomposed letter stays, as UTF-8
      {"Zoe\u0301", "Zoe\u0301"},              // and so does a combining mark
      {"\u65e5\u672c 1", "\u65e5\u672c%201"},  // ideographs stay; the space is escaped
      {"\u0661\u0662", "\u0661\u0662"},        // digits of another script
      {"\u00a0", "%C2%A0"},                    // a no-break space, escaped byte by byte
      {"\U0001F600", "%F0%9F%98%80"},          // an emoji is not alphanumeric
      {"a\xFF"
       "b",
       "a%FFb"},  // a byte that is not UTF-8
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    auto request = FormURLEncoding().encode(requestFor("http://h/p"), Parameters{{"k", text(c.value)}});
    EXPECT_EQ(request.body, std::string("k=") + c.encoded);
  }
}

// The entry named body supplies the bytes, which go out without any escaping. An entry under
// another name leaves the request without a content type.
TEST(ParameterEncodingTests, OctetStreamTakesTheBodyParameter) {
  auto request = OctetStreamEncoding().encode(requestFor("http://h/p"),
                                              Parameters{{"body", ParameterScalar(Bytes{"\x01\x02"})}});
  EXPECT_EQ(request.body, "\x01\x02");
  EXPECT_EQ(request.headers.value("Content-Type"), "application/octet-stream");
  auto untouched = OctetStreamEncoding().encode(requestFor("http://h/p"), Parameters{{"other", integer(1)}});
  EXPECT_FALSE(untouched.headers.contains("Content-Type"));
  // The file is read during encode, so a path that can't be read surfaces as an exception here and
  // not as a request with an empty body.
  EXPECT_THROW(OctetStreamEncoding().encode(requestFor("http://h/p"),
                                            Parameters{{"body", ParameterScalar(FileURL{"/nonexistent/x"})}}),
               std::exception);
}

// Returns what follows the fixed prefix of the content type. The header must be present, because
// the optional is dereferenced without a check.
std::string boundaryOf(const URLRequest& request) {
  const std::string type = *request.headers.value("Content-Type");
  const std::string prefix = "multipart/form-data; boundary=";
  // EXPECT is used because gtest's ASSERT macros return without a value, which does not compile in
  // a function that returns a string. Searching backwards from position 0 makes rfind a
  // starts-with test.
  EXPECT_EQ(type.rfind(prefix, 0), 0u);
  return type.substr(prefix.size());
}

TEST(ParameterEncodingTests, MultipartBodyHasOnePartPerValue) {
  auto request = FormDataEncoding().encode(requestFor("http://h/p"), Parameters{{"k", text("v")}});
  const std::string b = boundaryOf(request);
  EXPECT_EQ(b.rfind("Boundary-", 0), 0u);
  // Pins the whole framing: two dashes and the boundary, the part's header, a blank line, the
  // value, then the boundary again with two dashes on both sides to close the body.
  EXPECT_EQ(request.body, "--" + b + "\r\nContent-Disposition: form-data; name=\"k\"\r\n\r\nv\r\n--" + b + "--\r\n");

  // A list becomes one part per element, each repeating the name k, with a single closing boundary
  // after the last.
  const ParameterList two = {ParameterScalar(std::string("1")), ParameterScalar(std::string("2"))};
  auto list = FormDataEncoding().encode(requestFor("http://h/p"), Parameters{{"k", ParameterValue(two)}});
  // Read from this request's own header, so the test does not depend on two encodings sharing a
  // boundary.
  const std::string lb = boundaryOf(list);
  const std::string part = "Content-Disposition: form-data; name=\"k\"\r\n\r\n";
  EXPECT_EQ(list.body, "--" + lb + "\r\n" + part + "1\r\n--" + lb + "\r\n" + part + "2\r\n--" + lb + "--\r\n");

  // With no parameters to encode, a multipart type already on the request stays as it was, without
  // a boundary added.
  auto unchanged = requestFor("http://h/p");
  unchanged.headers.set("Content-Type", "multipart/form-data");
  EXPECT_EQ(FormDataEncoding().encode(unchanged, Parameters{}).headers.value("Content-Type"), "multipart/form-data");
}

TEST(ParameterEncodingTests, MultipartNamesCannotInjectHeaders) {
  platform::test::TempDir dir;
  // The file is really created under this name, so the test needs a file system that accepts
  // quotes, colons and line breaks in names.
  const auto file = dir / "pho\"to\r\nX-Evil: 1.png";
  // The temporary stream is closed at the end of this statement, so the content is on disk before
  // encode reads it.
  std::ofstream(file) << "PNG";
  auto request = FormDataEncoding().encode(
      requestFor("http://h/p"),
      Parameters{{"a\"\r\nX-Injected: yes", text("v")}, {"file", ParameterScalar(FileURL{file})}});
  // The names may still appear in altered form; what must not occur is a line break directly
  // before them, since that would start a new header line.
  EXPECT_EQ(request.body.find("\r\nX-Injected"), std::string::npos);
  EXPECT_EQ(request.body.find("\r\nX-Evil"), std::string::npos);
  EXPECT_NE(request.body.find("Content-Type: image/png\r\n"), std::string::npos);

  // A line break in a content type supplied by the callback makes encode throw, whereas names
  // containing one are still encoded.
  auto custom = FormDataEncoding([](const FileURL&) { return std::optional<std::string>("text/x\r\nX-Evil: 1"); });
  EXPECT_THROW(custom.encode(requestFor("http://h/p"), Parameters{{"file", ParameterScalar(FileURL{file})}}),
               std::exception);
}

TEST(ParameterEncodingTests, FilePartsCarryTheirTypeAndName) {
  platform::test::TempDir dir;
  std::ofstream(dir / "photo.png") << "PNG";
  auto request = FormDataEncoding().encode(requestFor("http://h/p"),
                                           Parameters{{"f", ParameterScalar(FileURL{dir / "photo.png"})}});
  // Looks for the part as one run of text, which fixes the order of name, file name, type, blank
  // line and content without needing the boundary.
  EXPECT_NE(request.body.find("name=\"f\"; filename=\"photo.png\"\r\nContent-Type: image/png\r\n\r\nPNG\r\n"),
            std::string::npos);
  EXPECT_EQ(FormDataEncoding::mimeType("x.unknownext"), "application/octet-stream");
}

TEST(ParameterEncodingTests, ContentDispositionGivesOnlyAFileName) {
  struct Case {
    const char* header;
    std::optional<std::string> name;
  };
  // Both slash and backslash count as separators, so "../../x/y.txt" gives "y.txt". Surrounding
  // spaces are trimmed, and a last component of ".." counts as no name.
  const std::vector<Case> cases = {
      {R"(attachment; filename="report.pdf")", "report.pdf"}, {R"(attachment; filename=" spaced.txt ")", "spaced.txt"},
      {R"(attachment; filename="../../x/y.txt")", "y.txt"},   {R"(attachment; filename="..\..\win.txt")", "win.txt"},
      {R"(attachment; filename="..")", std::nullopt},         {"inline", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header);
    EXPECT_EQ(URLSessionRequestBuilderFactory::fileName(c.header), c.name);
  }
}

TEST(DateFormatterTests, ReadsTheThreeWireFormsAndWritesMilliseconds) {
  const OpenISO8601DateFormatter formatter;
  const auto main = formatter.date("2024-05-06T07:08:09.010Z");
  // The next line dereferences the date, so the test has to stop here if parsing failed.
  ASSERT_TRUE(main);
  EXPECT_EQ(formatter.string(*main), "2024-05-06T07:08:09.010Z");
  EXPECT_EQ(formatter.string(*formatter.date("2024-05-06T07:08:09Z")), "2024-05-06T07:08:09.000Z");
  // The offset is subtracted to reach UTC: 07:08:09 at +02:00 is written as 05:08:09Z.
  EXPECT_EQ(formatter.string(*formatter.date("2024-05-06T07:08:09+02:00")), "2024-05-06T05:08:09.000Z");
  // A date without a time is read as midnight UTC.
  EXPECT_EQ(formatter.string(*formatter.date("2024-05-06")), "2024-05-06T00:00:00.000Z");
  // Refused forms include a different field order, a time without an offset and a fraction of one
  // digit instead of three.
  for (const char* bad : {"06/05/2024", "2024-05-06T07:08:09", "2024-05-06T07:08:09.1Z", ""}) {
    EXPECT_FALSE(formatter.date(bad)) << bad;
  }
}

}  // namespace
}  // namespace orvik::account::test
