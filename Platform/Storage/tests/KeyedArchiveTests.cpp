/*
 * Builds binary keyed archives with libplist and decodes them again, covering a sound object
 * graph, a table of malformed ones, and the line between shared references and runaway expansion.
 * ArchiveBuilder appends objects to a table and returns their indexes, which later objects and the
 * top entry use as references; build() then joins the parts and serialises them for
 * KeyedArchive::decode. Several tests write indexes as plain numbers, so the order of the add
 * calls is part of each fixture.
 */
#include <Platform/Storage/KeyedArchive.h>

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <string>
#include <utility>
#include <vector>

namespace platform {
namespace {

using namespace std::chrono;

// Writes keyed-archive fixtures the way the phone's archiver lays them out.
class ArchiveBuilder {
 public:
  // Slot 0 holds "$null", so reference 0 stands for no value and the first object added gets index
  // 1.
  ArchiveBuilder() : root_(plist_new_dict()), objects_(plist_new_array()), top_(plist_new_dict()) {
    plist_array_append_item(objects_, plist_new_string("$null"));
  }
  // Freeing root_ frees everything attached to it, so top_ and objects_ are freed here only if
  // build() never attached them; doing it regardless would free them twice. An archive built
  // without $top is the case where top_ is still loose.
  ~ArchiveBuilder() {
    plist_free(root_);
    if (!topAttached_) plist_free(top_);
    if (!objectsAttached_) plist_free(objects_);
  }

  /// Appends `node` to $objects (taking it) and returns its index.
  std::uint64_t add(plist_t node) {
    plist_array_append_item(objects_, node);
    // The node is already in the array, so its index is the size less one: the first addition
    // makes the size 2 and gets index 1.
    return plist_array_get_size(objects_) - 1;
  }
  std::uint64_t addString(const char* text) { return add(plist_new_string(text)); }
  // A class description is an object in the same table. `classes` runs from the class itself up
  // through its ancestors, and the returned index is what addObject() takes as `classIndex`.
  std::uint64_t addClass(const char* name, std::vector<const char*> classes) {
    plist_t entry = plist_new_dict();
    plist_dict_set_item(entry, "$classname", plist_new_string(name));
    plist_t list = plist_new_array();
    for (const char* c : classes) plist_array_append_item(list, plist_new_string(c));
    plist_dict_set_item(entry, "$classes", list);
    return add(entry);
  }
  /// An object of class `classIndex` with `fields` (nodes taken).
  std::uint64_t addObject(std::uint64_t classIndex, std::vector<std::pair<const char*, plist_t>> fields) {
    return add(objectNode(classIndex, std::move(fields)));
  }
  // The dictionary takes over every node in `fields`, so a node can go into one object only. The
  // result is not in the table until it is passed to add().
  static plist_t objectNode(std::uint64_t classIndex, std::vector<std::pair<const char*, plist_t>> fields) {
    plist_t object = plist_new_dict();
    plist_dict_set_item(object, "$class", plist_new_uid(classIndex));
    for (auto& [name, node] : fields) plist_dict_set_item(object, name, node);
    return object;
  }
  // The indexes are not checked, so a list may point at an object that is added later; the cycle
  // and nesting fixtures rely on that.
  static plist_t uids(std::vector<std::uint64_t> indices) {
    plist_t array = plist_new_array();
    for (auto i : indices) plist_array_append_item(array, plist_new_uid(i));
    return array;
  }
  void setTop(const char* key, std::uint64_t index) { plist_dict_set_item(top_, key, plist_new_uid(index)); }

  // Each switch spoils one part of an otherwise sound archive, so a refusal can be traced to that
  // part.
  struct Options {
    bool withTop = true;
    const char* archiver = "NSKeyedArchiver";
  };
  // Call it once per builder: it hands objects_ and top_ over to root_, which owns them from then
  // on.
  std::string build(Options options) {
    plist_dict_set_item(root_, "$archiver", plist_new_string(options.archiver));
    plist_dict_set_item(root_, "$version", plist_new_uint(100000));
    plist_dict_set_item(root_, "$objects", objects_);
    objectsAttached_ = true;
    if (options.withTop) {
      plist_dict_set_item(root_, "$top", top_);
      topAttached_ = true;
    }
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root_, &bytes, &length);
    // The binary form contains NUL bytes, so the copy goes by length. The buffer belongs to
    // libplist and is released with its own function.
    std::string result(bytes, length);
    plist_to_bin_free(bytes);
    return result;
  }
  std::string build() { return build(Options{}); }

