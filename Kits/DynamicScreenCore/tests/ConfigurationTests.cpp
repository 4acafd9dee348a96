// Configuration folders: the document, its containers and pages, the reference rules and the
// navigation lookups of the built configuration.
#include <DynamicScreenCore/ConfigurationFolder.h>
#include <DynamicScreenCore/DynamicScreenError.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <DynamicScreenCore/PageContainers.h>

#include <Platform/TestSupport/TempDir.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using orvik::DynamicScreenError;
using orvik::MemberNames;

constexpr const char* kSingleId = "11111111-1111-1111-1111-111111111111";
constexpr const char* kHorizontalId = "22222222-2222-2222-2222-222222222222";
constexpr const char* kGraphId = "33333333-3333-3333-3333-333333333333";
constexpr const char* kPackId = "44444444-4444-4444-4444-444444444444";
constexpr const char* kConfigId = "55555555-5555-5555-5555-555555555555";

// The pages differ in their viewID alone, which is how a test recognises a page after loading and
// can check the order of allPages.
json pageJson(const std::string& viewID) {
  return json{{"portrait",
               {{"viewID", viewID},
                {"viewConstraints", json::array()},
                {"views", json::array()},
                {"isOverriden", false},
                {"scrollable", false},
                {"backgroundColor", "#FFFFFF"},
                {"requirements", json::array()},
                {"capabilities", json::array()}}}};
}

/// A configuration folder: the document and files as JSON, changed by each test, then written.
struct Fixture {
  // The unchanged document must build, since each rule case starts from it. Both placement keys
  // name the same graph. The target "nowhere" points to a container that is not in the list, and
  // this is accepted: a navigation target needs a well-formed UUID, while the root container must
  // really exist.
  json document = json::parse(
      std::string(R"({"uuid":")") + kConfigId + R"(",
    "navigationPack":{"uuid":")" +
      kPackId + R"(","placementKeyToNavigationGraphUuid":{"app_launch_onboarding":")" + kGraphId +
      R"(","Other_Key":")" + kGraphId + R"("}},
    "navigationGraphs":[{"uuid":")" +
      kGraphId + R"(","rootPageContainerUuid":")" + kHorizontalId + R"(",
      "requirements":["r1"],"capabilities":["orientation_portrait"],
      "navigationTargetToPageContainerUuid":{"next_screen":")" +
      kSingleId + R"(","nowhere":"66666666-6666-6666-6666-666666666666"}}],
    "pageContainers":[
      {"uuid":")" +
      kSingleId + R"(","type":"single_page_container","filename":"single.json"},
      {"uuid":")" +
      kHorizontalId +
      R"(","title":"Steps","type":"horizontal_multi_page_container","filename":"steps/horizontal.json","requirements":["q"]}],
    "extraKeys":{"tab_order":"[1]"}})");
  // The keys are paths relative to the folder and have to match the filename members of the
  // document. The horizontal container sits in a subfolder, so that loading also covers a
  // container file that is not at the top level.
  std::map<std::string, json> files{
      {"single.json",
       json::parse(
           std::string(R"({"uuid":")") + kSingleId +
           R"(","type":"single_page_container","orientation":"portrait","platformDependantProperties":{},"pageFilename":"p0.json"})")},
      {"steps/horizontal.json", json::parse(std::string(R"({"uuid":")") + kHorizontalId +
                                            R"(","type":"horizontal_multi_page_container","orientation":"both",
         "platformDependantProperties":{"statusBarStyle":"dark","contextualStates":[{"identifier":"theme","values":["a","b"]}]},
         "swipeable":true,"foregroundPageFilename":"fg.json","backgroundPageFilename":"bg.json",
         "stepByStepPages":[{"movingPageFilename":"m1.json","staticPageFilename":"s1.json"},{"movingPageFilename":"m2.json","staticPageFilename":"s2.json"}]})")},
  };
  // Each name serves as the file name without its extension and as the viewID inside the file. A
  // page file named by one of the containers needs an entry here, or the folder does not build.
  std::vector<std::string> pages{"p0", "fg", "bg", "m1", "s1", "m2", "s2"};

