// JSON paths: building, text form, equality, and reading and writing values in data documents.
#include <v2/json_path/JsonPath.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace murra::v2::json_path {
namespace {

using JsonPath::Object;
using JsonPath::Root;
using JsonPath::RootBuilder;
using JsonPath::Value;

// The result of `obj` can be dropped because the builder changes itself. An empty list gives a
// path with a value directly under the root, so `pathOf({}, "id")` prints as `$.id`.
Root pathOf(std::initializer_list<std::string> objects, std::string value) {
  RootBuilder builder;
  for (const auto& key : objects) builder.obj(key);
  return builder.value(std::move(value));
}

TEST(JsonPath, BuildsAndPrintsPaths) {
  const Root abc = JsonPath::path([](RootBuilder& b) { return b.obj("a").obj("b").value("c"); });
  EXPECT_EQ(abc.toString(), "$.a.b.c");
  EXPECT_EQ(abc, Root(Object("a", Object("b", Value("c")))));
  EXPECT_EQ(Root(Value("id")).toString(), "$.id");
  // `next()` on the root gives the first node of the chain, and the free `toString` prints the
  // node structure, unlike the member `toString`, which prints the `$.a.b.c` form.
  EXPECT_EQ(JsonPath::toString(abc.next()), "Object(key=a, next=Object(key=b, next=Value(key=c)))");

  // The builder keeps its keys: a second value() gives a second path with the same objects.
  RootBuilder builder;
  builder.obj("x");
  const Root first = builder.value("y");
  const Root second = builder.value("z");
  EXPECT_EQ(first.toString(), "$.x.y");
  EXPECT_EQ(second.toString(), "$.x.z");
}

TEST(JsonPath, EqualityRunsDownTheChain) {
  const Root a = pathOf({"a", "b"}, "c");
  const Root same = pathOf({"a", "b"}, "c");
  EXPECT_EQ(a, same);
  // Equal paths must hash alike, or a hashed container could hold the same path twice.
  EXPECT_EQ(std::hash<Root>{}(a), std::hash<Root>{}(same));
  EXPECT_NE(a, pathOf({"x", "a", "b"}, "c"));
  EXPECT_NE(a, pathOf({"a", "b"}, "d"));
  // The kind of node counts as well as its key: `$.a` differs from `$.a.a` although both start
  // with the key a.
  EXPECT_NE(Root(Value("a")), Root(Object("a", Value("a"))));
  // Keys are opaque: a full stop is part of the key, not a separator.
  EXPECT_NE(pathOf({"a.b"}, "c"), pathOf({"a", "b"}, "c"));
  EXPECT_EQ(Value("k").copy("m"), Value("m"));
}

TEST(JsonPath, GetValueTable) {
  struct Case {
    Root path;
    const char* document;
    std::optional<std::string> expected;
    // Tells the two empty outcomes apart: `nullopt` with `fails` false is a plain absence of a
    // value, while `fails` true demands a JsonPathError.
    bool fails = false;
  };
  // Scalars come back as text, so 12 reads as "12". A missing member at any depth, or a null at
  // the end of the path, reads as no value. A member that exists with the wrong kind is an error:
  // an object or array at the end, or anything but an object on the way, including null.
  const Case cases[] = {
      {pathOf({}, "id"), R"({"id":"abc"})", "abc"},
      {pathOf({}, "id"), R"({"id":12})", "12"},
      {pathOf({}, "id"), R"({"id":-1.5})", "-1.5"},
      {pathOf({}, "id"), R"({"id":true})", "true"},
      {pathOf({}, "id"), R"({"id":null})", std::nullopt},
      {pathOf({}, "id"), R"({"other":1})", std::nullopt},
      {pathOf({}, "id"), R"({"id":{}})", std::nullopt, true},
      {pathOf({}, "id"), R"({"id":["a"]})", std::nullopt, true},
      {pathOf({"a"}, "b"), R"({"a":{"b":"deep"}})", "deep"},
      {pathOf({"a"}, "b"), R"({"c":{}})", std::nullopt},
      {pathOf({"a"}, "b"), R"({"a":{}})", std::nullopt},
      {pathOf({"a"}, "b"), R"({"a":"text"})", std::nullopt, true},
      {pathOf({"a"}, "b"), R"({"a":null})", std::nullopt, true},
      {pathOf({"a"}, "b"), R"({"a":[{"b":1}]})", std::nullopt, true},
      {pathOf({"a.b"}, "c"), R"({"a.b":{"c":"dotted"}})", "dotted"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toString() + " in " + c.document);
    // Each case runs on both nlohmann document types, since `getValue` accepts either and must
    // answer the same whether members keep their written order or are sorted by key.
    const auto ordered = nlohmann::ordered_json::parse(c.document);
    const auto sorted = nlohmann::json::parse(c.document);
    if (c.fails) {
      EXPECT_THROW((void)c.path.getValue(ordered), JsonPathError);
      EXPECT_THROW((void)c.path.getValue(sorted), JsonPathError);
    } else {
      EXPECT_EQ(c.path.getValue(ordered), c.expected);
      EXPECT_EQ(c.path.getValue(sorted), c.expected);
    }
  }
}

TEST(JsonPath, AddValueTable) {
  struct Case {
    Root path;
    const char* document;
    const char* expected;  // compact text, member order significant; null: fails
  };
  // The written value is "x" in each case. Only the last key may be missing, as in `$.a.c`, where
  // c is added inside the existing a.
  const Case cases[] = {
      // A new member goes after the others; the nested object keeps its place.
      {pathOf({"a"}, "c"), R"({"z":0,"a":{"b":1},"y":2})", R"({"z":0,"a":{"b":1,"c":"x"},"y":2})"},
      // A replaced member keeps its place, whatever its kind was.
      {pathOf({}, "m"), R"({"z":0,"m":{"k":1},"a":2})", R"({"z":0,"m":"x","a":2})"},
      {pathOf({}, "m"), R"({"m":[1,2]})", R"({"m":"x"})"},
      {pathOf({}, "m"), R"({"m":null})", R"({"m":"x"})"},
      {pathOf({}, "m"), R"({})", R"({"m":"x"})"},
      // Intermediate objects are never created, and must be objects.
      {pathOf({"a"}, "b"), R"({"c":{}})", nullptr},
      {pathOf({"a"}, "b"), R"({"a":"text"})", nullptr},
      {pathOf({"a", "b"}, "c"), R"({"a":{"b":[]}})", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.toString() + " in " + c.document);
    const auto input = nlohmann::ordered_json::parse(c.document);
    // The snapshot is compared after the failing cases too, so a write that throws halfway down
    // the path must not leave a partial change in the input.
    const auto before = input.dump();
    if (c.expected) {
      const auto result = c.path.addValue("x", input);
      // Ordered documents dump their members in stored order, so this text comparison also catches
      // a member that moved.
      EXPECT_EQ(result.dump(), c.expected);
      EXPECT_EQ(c.path.getValue(result), "x");
    } else {
      EXPECT_THROW((void)c.path.addValue("x", input), JsonPathError);
    }
    EXPECT_EQ(input.dump(), before) << "the input document is never changed";
  }
}

TEST(JsonPath, AddValueOnSortedDocumentsToo) {
  const auto input = nlohmann::json::parse(R"({"a":{"b":1}})");
  const auto result = pathOf({"a"}, "c").addValue("x", input);
  EXPECT_EQ(result, nlohmann::json::parse(R"({"a":{"b":1,"c":"x"}})"));
  // The new member must appear in the returned copy alone, including inside the nested object.
  EXPECT_FALSE(input["a"].contains("c"));
}

}  // namespace
}  // namespace murra::v2::json_path
