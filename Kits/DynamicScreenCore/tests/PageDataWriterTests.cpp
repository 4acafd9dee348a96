// Page data is written straight as text; it must give exactly the bytes of the tree writers, the
// reference, for every kind of member: this table compares the two over the sample pages and
// over pages made to reach the corners of the writer (numbers, escapes, optional members, map
// keys, both layouts, fallbacks to a member's own tree).
#include <DynamicScreenCore/ModelCoding.h>
#include <DynamicScreenCore/Page.h>

#include <Platform/Core/Json.h>
#include <Platform/TestSupport/SourcePath.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every optional member of a view and its parameters set, with numbers and texts that take the
// writer's less common paths.
constexpr const char* kFullViewParameters =
    R"({"size":[0.5,1e-05],"position":[-0,123456789.125],"margins":{"top":0.1,"a\"b\/c":1.5e+20,"\u00e9":-3},)"
    R"("cornerRadius":0.25,"backgroundColor":"#FFF\/slash","gradientParameter":{"gradientColors":["#F00","#00F"],"positions":[0,0.3333333333333333,1],"angle":-45.5},)"
    R"("alpha":1,"borderWidth":2,"borderColor":"#000","shadowColor":"#00000080","shadowOpacity":0.3,"shadowOffset":[0,2],"shadowRadius":4,)"
    R"("animations":[{"style":"fadeIn","duration":0.4,"initialDelay":0,"loopDelay":1e-07,"loop":-1,"curLoop":3,"multiplier":2.5},)"
    R"({"style":"bounce","duration":1,"initialDelay":0,"loopDelay":0,"loop":1,"curLoop":0}],)"
    R"("conditionalParameters":[{"registered":2,"validated":0,"displayed":false}],)"
    R"("conditionalDisplayRules":[{"displayed":true,"conditions":{"theme":"dark","z\tkey":"\"quoted\""}},{"displayed":false,"conditions":{}}],)"
    R"("hidden":true})";

// Holds only members that a view cannot do without, so pages using it take the writer through the
// paths where optional members are absent. The empty color texts must still be written as empty
// strings.
constexpr const char* kPlainViewParameters =
    R"({"cornerRadius":0,"backgroundColor":"","alpha":0.5,"borderWidth":0,"borderColor":"","animations":[]})";

// The view is put together as text and not as a JSON tree, so numbers and escapes reach the parser
// spelled as they are here. Nothing is escaped on the way: id and type must not hold quotes or
// backslashes, and typeParameters must be a complete JSON value.
std::string viewText(const std::string& id, const std::string& type, const std::string& typeParameters,
                     const char* viewParameters = kPlainViewParameters) {
  return R"({"viewParameters":)" + std::string(viewParameters) + R"(,"typeParameters":)" + typeParameters +
         R"(,"name":"n","id":")" + id + R"(","type":")" + type +
         R"(","viewConstraints":[{"firstViewID":"a","firstViewAttribute":"lastBaseline","secondViewID":"p","secondViewAttribute":"width","relation":"lessThanOrEqual","multiplier":0.1,"constant":-8}]})";
}

// extra is pasted in after the last member, so it has to begin with a comma, as in ,"locked":true.
// The requirements are given as b, a, so a writer whose order differs from the tree's is noticed.
std::string orientedText(const std::vector<std::string>& views, const char* extra = "") {
  std::string list;
  // The comma goes in front of each view but the first, so an empty list gives "views":[].
  for (const auto& view : views) list += (list.empty() ? "" : ",") + view;
  return R"({"viewID":"p","viewConstraints":[],"views":[)" + list +
         R"(],"isOverriden":true,"scrollable":false,"backgroundColor":"#FFF","requirements":["b","a"],"capabilities":[])" +
         extra + "}";
}

struct WrittenPageCase {
  const char* name;
  std::string pageText;
};