  void write(const fs::path& folder) const {
    const auto put = [&](const std::string& name, const std::string& text) {
      // An ofstream does not create missing directories, so the parent comes first. The stream is
      // a temporary that closes at the end of its statement, which means the text is on disk
      // before anything reads the folder.
      fs::create_directories((folder / name).parent_path());
      std::ofstream(folder / name) << text;
    };
    put(orvik::kConfigurationDocumentName, document.dump());
    for (const auto& [name, value] : files) put(name, value.dump());
    for (const auto& page : pages) {
      const std::string name = page == "p0" ? "p0.json" : (page + ".json");
      // Apart from p0, each page is written twice, under steps/ and at the top level. The page
      // names in steps/horizontal.json therefore lead to a file whether they are taken relative to
      // that container file or to the configuration folder.
      put(page == "p0" ? name : "steps/" + name, pageJson(page).dump());
      put(name, pageJson(page).dump());
    }
  }
};

/// Snake-cases every member name of the records, leaving the map-valued members' keys alone.
json snakeDocument(const json& camel) {
  // The names are in camel case because they are compared with the key as it stands before
  // conversion.
  static const std::set<std::string> maps{"placementKeyToNavigationGraphUuid", "navigationTargetToPageContainerUuid",
                                          "extraKeys"};
  // A std::function, because the lambda calls itself and needs a name to do so. It captures that
  // name by reference and must not outlive this call.
  std::function<json(const json&)> convert = [&](const json& v) -> json {
    if (v.is_array()) {
      json out = json::array();
      for (const auto& e : v) out.push_back(convert(e));
      return out;
    }
    if (!v.is_object()) return v;
    json out = json::object();
    for (auto it = v.begin(); it != v.end(); ++it) {
      // The name of a map-valued member is converted like any other, but its value is copied
      // whole. So navigationTargetToPageContainerUuid changes while "Other_Key" inside a map keeps
      // its capitals; placement keys and targets are data and not member names.
      out[platform::json::toSnakeCase(it.key())] = maps.count(it.key()) ? it.value() : convert(it.value());
    }
    return out;
  };
  return convert(camel);
}

// Writes the fixture to a fresh folder and decodes it. The TempDir is destroyed on return, so
// callers work with what was loaded into the configuration. Exceptions from decoding pass through,
// which the rule tests rely on.
orvik::DynamicConfiguration build(const Fixture& fixture, MemberNames names = MemberNames::SnakeCase) {
  const platform::test::TempDir dir;
  fixture.write(dir.path());
  return orvik::decodeConfigurationFolder(dir.path(), names);
}