 private:
  plist_t root_;
  plist_t objects_;
  plist_t top_;
  // These two flags turn true once root_ owns the node, which tells the destructor to leave it
  // alone.
  bool topAttached_ = false;
  bool objectsAttached_ = false;
};

TEST(KeyedArchiveTests, ResolvesObjectsCollectionsAndValues) {
  ArchiveBuilder b;
  const auto stringClass = b.addClass("NSMutableString", {"NSMutableString", "NSString", "NSObject"});
  const auto arrayClass = b.addClass("NSMutableArray", {"NSMutableArray", "NSArray", "NSObject"});
  const auto dictClass = b.addClass("NSDictionary", {"NSDictionary", "NSObject"});
  const auto dataClass = b.addClass("NSData", {"NSData", "NSObject"});
  const auto dateClass = b.addClass("NSDate", {"NSDate", "NSObject"});
  const auto pictureClass = b.addClass("DWPicture", {"DWPicture", "NSObject"});

  const auto title = b.addString("Lighthouse");
  // A mutable string is archived as an object wrapping its text, unlike the bare string above;
  // both must come out as plain strings.
  const auto mutableTitle = b.addObject(stringClass, {{"NS.string", plist_new_string("draft")}});
  const auto colour = b.addString("#ff8800");
  // The same string twice and then reference 0: the shared object must appear at both places, and
  // the null must keep its place as the third element.
  const auto colours = b.addObject(arrayClass, {{"NS.objects", ArchiveBuilder::uids({colour, colour, 0})}});
  const auto key = b.addString("layers");
  // This number sits in the table and is reached by reference, while "width" below is stored
  // inside its object; both have to decode to an integer.
  const auto value = b.add(plist_new_uint(3));
  const auto meta = b.addObject(
      dictClass, {{"NS.keys", ArchiveBuilder::uids({key})}, {"NS.objects", ArchiveBuilder::uids({value})}});
  const char pixels[] = {1, 2, 3};
  const auto data = b.addObject(dataClass, {{"NS.data", plist_new_data(pixels, 3)}});
  const auto date = b.addObject(dateClass, {{"NS.time", plist_new_real(86400.5)}});
  const auto picture = b.addObject(pictureClass, {{"title", plist_new_uid(title)},
                                                  {"draft", plist_new_uid(mutableTitle)},
                                                  {"colours", plist_new_uid(colours)},
                                                  {"meta", plist_new_uid(meta)},
                                                  {"pixels", plist_new_uid(data)},
                                                  {"created", plist_new_uid(date)},
                                                  {"width", plist_new_uint(32)},
                                                  {"scale", plist_new_real(1.5)},
                                                  {"finished", plist_new_bool(1)},
                                                  {"owner", plist_new_uid(0)}});
  b.setTop("root", picture);

  const KeyedArchive archive = KeyedArchive::decode(b.build());
  const ArchivedValue* root = archive.value("root");
  ASSERT_NE(root, nullptr);
  const ArchivedObject* object = root->objectValue();
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->className, "DWPicture");
  EXPECT_EQ(object->classes, (std::vector<std::string>{"DWPicture", "NSObject"}));

  using V = ArchivedValue;
  EXPECT_EQ(*object->field("title"), V(std::string("Lighthouse")));
  EXPECT_EQ(*object->field("draft"), V(std::string("draft")));
  EXPECT_EQ(*object->field("colours"), V(V::Array{V(std::string("#ff8800")), V(std::string("#ff8800")), V()}));
  ASSERT_NE(object->field("meta")->find("layers"), nullptr);
  EXPECT_EQ(*object->field("meta")->find("layers"), V(std::int64_t{3}));
  EXPECT_EQ(*object->field("pixels"), V(V::Data{1, 2, 3}));
  // NS.time counts seconds from the start of 2001 UTC, which is 978307200 seconds after the Unix
  // epoch. The fixture's 86400.5 adds one day and half a second, giving 2 January 2001,
  // 00:00:00.5.
  const V::Date expectedDate = V::Date{} + seconds{978307200 + 86400} + milliseconds{500};
  EXPECT_EQ(*object->field("created"), V(expectedDate));
  EXPECT_EQ(*object->field("width"), V(std::int64_t{32}));
  EXPECT_EQ(*object->field("scale"), V(1.5));
  EXPECT_EQ(*object->field("finished"), V(true));
  // A field that refers to "$null" is present and null, not missing, so field() still yields
  // something to dereference.
  EXPECT_TRUE(object->field("owner")->isNull());
}

