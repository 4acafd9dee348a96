// Page data decoded from the text's events must give exactly the records, and the log lines, that
// reading the parsed page gives: the sample pages and a table of odd pages, each in both
// orientations.
#include <DynamicView/DynamicSlide.h>
#include <DynamicView/DynamicViewLogger.h>
#include <DynamicView/StatusHandler.h>
#include <DynamicView/PageDecoding.h>
#include <DynamicView/ViewParameters.h>
#include <DynamicScreenCore/Page.h>
#include <Platform/Core/Json.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TestLoop.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeinfo>

namespace orvik {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct LineRecorder : DynamicViewLoggerDelegate {
  std::vector<std::string> lines;
  void log(std::int64_t, const std::string& message, DynamicViewErrorRef, const std::string&, const std::string&,
           const std::string& function, const std::string&, std::int64_t) override {
    lines.push_back(function + ": " + message);
  }
};

std::string opt(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "none"; }

template <class T>
std::string list(const std::vector<T>& items) {
  std::ostringstream out;
  out << "[";
  for (const auto& item : items) out << item << ",";
  out << "]";
  return out.str();
}

// Everything a page's records hold, one field a line, so a mismatch shows where it is.
std::string describe(const std::shared_ptr<SlideElement>& page) {
  if (!page) return "no page\n";
  std::ostringstream out;
  out << "viewID " << opt(page->viewID) << "\ntransition " << page->transition << "\nhide " << page->hideIfRegistered
      << page->hideIfTrackingPermissionDetermined << "\nlocked " << page->locked << "\nbackground "
      << opt(page->backgroundColor) << " " << opt(page->backgroundImage) << "\nlistsViews " << page->listsViews << "\n";
  for (const auto& e : page->views) {
    const ViewParameters& p = *e->viewParameters;
    out << "element " << opt(e->id) << " " << opt(e->type) << " "
        << (e->typeParameters ? typeid(*e->typeParameters).name() : "no settings") << "\n  alpha " << p.alpha
        << " corner " << p.cornerRadius << " background " << opt(p.backgroundColor) << " gradient "
        << list(p.gradientParameters.gradientColors) << list(p.gradientParameters.positions) << " "
        << p.gradientParameters.angle << " shadow " << opt(p.shadowColor) << " " << p.shadowOpacity << " "
        << list(p.shadowOffset) << " " << p.shadowRadius << " border " << p.borderWidth << " " << opt(p.borderColor)
        << " hidden " << p.hidden << " rules " << p.conditionalDisplayRules.size() << " animations "
        << p.animations.size() << "\n";
  }
  for (const auto& c : page->viewConstraints)
    out << "constraint " << opt(c.firstViewID) << " " << c.firstViewAttribute << " " << c.relation << " "
        << opt(c.secondViewID) << " " << c.secondViewAttribute << " x" << c.multiplier << " +" << c.constant << "\n";
  return out.str();
}

// The reference: the text parsed into a tree, the oriented object picked from it and read.
std::shared_ptr<SlideElement> fromTree(std::string_view text, bool landscape) {
  const auto document = platform::json::tryParse(text);
  if (!document || !document->is_object()) return nullptr;
  const char* preferred = landscape ? "landscape" : "portrait";
  const char* other = landscape ? "portrait" : "landscape";
  const auto it = document->contains(preferred) ? document->find(preferred) : document->find(other);
  if (it == document->end() || !it->is_object()) return nullptr;
  return std::make_shared<SlideElement>(*it);
}

class PageDecoding : public ::testing::Test {
 protected:
  void SetUp() override { DynamicViewLogger::setDelegate(recorder_); }
  void TearDown() override { DynamicViewLogger::setDelegate({}); }

  // Both ways in both orientations: the same records and the same log lines.
  void expectSameAsTree(const std::string& text, const std::string& label) {
    for (const bool landscape : {false, true}) {
      recorder_->lines.clear();
      const std::string expected = describe(fromTree(text, landscape));
      const auto expectedLines = recorder_->lines;
      recorder_->lines.clear();
      const std::string decoded = describe(decodeOrientedPage(text, landscape));
      EXPECT_EQ(decoded, expected) << label << (landscape ? " (landscape)" : " (portrait)");
      EXPECT_EQ(recorder_->lines, expectedLines) << label;
    }
  }