TEST(ConfigurationFolderTest, BuildsTheWholeConfiguration) {
  const auto config = build(Fixture{});
  EXPECT_EQ(config.id().rawValue, *platform::Uuid::parse(kConfigId));
  EXPECT_EQ(config.extraKeys(), (std::map<std::string, std::string>{{"tab_order", "[1]"}}));
  ASSERT_EQ(config.pageContainers().size(), 2U);

  // The lookup goes from the placement key through the navigation pack to the graph, and from its
  // rootPageContainerUuid to the container.
  const auto root = config.rootPageContainer("app_launch_onboarding");
  ASSERT_TRUE(root);
  EXPECT_EQ(root->type(), orvik::PageContainerType::horizontalMultiPageContainer);
  EXPECT_EQ(root->title(), "Steps");
  EXPECT_EQ(root->requirements(), std::vector<std::string>{"q"});
  const auto& horizontal = dynamic_cast<const orvik::HorizontalMultiPageContainer&>(*root);
  EXPECT_EQ(horizontal.orientation(), orvik::Orientation::both);
  EXPECT_EQ(horizontal.statusBarStyle(), orvik::StatusBarStyle::dark);
  EXPECT_TRUE(horizontal.swipeable());
  ASSERT_EQ(horizontal.contextualStates().size(), 1U);
  EXPECT_EQ(horizontal.contextualStates()[0]->values(), (std::vector<std::string>{"a", "b"}));
  std::vector<std::string> order;
  for (const auto& page : root->allPages()) order.push_back(page->portrait()->viewID);
  // The steps come first, each with its moving page before its static one, then the foreground and
  // the background, although the file names those two ahead of the steps.
  EXPECT_EQ(order, (std::vector<std::string>{"m1", "s1", "m2", "s2", "fg", "bg"}));
  EXPECT_EQ(horizontal.multiPageStepByStepPages()[0]->movingPageData(),
            horizontal.multiPageStepByStepPages()[0]->movingPage()->pageData());

  const auto single = config.pageContainer(orvik::PageContainerId(*platform::Uuid::parse(kSingleId)));
  ASSERT_TRUE(single);
  // The single-page entry has no title, capabilities or status bar style. These are filled with
  // the text "unknow", an empty list and undefined instead of failing the load.
  EXPECT_EQ(single->title(), "unknow");
  EXPECT_TRUE(single->capabilities().empty());
  EXPECT_EQ(single->type(), orvik::PageContainerType::singlePageContainer);
  EXPECT_EQ(dynamic_cast<const orvik::SinglePageContainer&>(*single).statusBarStyle(),
            orvik::StatusBarStyle::undefined);

  const auto graph = config.navigationGraph("app_launch_onboarding");
  ASSERT_TRUE(graph);
  EXPECT_EQ(config.navigationGraph("Other_Key"), graph);
  EXPECT_FALSE(config.navigationGraph("App_launch_onboarding"));
  // The document has one graph but two placement keys that lead to it, and the list has an entry
  // for each key, so the size is 2 and not 1.
  EXPECT_EQ(config.allNavigationGraphs().size(), 2U);
  ASSERT_EQ(graph->navigationActions().size(), 2U);
  const orvik::NavigationTarget wanted("next_screen");
  // The action is searched for by its target and not taken by index, so the test does not depend
  // on the order of the actions.
  const auto action = std::find_if(graph->navigationActions().begin(), graph->navigationActions().end(),
                                   [&](const auto& a) { return a->navigationTarget()->isEqual(&wanted); });
  ASSERT_NE(action, graph->navigationActions().end());
  // An action stores just the id of its container, so reaching the container takes a second lookup
  // in the configuration.
  EXPECT_EQ(config.pageContainer((*action)->pageContainerId()), single);
}