std::vector<WrittenPageCase> madePages() {
  const std::string label =
      R"({"text":"Caf\u00e9 \ud83d\ude00 <b>\/\\ \u0001","translation_key":"k","fontColor":"#111","fontSize":17.5,"alignment":"center",)"
      R"("isUnderlined":true,"fontType":"system","systemFontWeight":"bold","systemFontStyle":"italic","otherFontName":"X",)"
      R"("capitalization":"upper","url":"https://example.com/a?b=c","textfield_style":"rounded","isOverriden":false,"tool_isTos":true,"is_name_modified":false})";
  // The scale keys are out of order and one is negative, so both the sorting of integer keys and
  // their conversion to text are compared.
  const std::string image =
      R"({"imageName":"hero","tintColor":"#FFF","contentMode":"fill","isOverridden":false,"iPhoneURLs":{"3":"https://x/3.png","2":"https://x/2.png"},"iPadURLs":{"-1":"u"}})";
  // Sets the flat keys for each target together with a structured cancel action, so the two button
  // shapes meet within one member.
  const std::string flatButton =
      R"({"action":"open_view","actionParameter":"fade","insert_tracking":true,"next_action":"continue","next_action_registered":"leave",)"
      R"("next_action_registered_unvalidated":"","view_to_open":"home","view_registered_to_open":"r","view_registered_unvalidated_to_open":"u",)"
      R"("contextual_state_actions":[{"contextualStateIdentifier":"theme","targetValue":"dark"}],"survey_identifier":"s1",)"
      R"("action_after_cancel":{"action":"leave","actionParameters":{"transitionStyle":"slide"},"actionsAfterSuccessConditionalRules":[],"isOverridden":false}})";
  const std::string structuredButton =
      R"({"action":"open_view","actionParameters":{"navigationTargetConditionalRules":[{"value":"home","conditions":{}}],"transitionStyle":"fade"},)"
      R"("actionsAfterSuccessConditionalRules":[],"isOverridden":false})";
  // The cases run from a page without layouts to one holding every view kind with its optional
  // layout members. "sparkle" takes the unknown type path, and "slideIndicator" with empty
  // parameters the one that writes a null style.
  return {
      {"no layout", "{}"},
      {"views of every kind, every optional member",
       R"({"portrait":)" +
           orientedText(
               {viewText("l", "label", label, kFullViewParameters), viewText("i", "image", image),
                viewText("b", "button", flatButton), viewText("s", "button", structuredButton),
                viewText("v", "video",
                         R"({"videoFileName":"v","videoURL":"https:\/\/v","loop":2,"contentMode":"fit"})"),
                viewText("c", "checkbox", R"({"imageSelected":"a","imageUnselected":"b","action":"accept"})"),
                viewText("d", "slideIndicator", "{}"),
                viewText("w", "webView", R"({"url":"https://example.com/p","navigationTargetList":["t1"]})"),
                viewText("x", "customView", R"({"id":"immersive","navigationTargetList":[]})"),
                viewText("u", "sparkle", R"({"ignored":1})"), viewText("t", "textfield", label)},
               R"(,"hideIfRegistered":false,"hideIfTrackingPermissionDetermined":true,"locked":true,"backgroundImage":"bg","transition":"fade","slideShowParam":{"active":true,"loop":false,"timing":2.5})") +
           "}"},
      {"both layouts, no views", R"({"portrait":)" + orientedText({}) + R"(,"landscape":)" + orientedText({}) + "}"},
      {"landscape only", R"({"landscape":)" + orientedText({viewText("l", "label", label)}) + "}"},
  };
}

std::string fileText(const fs::path& path) {
  // Binary mode keeps line endings as they are in the file on every platform.
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  // The 11 in the replacement is the length of the placeholder and must change along with it. The
  // search resumes at the start of the inserted text, so the loop ends only because that text does
  // not contain the placeholder again.
  for (std::size_t at = 0; (at = text.find("${SERVICES}", at)) != std::string::npos;)
    text.replace(at, 11, "http://127.0.0.1:8080");
  return text;
}

std::vector<WrittenPageCase> allPages() {
  auto cases = madePages();
  // The samples are located from this source file's own path, so the test does not depend on the
  // directory it is started from. Moving the file changes the number of steps up.
  const fs::path samples = platform::test::sourceFolder(__FILE__) / ".." / ".." / ".." / "Resources" / "dynamicscreens";
  static std::vector<std::string> names;  // keeps the case names alive
  // This constructor throws if the folder does not exist, so a wrong path ends the test with an
  // error.
  for (const auto& entry : fs::recursive_directory_iterator(samples)) {
    // Only .json files lying directly in a folder named pages are taken; other JSON files among
    // the samples may not be pages at all.
    if (entry.path().parent_path().filename() != "pages" || entry.path().extension() != ".json") continue;
    names.push_back(fs::relative(entry.path(), samples).string());
    cases.push_back({names.back().c_str(), fileText(entry.path())});
  }
  return cases;
}

TEST(PageDataWriterTest, WritesTheTreeWritersBytes) {
  std::size_t samples = 0;
  for (const auto& c : allPages()) {
    SCOPED_TRACE(c.name);
    const auto page = orvik::Page::decode(c.pageText);
    // The reference needs the legacy flag because page data uses the flat button form. Without it,
    // buttons would differ, and a page with an action that has no structured form would throw
    // here.
    const std::string reference = platform::json::write(page->toJson(orvik::legacyEncodingUserInfo()));
    // pageData gives an optional, so a page that yields no data fails this comparison as well.
    EXPECT_EQ(page->pageData(), reference);
    samples += std::string_view(c.name).find(".json") != std::string_view::npos;
  }
  // The sample folders are part of the table; an empty glob would pass silently.
  EXPECT_GE(samples, 10U);
}

TEST(PageDataWriterTest, TextThatCannotBeWrittenGivesNoPageData) {
  // Not UTF-8: the reference refuses to write it, and so does page data.
  auto page = orvik::Page::decode(R"({"portrait":)" + orientedText({}) + "}");
  // The layout is copied so that its color can be changed without touching the decoded page.
  auto broken = std::make_shared<orvik::OrientedPage>(*page->portrait());
  broken->backgroundColor = "\xff\xfe";
  const orvik::Page written(broken, nullptr);
  // The same bad text surfaces in two ways: the tree writer throws, while pageData catches nothing
  // for the caller to handle but returns an empty optional, which callers have to check for.
  EXPECT_THROW(platform::json::write(written.toJson(orvik::legacyEncodingUserInfo())), platform::json::JsonError);
  EXPECT_EQ(written.pageData(), std::nullopt);
}

}  // namespace