  platform::test::TestLoop loop_;
  std::shared_ptr<LineRecorder> recorder_ = std::make_shared<LineRecorder>();
};

TEST_F(PageDecoding, SamplePagesDecodeAsTheirParsedTrees) {
  const fs::path resources = platform::Bundle::main().resourcePath() / "dynamicscreens";
  int pages = 0;
  for (const auto& entry : fs::recursive_directory_iterator(resources)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::shared_ptr<const Page> page;
    try {
      page = Page::decode(bytes.str());
    } catch (const std::exception&) {
      continue;  // a template the services fill in before serving it
    }
    if (!page || !page->pageData()) continue;  // a container or manifest, not a page
    ++pages;
    expectSameAsTree(*page->pageData(), entry.path().filename().string());
  }
  EXPECT_GE(pages, 4);
}

TEST_F(PageDecoding, OddPagesDecodeAsTheirParsedTrees) {
  const std::string element = R"({"id":"a","type":"label","typeParameters":{"text":"Hi","fontSize":"12"},
    "viewParameters":{"alpha":"0.5","hidden":"yes","cornerRadius":{},"shadowOffset":[1,"2",true],
      "gradientParameter":{"gradientColors":["#FF0000",3,"#00FF00"],"positions":[0,"1"],"angle":"90"},
      "conditionalDisplayRules":[{"contextualStateId":"s","value":"True"},5],
      "animations":[{"style":"zoom","loop":"2"},{"style":"nope"}]}})";
  const struct {
    const char* label;
    std::string text;
  } cases[] = {
      {"page keys of every kind",
       R"({"portrait":{"viewID":"p","transition":"fade","hideIfRegistered":1,"hideIfTrackingPermissionDetermined":"no",
          "locked":"Yes","backgroundColor":["#fff"],"backgroundImage":"bg","views":[)" +
           element + "]}}"},
      {"a later key replaces an earlier one",
       R"({"portrait":{"viewID":"a","viewID":"b","locked":true,"locked":null,"views":[{"id":"x","type":"view"}],
          "views":[)" +
           element + R"(],"viewConstraints":[{"firstViewID":"a"}],"viewConstraints":5}})"},
      {"constraints of every kind",
       R"({"portrait":{"views":[{"id":"a","type":"view"}],"viewConstraints":[
          {"firstViewID":"a","firstViewAttribute":"centerX","relation":"greaterThanOrEqual","secondViewID":"page",
           "secondViewAttribute":"lastBaseline","multiplier":"2.5","constant":true},
          {"firstViewID":7,"firstViewAttribute":{"x":[1]},"relation":["equal"],"multiplier":" +3","constant":"x"},
          {"multiplier":2,"multiplier":null,"secondViewID":"b","secondViewID":false},
          5,"text",null,[1,[2]],{}]}})"},
      {"entries that make no element",
       R"({"portrait":{"views":[{"type":"unknown"},{"id":"n"},5,null,"label",[{"type":"view"}],
          {"id":"ok","type":"view","viewParameters":[1]}]}})"},
      {"views and constraints of the wrong kind",
       R"({"portrait":{"views":{"a":{"type":"view"}},"viewConstraints":{"firstViewID":"a"}}})"},
      {"no views", R"({"portrait":{"views":[],"viewID":"empty"}})"},
      {"only landscape", R"({"landscape":{"viewID":"l","views":[{"id":"a","type":"view"}]}})"},
      {"both orientations",
       R"({"portrait":{"viewID":"p","views":[{"id":"a","type":"view"}]},"other":{"views":[[{}]]},
          "landscape":{"viewID":"l","views":[]}})"},
      {"a preferred key that is no page", R"({"portrait":null,"landscape":{"viewID":"l","views":[5]}})"},
      {"a preferred key that is a list", R"({"portrait":[{"viewID":"p"}],"landscape":{"viewID":"l"}})"},
      {"a page given twice", R"({"portrait":{"viewID":"first"},"portrait":{"viewID":"second"}})"},
      {"a page given first, then a number", R"({"portrait":{"viewID":"first"},"portrait":5})"},
      {"no orientation", R"({"views":[{"id":"a","type":"view"}]})"},
      {"no object", R"([{"portrait":{"viewID":"p"}}])"},
      {"a number", "5"},
      {"malformed after the page", R"({"portrait":{"viewID":"p","views":[{"id":"a","type":"view"}]},)"},
      {"malformed inside an element", R"({"portrait":{"views":[{"id":"a","type":"view",]}})"},
      {"trailing text", R"({"portrait":{"viewID":"p"}} x)"},
      {"empty text", ""},
  };
  for (const auto& c : cases) expectSameAsTree(c.text, c.label);
}