TEST(ConfigurationFolderTest, SnakeCaseDocumentReadsLikeCamelCase) {
  Fixture camel;
  Fixture snake = camel;
  snake.document = snakeDocument(camel.document);
  // The container files are converted too, but the page files are not: write() creates them from
  // the page names, with their exact keys.
  for (auto& [name, file] : snake.files) file = snakeDocument(file);
  // These two checks are about the helper itself. Had it converted nothing, the comparison below
  // would pass without testing anything; had it converted the map keys too, "Other_Key" would be
  // gone.
  ASSERT_TRUE(snake.document.contains("navigation_pack"));
  ASSERT_TRUE(snake.document["navigation_pack"]["placement_key_to_navigation_graph_uuid"].contains("Other_Key"));

  const platform::test::TempDir camelDir;
  const platform::test::TempDir snakeDir;
  camel.write(camelDir.path());
  snake.write(snakeDir.path());
  const auto a = orvik::readConfigurationDocument(camelDir.path(), MemberNames::SnakeCase);
  const auto b = orvik::readConfigurationDocument(snakeDir.path(), MemberNames::SnakeCase);
  // Both records are compared in written form, so a member that was missed under its snake-case
  // name would show up as a difference.
  EXPECT_EQ(platform::json::write(a->toJson()), platform::json::write(b->toJson()));
  EXPECT_EQ(b->navigationPack->placementKeyToNavigationGraphUuid.count("app_launch_onboarding"), 1U);

  const auto config = orvik::decodeConfigurationFolder(snakeDir.path(), MemberNames::SnakeCase);
  EXPECT_TRUE(config.rootPageContainer("app_launch_onboarding"));
  EXPECT_TRUE(config.rootPageContainer("Other_Key"));
  // Page files are always read with their exact keys.
  EXPECT_THROW(
      orvik::Page::fromJson(snakeDocument(json::parse(
          R"({"portrait":{"viewID":"x","viewConstraints":[],"views":[],"isOverriden":false,"scrollable":false,"backgroundColor":"#FFF","requirements":[],"capabilities":[],"hideIfRegistered":true}})"))),
      orvik::ModelDecodingError);
}

// One change to a valid fixture and its expected outcome. The reason is compared even when it has
// no value: that stands for an error that must carry no reason, not for a reason left unchecked.
struct RuleCase {
  const char* name;
  std::function<void(Fixture&)> change;
  std::optional<DynamicScreenError::ErrorType> error;  // none: builds
  std::optional<std::string> reason;
};

TEST(ConfigurationFolderTest, ReferenceRules) {
  using T = DynamicScreenError::ErrorType;
  const std::string missing =
      "Missing mandatory RawSinglePageContainer property. uuid, orientation, statusBarStyle or contextualStates";
  // Similar mistakes are treated differently, so the cases come in contrasting pairs. A pack entry
  // that is not a UUID loses its placement and the rest still builds, but a well-formed UUID
  // without a graph is an error. Empty extra keys and empty steps are accepted, while leaving
  // either member out is not.
  const RuleCase cases[] = {
      {"upper-case root UUID matches",
       [](Fixture& f) {
         f.document["navigationGraphs"][0]["rootPageContainerUuid"] = "22222222-2222-2222-2222-222222222222";
       },
       std::nullopt, std::nullopt},
      {"unparsable pack entry drops its placement only",
       [](Fixture& f) { f.document["navigationPack"]["placementKeyToNavigationGraphUuid"]["broken"] = "nope"; },
       std::nullopt, std::nullopt},
      {"empty extra keys", [](Fixture& f) { f.document["extraKeys"] = json::object(); }, std::nullopt, std::nullopt},
      {"no extra keys", [](Fixture& f) { f.document.erase("extraKeys"); }, T::inconsistentJSON, std::nullopt},
      {"configuration UUID", [](Fixture& f) { f.document["uuid"] = "x"; }, T::inconsistentJSON,
       "Missing configuration UUID"},
      {"graph UUID", [](Fixture& f) { f.document["navigationGraphs"][0]["uuid"] = "x"; }, T::inconsistentJSON,
       "Missing navigation graph UUID or can't find pageContainer with rootPageContainerUuid"},
      {"root names no container",
       [](Fixture& f) {
         // This UUID is well formed but belongs to no container, so it passes parsing and fails in
         // the lookup. The error has the same reason as for a graph with a malformed UUID.
         f.document["navigationGraphs"][0]["rootPageContainerUuid"] = "77777777-7777-7777-7777-777777777777";
       },
       T::inconsistentJSON, "Missing navigation graph UUID or can't find pageContainer with rootPageContainerUuid"},
      {"target UUID",
       [](Fixture& f) { f.document["navigationGraphs"][0]["navigationTargetToPageContainerUuid"]["bad"] = "zz"; },
       T::inconsistentJSON, "Invalid UUID format for navigation target : zz"},
      {"pack UUID", [](Fixture& f) { f.document["navigationPack"]["uuid"] = "p"; }, T::inconsistentJSON,
       "Invalid UUID format for navigationPack p"},
      {"pack names no graph",
       [](Fixture& f) {
         // The UUID is written in lower case here and expected in upper case in the message, which
         // shows that the error prints the parsed value and not the text of the document.
         f.document["navigationPack"]["placementKeyToNavigationGraphUuid"]["x"] =
             "abcdefab-cdef-abcd-efab-cdefabcdefab";
       },
       T::inconsistentJSON, "No corresponding graph for UUID ABCDEFAB-CDEF-ABCD-EFAB-CDEFABCDEFAB"},
      {"unknown container type", [](Fixture& f) { f.document["pageContainers"][0]["type"] = "grid"; },
       T::inconsistentJSON, std::nullopt},
      {"container UUID", [](Fixture& f) { f.document["pageContainers"][0]["uuid"] = "u"; }, T::inconsistentJSON,
       std::nullopt},
      {"container orientation", [](Fixture& f) { f.files["single.json"]["orientation"] = "Portrait"; },
       T::inconsistentJSON, std::nullopt},
      {"null platform properties", [](Fixture& f) { f.files["single.json"]["platformDependantProperties"] = nullptr; },
       T::inconsistentJSON, std::nullopt},
      {"no steps", [](Fixture& f) { f.files["steps/horizontal.json"].erase("stepByStepPages"); }, T::inconsistentJSON,
       std::nullopt},
      {"empty steps", [](Fixture& f) { f.files["steps/horizontal.json"]["stepByStepPages"] = json::array(); },
       std::nullopt, std::nullopt},
      {"missing page file", [](Fixture& f) { f.files["single.json"]["pageFilename"] = "absent.json"; },
       T::inconsistentJSON, std::nullopt},
      {"page file that escapes", [](Fixture& f) { f.files["single.json"]["pageFilename"] = "../p0.json"; },
       T::inconsistentJSON, std::nullopt},
  };
  for (const auto& c : cases) {
    // A new fixture for each case, since the change edits it in place and would otherwise carry
    // over into the cases that follow.
    Fixture fixture;
    c.change(fixture);
    try {
      const auto config = build(fixture);
      // Reached when the folder was built, which is a failure if the case expects an error.
      EXPECT_FALSE(c.error) << c.name << ": built";
    } catch (const DynamicScreenError& error) {
      // This has to be an ASSERT: the next statement dereferences the optional, which is undefined
      // when it is empty. A failure here also ends the loop, so later cases do not run.
      ASSERT_TRUE(c.error) << c.name << ": " << error.what();
      EXPECT_EQ(error.errorType(), *c.error) << c.name;
      EXPECT_EQ(error.reason(), c.reason) << c.name << ": " << error.what();
    }
  }
}

TEST(ConfigurationFolderTest, UnsupportedTypeIsWrappedWithItsDescription) {
  Fixture fixture;
  fixture.document["pageContainers"][1]["type"] = "grid";
  try {
    build(fixture);
    ADD_FAILURE() << "built";
  } catch (const DynamicScreenError& error) {
    EXPECT_EQ(error.errorType(), DynamicScreenError::ErrorType::inconsistentJSON);
    // The outer error has the type inconsistentJSON, as for other bad documents, but its
    // description is that of the cause. This is how an unsupported type can be told apart.
    EXPECT_EQ(error.errorDescription(), "Unsupported PageContainer type");
  }
}

TEST(ConfigurationFolderTest, FileNamesStayInsideTheFolder) {
  const platform::test::TempDir dir;
  // The configuration folder lies one level below the temporary one, so that outside.json exists
  // and is a sibling of the folder. Names that lead to it are thus refused for where they point
  // and not because the file is missing.
  const fs::path folder = dir / "config";
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "sub" / "ok.json") << "{}";
  std::ofstream(dir / "outside.json") << "{}";
  // One link leads out of the folder and the other stays inside. Both names look harmless as text,
  // so telling them apart takes resolving the link: "link.json" must be refused and
  // "inner-link.json" accepted.
  fs::create_symlink(dir / "outside.json", folder / "link.json");
  fs::create_symlink(folder / "sub" / "ok.json", folder / "inner-link.json");

  // "sub/../../outside.json" starts inside the folder but goes down one level and up two, ending
  // beside it. The name with a zero character is built with an explicit length of 3, because a
  // plain literal would be cut at the zero and become "a".
  const std::pair<std::string, bool> cases[] = {
      {"sub/ok.json", true},
      {"inner-link.json", true},
      {"../outside.json", false},
      {"sub/../../outside.json", false},
      {"/etc/passwd", false},
      {"a\\b", false},
      {"", false},
      {std::string("a\0b", 3), false},
      {"link.json", false},
      {"..", false},
  };
  for (const auto& [name, allowed] : cases) {
    if (allowed) {
      EXPECT_NO_THROW(orvik::resolveConfigurationFile(folder, name)) << name;
    } else {
      try {
        orvik::resolveConfigurationFile(folder, name);
        // Reached when a forbidden name was resolved after all; without it such a name would go
        // unnoticed.
        ADD_FAILURE() << name << ": resolved";
      } catch (const DynamicScreenError& error) {
        EXPECT_EQ(error.errorType(), DynamicScreenError::ErrorType::inconsistentJSON) << name;
      }
    }
  }
}

TEST(ConfigurationLookupTest, DuplicateContainerIdsFindNone) {
  Fixture fixture;
  // Gives the first container the id of the second, so two entries share one id. The folder still
  // builds, but looking up that id finds neither container instead of picking one, and the root of
  // the placement, which has the same id, is not found either.
  fixture.document["pageContainers"][0]["uuid"] = kHorizontalId;
  const auto config = build(fixture);
  EXPECT_FALSE(config.pageContainer(orvik::PageContainerId(*platform::Uuid::parse(kHorizontalId))));
  EXPECT_FALSE(config.rootPageContainer("app_launch_onboarding"));
}

TEST(ConfigurationLookupTest, NavigationTargetsCompareExactly) {
  const orvik::NavigationTarget a("Shop");
  const orvik::NavigationTarget same("Shop");
  const orvik::NavigationTarget lower("shop");
  EXPECT_TRUE(a.isEqual(&same));
  // Equal targets must have equal hashes, or a hashed collection could hold the same target twice.
  // For unequal targets the test asks nothing of the hash.
  EXPECT_EQ(a.hash(), same.hash());
  EXPECT_FALSE(a.isEqual(&lower));
  EXPECT_FALSE(a.isEqual(nullptr));
  const orvik::DynamicConfiguration first(std::nullopt, nullptr, {}, {});
  const orvik::DynamicConfiguration second(std::nullopt, nullptr, {}, {});
  // Without a given id each configuration gets its own, so two otherwise identical empty ones can
  // still be told apart.
  EXPECT_NE(first.id(), second.id());
  // The navigation pack is null here, and the lookups answer with an empty list and no graph
  // instead of failing.
  EXPECT_TRUE(first.allNavigationGraphs().empty());
  EXPECT_FALSE(first.navigationGraph("any"));
}

TEST(PageContainerEnumsTest, TextConversions) {
  EXPECT_EQ(orvik::orientationFromString("both"), orvik::Orientation::both);
  EXPECT_FALSE(orvik::orientationFromString("Portrait"));
  // The requirement form carries the prefix "orientation_" and is read by its own function; the
  // bare name "landscape" is refused there.
  EXPECT_EQ(orvik::orientationFromRequirementValue("orientation_landscape"), orvik::Orientation::landscape);
  EXPECT_FALSE(orvik::orientationFromRequirementValue("landscape"));
  // The value both can be read from text but has no requirement text of its own, so asking for one
  // throws. Callers have to deal with it before they convert.
  EXPECT_THROW(orvik::requirementValue(orvik::Orientation::both), std::logic_error);
  // A missing, an empty and an unknown text all give undefined, and "Dark" is unknown because of
  // its capital letter. Orientations and container types have no such fallback and yield no value,
  // so the caller has to handle that case.
  for (const auto& text :
       {std::optional<std::string>(), std::optional<std::string>(""), std::optional<std::string>("Dark")}) {
    EXPECT_EQ(orvik::statusBarStyleFromString(text), orvik::StatusBarStyle::undefined);
  }
  EXPECT_FALSE(orvik::pageContainerTypeFromString("single_page"));
  EXPECT_FALSE(orvik::pageContainerTypeFromString(""));
}

}  // namespace
