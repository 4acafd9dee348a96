/*
 * Turns delegate calls into text and sample files into model objects, so that tests can compare
 * and build them in a line or two. Slide objects go into plainDocument, whose text is ready to be
 * loaded as a view's data. Sample pages go from samplePageJson through stepPage, which changes and
 * decodes them, into stepsContainerOf. Bundled containers take a longer way: the folder is copied,
 * its service marker replaced, the copy decoded and then searched by title. The table of those
 * copies is the one thing here that lives on between calls.
 */
#pragma once
// What the page container tests share: a presenter that records every navigation, page event and
// operation report as one line of text, pages made from a sample page file with a few keys
// changed, and documents of plain slides.
#include "RecordingFakes.h"

#include <DynamicView/DynamicViewVC.h>
#include <DynamicView/ScreenDelegates.h>
#include <DynamicScreenCore/Page.h>
#include <DynamicScreenCore/ConfigurationFolder.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <DynamicScreenCore/PageContainers.h>
#include <Platform/Storage/Bundle.h>
#include <Platform/TestSupport/TempDir.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orvik::testing {

// Implements both delegate interfaces in one object, so that navigation events and operation
// reports land in one list and their order relative to each other can be checked. A line is the
// event's word followed by its arguments, separated by spaces. Changing a word or the order of
// arguments here changes what tests have to expect.
struct RecordingPresenter : NavigationDelegate, DynamicViewOperationDelegate {
  std::vector<std::string> calls;
  // Kept out of the text because times would make the lines awkward to compare. The nth entry
  // belongs to the nth "changed" line.
  std::vector<double> elapsed;  // the elapsed times of page changes, in order
  void rec(std::string line) { calls.push_back(std::move(line)); }
  // One signed type serves all integer arguments. Unsigned style values are converted on the way
  // in, so one beyond the signed 64-bit range would print as a negative number.
  static std::string n(std::int64_t v) { return std::to_string(v); }

  void didTriggerNavigationTarget(const std::string& t, std::uint64_t s) override { rec("target " + t + " " + n(s)); }
  void onPageContainerRequestClosingWithTransitionStyle(std::uint64_t s, const std::string& p) override {
    rec("closing " + n(s) + " " + p);
  }
  void onPageContainerRequestReturnToAppWithTransitionStyle(std::uint64_t s, const std::string& p) override {
    rec("returnToApp " + n(s) + " " + p);
  }
  void onPageContainerDisplayed() override { rec("displayed"); }
  // The number passed along is left out of the line, as it is for the embedded view and web page
  // actions below.
  void onPageContainerDismissed(double) override { rec("dismissed"); }
  // For index 1 of 3, from "a" to "b" on layer 0, the line reads "changed 1/3 a>b layer 0". The
  // index is written as it comes, without adding one.
  void onPageChanged(std::int32_t index, std::int32_t count, const std::string& from, const std::string& to,
                     std::int64_t layer, double seconds) override {
    rec("changed " + n(index) + "/" + n(count) + " " + from + ">" + to + " layer " + n(layer));
    elapsed.push_back(seconds);
  }
  // Records whether there were capabilities, not which: a page "a" with two of them gives "appear
  // a capabilities", with none just "appear a".
  void onPageDidAppear(const std::string& p, const std::vector<std::string>& c) override {
    rec("appear " + p + (c.empty() ? "" : " capabilities"));
  }
  void onPageDidDisappear(const std::string& p, const std::vector<std::string>& c) override {
    rec("disappear " + p + (c.empty() ? "" : " capabilities"));
  }
  void onEmbeddedUIViewActionType(const std::string& t, const std::string& v, const std::string& p,
                                  const std::string& e, double) override {
    rec("embedded " + t + " " + v + " " + p + " " + e);
  }
  void onWebPageActionType(const std::string& t, const std::string& v, const std::string& p, const std::string& url,
                           double) override {
    rec("webAction " + t + " " + v + " " + p + " " + url);
  }

  void onLoginOperationRequest(std::int64_t k, const std::string& p) override { rec("loginRequest " + n(k) + " " + p); }
  void onLoginOperationSucceeded(std::int64_t k) override { rec("loginSucceeded " + n(k)); }
  void onLoginOperationFailed(std::int64_t k) override { rec("loginFailed " + n(k)); }
  void onRegisterOperationRequest(std::int64_t k, const std::string& p) override {
    rec("registerRequest " + n(k) + " " + p);
  }
  void onRegisterOperationSucceeded(std::int64_t k) override { rec("registerSucceeded " + n(k)); }
  void onRegisterOperationFailed(std::int64_t k) override { rec("registerFailed " + n(k)); }
  void onLeaveOperationFromPageId(const std::string& p) override { rec("leave " + p); }
  void onSurveyAnswerOperationForSurveyId(const std::string& id, const std::vector<std::string>& a,
                                          const std::string& p) override {
    rec("survey " + id + " [" + joined(a) + "] " + p);
  }
  void onPermissionRequestOperationStarted(std::int64_t t, const std::string& p) override {
    rec("permissionStarted " + n(t) + " " + p);
  }
  void onPermissionRequestOperationSucceeded(std::int64_t t) override { rec("permissionSucceeded " + n(t)); }
  void onPermissionRequestOperationFailed(std::int64_t t) override { rec("permissionFailed " + n(t)); }
  void onRatingRequestOperationStartedFromPageId(const std::string& p) override { rec("ratingStarted " + p); }
  void onRatingRequestOperationSucceeded(std::int64_t ms) override { rec("ratingSucceeded " + n(ms)); }
  void onRatingRequestOperationFailed(std::int64_t ms, const std::string& m) override {
    rec("ratingFailed " + n(ms) + " " + m);
  }