TEST(KeyedArchiveTests, MalformedArchivesAreRefusedWithAClearError) {
  struct Case {
    const char* name;
    std::string bytes;
    // A fragment the error text must contain, so a case refused for another reason fails.
    const char* message;
  };
  std::vector<Case> cases;

  {
    ArchiveBuilder b;  // an object whose field refers back to itself
    const auto cls = b.addClass("Node", {"Node", "NSObject"});
    // The class took index 1, so this object lands at 2 and its "next" names itself.
    const auto self = b.addObject(cls, {{"next", plist_new_uid(2)}});
    b.setTop("root", self);
    cases.push_back({"cycle", b.build(), "cycle"});
  }
  {
    ArchiveBuilder b;  // two objects referring to each other through an array
    const auto cls = b.addClass("NSArray", {"NSArray", "NSObject"});
    // `first` lands at 2 and points ahead to 3, the object added next, which points back to 2.
    const auto first = b.addObject(cls, {{"NS.objects", ArchiveBuilder::uids({3})}});
    b.addObject(cls, {{"NS.objects", ArchiveBuilder::uids({first})}});
    b.setTop("root", first);
    cases.push_back({"indirect cycle", b.build(), "cycle"});
  }
  {
    ArchiveBuilder b;
    // The table holds nothing but "$null", so 99 lies far past its end.
    b.setTop("root", 99);
    cases.push_back({"reference out of range", b.build(), "outside $objects"});
  }
  {
    ArchiveBuilder b;
    const auto cls = b.addClass("Thing", {"Thing"});
    b.addObject(cls, {{"x", plist_new_uint(1)}});
    cases.push_back({"missing $top", b.build({.withTop = false}), "$top"});
  }
  {
    ArchiveBuilder b;
    // Reference 0 is in range, which leaves the archiver's name as the only thing to refuse.
    b.setTop("root", 0);
    cases.push_back({"other archiver", b.build({.archiver = "NSArchiver"}), "$archiver"});
  }
  {
    ArchiveBuilder b;  // 80 objects each holding the next
    const auto cls = b.addClass("Node", {"Node", "NSObject"});
    // With the class at 1, object i lands at i + 2 and refers to i + 3. The last one, i = 79, sits
    // at 81 and refers to 82, the "end" string added below. The chain therefore has no cycle and
    // no stray reference, and only its depth can be refused.
    for (std::uint64_t i = 0; i < 80; ++i) b.addObject(cls, {{"next", plist_new_uid(cls + i + 2)}});
    b.addString("end");
    b.setTop("root", cls + 1);
    cases.push_back({"too deep", b.build(), "deeper than 64"});
  }
  {
    ArchiveBuilder b;
    const auto obj = b.add(plist_new_dict());
    b.setTop("root", obj);
    cases.push_back({"object without class", b.build(), "$class"});
  }
  {
    ArchiveBuilder b;
    const auto cls = b.addClass("NSDictionary", {"NSDictionary", "NSObject"});
    // Two keys but one object, so the second key has no value to pair with.
    const auto dict = b.addObject(
        cls, {{"NS.keys", ArchiveBuilder::uids({0, 0})}, {"NS.objects", ArchiveBuilder::uids({0})}});
    b.setTop("root", dict);
    cases.push_back({"dictionary with unequal halves", b.build(), "unequal"});
  }
  cases.push_back({"not a property list", "garbage", "not a property list"});

  for (const auto& c : cases) {
    // Caught by hand instead of with EXPECT_THROW because the message is checked too; an exception
    // of another type escapes and fails the test.
    try {
      KeyedArchive::decode(c.bytes);
      ADD_FAILURE() << c.name << ": decoded";
    } catch (const KeyedArchiveError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << c.name << ": " << error.what();
    }
  }
}

TEST(KeyedArchiveTests, SharedReferencesAreFineButExponentialOnesAreBounded) {
  {
    ArchiveBuilder b;  // one string referred to from two places is not a cycle
    const auto cls = b.addClass("NSArray", {"NSArray"});
    const auto text = b.addString("same");
    const auto array = b.addObject(cls, {{"NS.objects", ArchiveBuilder::uids({text, text})}});
    b.setTop("root", array);
    const auto archive = KeyedArchive::decode(b.build());
    EXPECT_EQ(archive.value("root")->arrayValue()->size(), 2u);
  }
  {
    ArchiveBuilder b;  // every level refers to the next one twice: 2^40 values if expanded
    const auto cls = b.addClass("NSArray", {"NSArray"});
    // The first array will land right after the class, at 2. Level i sits at first + i and names
    // first + i + 1 twice, so the last level, i = 39, reaches the leaf at 42.
    const std::uint64_t first = cls + 1;
    for (std::uint64_t i = 0; i < 40; ++i) {
      b.addObject(cls, {{"NS.objects", ArchiveBuilder::uids({first + i + 1, first + i + 1})}});
    }
    b.addString("leaf");
    b.setTop("root", first);
    // Forty levels stay under the depth limit of 64 and nothing refers back, so neither of those
    // checks can refuse this; the amount of expansion itself has to be bounded.
    EXPECT_THROW(KeyedArchive::decode(b.build()), KeyedArchiveError);
  }
}

}  // namespace
}  // namespace platform