TEST_F(PageDecoding, AMalformedOrDeepTextHoldsNoPage) {
  // The parser's limits hold for the decoder as for a parse: too deep a text is refused whole.
  const std::string deep = R"({"portrait":{"viewID":"p","x":)" + std::string(600, '[') + std::string(600, ']') + "}}";
  EXPECT_EQ(decodeOrientedPage(deep, false), nullptr);
  EXPECT_EQ(decodeOrientedPage(R"({"portrait":{"viewID":"p"})", false), nullptr);
  const auto page = decodeOrientedPage(R"({"portrait":{"viewID":"p","views":[{"id":"a","type":"view"}]}})", false);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->viewID, "p");
  EXPECT_TRUE(page->listsViews);
  ASSERT_EQ(page->views.size(), 1u);
  EXPECT_EQ(page->views[0]->id, "a");
}

TEST_F(PageDecoding, ASlideFromRecordsIsTheSlideFromTheTree) {
  const std::string text = R"({"portrait":{"viewID":"p","transition":"fade","hideIfRegistered":"yes",
    "backgroundColor":"#FF336699","views":[
      {"id":"a","type":"view","viewParameters":{"alpha":1,"cornerRadius":0.5}},
      {"id":"t","type":"label","viewParameters":{"alpha":1},"typeParameters":{"text":"Hello"}},
      {"id":"h","type":"view","viewParameters":{"hidden":true}}],
    "viewConstraints":[
      {"firstViewID":"a","firstViewAttribute":"width","secondViewID":"a","secondViewAttribute":"width","multiplier":0.5},
      {"firstViewID":"a","firstViewAttribute":"height","secondViewID":"page","secondViewAttribute":"height","multiplier":0.25},
      {"firstViewID":"t","firstViewAttribute":"top","secondViewID":"page","secondViewAttribute":"bottom","multiplier":0.5}]}})";
  auto status = std::make_shared<StatusHandler>();
  const auto build = [&](DynamicSlide::Options page) {
    page.statusHandler = status;
    auto slide = DynamicSlide::make(std::move(page));
    slide->prepareSlideUI();
    slide->setFrame({0, 0, 400, 800});
    slide->layoutIfNeeded();
    return slide;
  };
  auto fromTree = build({.page = json::parse(text).at("portrait")});
  auto fromRecords = build({.records = decodeOrientedPage(text, false)});
  EXPECT_EQ(fromRecords->viewID(), fromTree->viewID());
  EXPECT_EQ(fromRecords->transition(), 1u);
  EXPECT_TRUE(fromRecords->hideIfRegistered());
  EXPECT_EQ(fromRecords->backgroundColor(), fromTree->backgroundColor());
  EXPECT_EQ(fromRecords->contentView().constraints().size(), fromTree->contentView().constraints().size());
  ASSERT_EQ(fromRecords->viewElements().size(), fromTree->viewElements().size());
  for (std::size_t i = 0; i < fromTree->viewElements().size(); ++i) {
    const auto tree = fromTree->viewElements()[i]->view.lock();
    const auto records = fromRecords->viewElements()[i]->view.lock();
    ASSERT_EQ(static_cast<bool>(records), static_cast<bool>(tree)) << i;
    if (tree) {
      EXPECT_EQ(records->frame(), tree->frame()) << i;
    }
  }
}

}  // namespace
}  // namespace orvik