  std::string all() const { return joined(calls); }
  // Empties both lists together, so that elapsed times and "changed" lines keep matching.
  void clear() {
    calls.clear();
    elapsed.clear();
  }
};

/// A slide object of one plain view, with `extra` keys merged in.
inline nlohmann::json plainSlideObject(const std::string& viewID, nlohmann::json extra = nlohmann::json::object()) {
  // The box takes its id from the slide: "a" holds "a-box". Slides with different view ids thus
  // hold boxes with different ids.
  nlohmann::json slide = {
      {"viewID", viewID},
      {"backgroundColor", "#FFFFFFFF"},
      {"views", nlohmann::json::array({{{"id", viewID + "-box"},
                                        {"type", "view"},
                                        {"viewParameters", {{"alpha", 1}, {"backgroundColor", "#FF0000FF"}}}}})}};
  // The merge replaces whole top-level keys. {"locked", true} is added beside the defaults,
  // whereas a "views" key in `extra` takes the place of the box instead of joining it.
  slide.update(extra);
  return slide;
}

/// A document whose portrait content holds these slides, with `content` keys merged in.
inline std::string plainDocument(const std::vector<nlohmann::json>& slides,
                                 nlohmann::json content = nlohmann::json::object()) {
  nlohmann::json portrait = {{"slides", slides}};
  // Merged last, so a "slides" key in `content` would replace the slides passed as the first
  // argument.
  portrait.update(content);
  return nlohmann::json({{"portrait", portrait}}).dump();
}

/// The sample page file "pages/<name>.json" of the sample configuration, as JSON.
inline nlohmann::json samplePageJson(const std::string& name) {
  // A file that cannot be opened raises nothing here: the text stays empty and the parse below
  // throws on it.
  std::ifstream in(platform::Bundle::main().resourcePath() / "dynamicscreens" / "sample" / "pages" / (name + ".json"));
  std::stringstream bytes;
  bytes << in.rdbuf();
  return nlohmann::json::parse(bytes.str());
}

/// A page made from the sample step page with its "viewID" and `portrait` keys changed.
inline std::shared_ptr<const Page> stepPage(const std::string& viewID,
                                            nlohmann::json portrait = nlohmann::json::object()) {
  // Read from the file again on each call, so changes made for one page do not show up in the
  // next.
  nlohmann::json page = samplePageJson("step1");
  page["portrait"]["viewID"] = viewID;
  // Runs after the view id is set, so a "viewID" in `portrait` wins over the first argument.
  // Nested objects are replaced whole, not merged.
  page["portrait"].update(portrait);
  return Page::decode(page.dump());
}

/// A horizontal container of these moving pages (each with a static page), no static layers.
inline std::shared_ptr<const PageContainer> stepsContainerOf(std::vector<std::shared_ptr<const Page>> moving,
                                                             StatusBarStyle style = StatusBarStyle::undefined) {
  std::vector<std::shared_ptr<const MultiPageStepByStepPages>> steps;
  // The order of `moving` becomes the order of the steps. Each step gets a static page object of
  // its own, all with the view id "static".
  for (auto& page : moving) steps.push_back(std::make_shared<MultiPageStepByStepPages>(page, stepPage("static")));
  // The identifier and title are fixed, so two containers made here differ in their pages and
  // status bar style but not in identity.
  return std::make_shared<HorizontalMultiPageContainer>(
      PageContainerId(*platform::Uuid::parse("A1B2C3D4-0002-4000-8000-0000000000AB")), "Steps",
      std::vector<std::string>{}, std::vector<std::string>{}, Orientation::portrait, style, ContextualStateList{}, true,
      nullptr, nullptr, std::move(steps), std::vector<std::string>{});
}

/// A container of a bundled configuration ("sample", "onboarding"), read as the local services
/// hand it out: with a loopback address in place of "${SERVICES}".
inline std::shared_ptr<const PageContainer> bundledContainerTitled(const std::string& folder,
                                                                   const std::string& title) {
  // Holds one directory for each folder name, made on first use and kept until the process ends,
  // so the copied files outlast this call. A later call for the same folder writes over the same
  // files.
  static std::map<std::string, platform::test::TempDir> copies;
  const platform::test::TempDir& copy = copies[folder];
  const auto sample = platform::Bundle::main().resourcePath() / "dynamicscreens" / folder;
  // The iterator gives a directory before what is in it, so the target directory exists by the
  // time its files are written.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(sample)) {
    const auto target = copy / std::filesystem::relative(entry.path(), sample);
    if (entry.is_directory()) {
      std::filesystem::create_directories(target);
      continue;
    }
    // Binary mode on both sides keeps images and other non-text files byte for byte. Every file
    // passes through the replacement, whatever its type.
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string marker = "${SERVICES}", address = "http://127.0.0.1:9";
    // The search goes on behind the inserted text. A marker found at offset 10 is replaced by 18
    // characters, so the next search starts at 28.
    for (std::size_t at = 0; (at = bytes.find(marker, at)) != std::string::npos; at += address.size())
      bytes.replace(at, marker.size(), address);
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // folder is decoded.
    std::ofstream(target, std::ios::binary) << bytes;
  }
  const DynamicConfiguration configuration = decodeConfigurationFolder(copy.path(), MemberNames::SnakeCase);
  // The first container with the title wins, and a title that is not there gives null, which
  // callers have to check. The returned pointer keeps the container alive after the configuration
  // goes.
  for (const auto& container : configuration.pageContainers())
    if (container->title() == title) return container;
  return nullptr;
}

inline std::shared_ptr<const PageContainer> sampleContainerTitled(const std::string& title) {
  return bundledContainerTitled("sample", title);
}

}  // namespace orvik::testing
