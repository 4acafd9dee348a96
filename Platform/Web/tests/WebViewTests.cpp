// The web view against the real engine, headless, over loopback: script messages and their
// replies, user scripts, loads and their failures, frames, script evaluation.
#include <Platform/Net/URLError.h>
#include <Platform/Storage/Container.h>
#include <Platform/TestSupport/LoadedLibraries.h>
#include <Platform/TestSupport/LoopbackServer.h>
#include <Platform/TestSupport/ScriptValue.h>
#include <Platform/TestSupport/TempDir.h>
#include <Platform/TestSupport/TestLoop.h>
#include <Platform/Core/DeviceProfile.h>
#include <Platform/UI/Graphics/DisplayScale.h>
#include <Platform/UI/Hosts/KeyboardInjector.h>
#include <Platform/UI/Hosts/TestDriver.h>
#include <Platform/UI/Input/KeyInput.h>
#include <Platform/Web/WPELibrary.h>
#include <Platform/Web/WebView.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::web {
namespace {

using namespace std::chrono_literals;

// The content type set by `text` is replaced because the engine runs a page's markup and scripts
// only when the answer is typed as HTML.
test::LoopbackAnswer webViewTestPage(std::string html) {
  test::LoopbackAnswer answer = test::LoopbackAnswer::text(std::move(html));
  answer.contentType = "text/html";
  return answer;
}

// Messages are kept in arrival order. With `answerAtOnce` the promise is settled inside the
// callback with the body wrapped, so a body of 1 comes back as {"echo": 1}. Without it the reply
// is parked and the test decides when, and in which order, to settle.
struct RecordingMessageHandler : ScriptMessageHandler {
  std::vector<ScriptMessage> messages;
  std::vector<ScriptReply> replies;
  bool answerAtOnce = true;
  void didReceiveScriptMessage(const ScriptMessage& message, ScriptReply reply) override {
    messages.push_back(message);
    if (answerAtOnce) {
      reply.resolve(nlohmann::json{{"echo", message.body}});
    } else {
      // Holding the reply is what leaves the page's promise pending; destroying it unsent rejects
      // that promise, which the reply-order test relies on.
      replies.push_back(std::move(reply));
    }
  }
};

// Counts finished loads and collects failure codes, so a test can check both that an event came
// and that it came once.
struct RecordingNavigation : WebViewNavigationDelegate {
  int finished = 0;
  std::vector<int> failureCodes;
  void didFailProvisionalNavigation(WebView&, std::exception_ptr error) override {
    try {
      // An `exception_ptr` can't be inspected directly; rethrowing it is the way to reach the
      // typed error and its code.
      std::rethrow_exception(error);
    } catch (const net::URLError& e) {
      failureCodes.push_back(e.code());
    } catch (...) {
      // An error of another type is still recorded, so `loadAndFinish` stops waiting and a
      // comparison with the expected code fails visibly.
      failureCodes.push_back(0);
    }
  }
  void didFinishNavigation(WebView&) override { ++finished; }
};

// Each test gets its own container folder, loop and server. Views are locals of the test bodies,
// so they are gone when the destructor waits for the engine, and that wait needs no web view open.
// The destructor's body runs before the members are destroyed, so `dir` still exists while the
// helpers end.
class WebViewEngine : public ::testing::Test {
 protected:
  // `dir` is already constructed when this body runs, and the container must be in place before
  // the first view is made, since the engine takes its folders from it.
  WebViewEngine() { Container::setUp(dir.path()); }
  // The engine's helpers write into the container's folder until they end: they end before it goes.
  ~WebViewEngine() override { EXPECT_TRUE(WebsiteDataStore::waitForEngineToEnd()); }

  // The view holds its delegate weakly; the fixture's `navigation` is what keeps it alive. The 200
  // by 150 frame is the size that the scale test multiplies.
  std::shared_ptr<WebView> makeView(WebViewConfiguration configuration) {
    auto view = ui::View::make<WebView>(ui::Rect{0, 0, 200, 150}, std::move(configuration));
    view->setNavigationDelegate(navigation);
    return view;
  }

  // Loads one page and requires that it finishes. The counts are taken before the load, so the
  // helper can be used again on a view that has already finished or failed other loads.
  void loadAndFinish(WebView& view, const std::string& url) {
    const int before = navigation->finished;
    const auto failuresBefore = navigation->failureCodes.size();
    view.load(net::URLRequest(*net::URL::parse(url)));
    // A failure ends the wait as well, so a broken load shows up at once in the check below
    // instead of using up the 60 seconds.
    loop.runUntil([&] { return navigation->finished > before || navigation->failureCodes.size() > failuresBefore; },
                  false, 60s);
    // A fatal assertion leaves only this helper; the calling test goes on to its next line.
    ASSERT_EQ(navigation->finished, before + 1);
  }

  // Scripts given to this helper return null for "not yet" and any other value when ready. A
  // finished load does not mean that replies, input or child frames have arrived, so tests poll
  // through here.
  nlohmann::json evaluateUntilSet(WebView& view, const std::string& script) {
    return test::awaitScriptValue(loop, view, script);
  }

  // Members are destroyed in reverse order, so the folder outlives the loop, the server and the
  // delegate.
  test::TempDir dir;
  test::TestLoop loop;
  test::LoopbackServer server;
  std::shared_ptr<RecordingNavigation> navigation = std::make_shared<RecordingNavigation>();
};

TEST_F(WebViewEngine, MessagesReachTheHandlerFromTheMainFrameOnlyWithItsOriginAndGetOneReply) {
  // The inline script copies `startScriptRan` into `sawStart` as its first act. It is true there
  // only if the user script ran earlier; checking the mark after the load would not prove the
  // order.
  server.on(
      "GET", "/page.html",
      webViewTestPage("<html><body><iframe src='/frame.html'></iframe><script>window.sawStart = window.startScriptRan;"
                      "window.webkit.messageHandlers.echo.postMessage({n: 1, list: ['a']})"
                      ".then(r => { window.reply = r; });</script></body></html>"));
  server.on("GET", "/frame.html", webViewTestPage("<html><body>inner</body></html>"));
  auto handler = std::make_shared<RecordingMessageHandler>();
  // The user script relies on its defaults, document start and main frame only, which are the two
  // properties checked at the end.
  auto view = makeView(
      {.userScripts = {{.source = "window.startScriptRan = true;"}}, .scriptMessageHandlers = {{"echo", handler}}});
  loadAndFinish(*view, server.baseURL() + "/page.html");

  // The body makes the whole round trip: object to JSON text, to the handler, into the "echo"
  // wrapper, back to JSON and parsed again for the promise.
  EXPECT_EQ(evaluateUntilSet(*view, "window.reply === undefined ? null : window.reply"),
            (nlohmann::json{{"echo", {{"n", 1}, {"list", {"a"}}}}}));
  ASSERT_EQ(handler->messages.size(), 1u);
  const auto& message = handler->messages[0];
  EXPECT_EQ(message.name, "echo");
  EXPECT_TRUE(message.isMainFrame);
  EXPECT_EQ(message.frameURL, server.baseURL() + "/page.html");
  // The origin leaves out the path, so the page's URL and the bare base URL give equal values.
  EXPECT_EQ(message.frameOrigin, SecurityOrigin::of(server.baseURL()));

  // The start script ran before the page's own scripts, in the main frame only; the frame has
  // neither the script's mark nor the handlers.
  EXPECT_EQ(evaluateUntilSet(*view,
                             "(() => { const w = document.querySelector('iframe').contentWindow;"
                             " if (!w.document.body) return null;"
                             " return [window.sawStart, w.startScriptRan === undefined,"
                             " !(w.webkit && w.webkit.messageHandlers && w.webkit.messageHandlers.echo)]; })()"),
            (nlohmann::json{true, true, true}));
}

// The parked replies sit at index 0, 1 and 2 for 'first', 'second' and 'third'. They are settled
// in the order 1, 0, 2, and the page's log must show that order with each outcome on the right
// promise.
TEST_F(WebViewEngine, EachMessageIsSettledByItsOwnReplyInAnyOrder) {
  server.on("GET", "/page.html",
            webViewTestPage("<html><body><script>window.log = [];"
                            "const post = (b) => window.webkit.messageHandlers.h.postMessage(b)"
                            ".then(r => log.push('ok:' + JSON.stringify(r)), e => log.push('err:' + e.message));"
                            "post('first'); post('second'); post('third');</script></body></html>"));
  auto handler = std::make_shared<RecordingMessageHandler>();
  handler->answerAtOnce = false;
  auto view = makeView({.scriptMessageHandlers = {{"h", handler}}});
  loadAndFinish(*view, server.baseURL() + "/page.html");
  // All three must be parked before any is indexed; the load may finish before the messages
  // arrive.
  loop.runUntil([&] { return handler->replies.size() == 3; }, false, 30s);

  handler->replies[1].resolve(nlohmann::json("second answer"));
  handler->replies[1].resolve(nlohmann::json("ignored"));  // a second completion is ignored
  handler->replies[0].reject("refused");
  handler->replies.pop_back();  // the third reply is dropped unsent: the page hears so
  // The log would hold a fourth entry, or a different second answer, if the repeated `resolve` had
  // got through. The inner quotes in the expected text come from `JSON.stringify` on a string.
  const auto log = evaluateUntilSet(*view, "window.log.length === 3 ? window.log : null");
  EXPECT_EQ(log, (nlohmann::json{"ok:\"second answer\"", "err:refused",
                                 "err:" + std::string(ScriptReply::kScriptReplyDroppedText)}));

  // A reply still held when its view goes away is sent nowhere, and nothing breaks.
  handler->answerAtOnce = false;
  // Two replies are left after the `pop_back`, so this message brings the count back to three and
  // its reply is at index 2.
  view->evaluateJavaScript("window.webkit.messageHandlers.h.postMessage('late')");
  loop.runUntil([&] { return handler->replies.size() == 3; }, false, 30s);
  // The view goes first and the reply is used afterwards: a reply must not depend on its view
  // still existing.
  view.reset();
  handler->replies[2].resolve(nlohmann::json("too late"));
  loop.runUntilIdle();
}

// The two refused bodies break different bounds. The string is over 2 MiB of JSON. The nested
// value is 1 wrapped in 100 arrays, just 201 bytes of text, so its depth alone can refuse it. The
// small object shows that the channel still works after both.
TEST_F(WebViewEngine, BodiesOverTheBoundsNeverReachTheHandler) {
  server.on("GET", "/page.html",
            webViewTestPage("<html><body><script>window.log = [];"
                            "const post = (b) => window.webkit.messageHandlers.h.postMessage(b)"
                            ".then(() => log.push('ok'), () => log.push('rejected'));"
                            "let deep = 1; for (let i = 0; i < 100; ++i) deep = [deep];"
                            "post('x'.repeat(2 * 1024 * 1024)); post(deep); post({small: true});"
                            "</script></body></html>"));
  auto handler = std::make_shared<RecordingMessageHandler>();
  auto view = makeView({.scriptMessageHandlers = {{"h", handler}}});
  loadAndFinish(*view, server.baseURL() + "/page.html");
  // The log is sorted because the order of settling is not fixed: an oversized body can be
  // rejected in the web process, while the others travel to the view and back.
  const auto log = evaluateUntilSet(*view, "window.log.length === 3 ? window.log.slice().sort() : null");
  EXPECT_EQ(log, (nlohmann::json{"ok", "rejected", "rejected"}));
  ASSERT_EQ(handler->messages.size(), 1u);
  EXPECT_EQ(handler->messages[0].body, (nlohmann::json{{"small", true}}));
}

TEST_F(WebViewEngine, LoadsReportFinishedOrAProvisionalFailure) {
  server.on("GET", "/ok.html", webViewTestPage("<html><body>ok</body></html>"));
  auto view = makeView({});
  loadAndFinish(*view, server.baseURL() + "/ok.html");

  // Nothing listens on this port, so the connection is refused before a page can start, which
  // makes the failure a provisional one.
  view->load(net::URLRequest(*net::URL::parse(test::LoopbackServer::closedPortURL() + "/x.html")));
  loop.runUntil([&] { return !navigation->failureCodes.empty(); }, false, 60s);
  EXPECT_EQ(navigation->failureCodes, std::vector<int>{net::URLError::CannotConnectToHost});
  // The count stays at 1 from the first page: a failed load must not be reported as finished too.
  EXPECT_EQ(navigation->finished, 1);
}

TEST_F(WebViewEngine, ALoadThatNeverStartsTimesOutOnTheSharedClock) {
  test::LoopbackSocketServer silent;  // accepts and never answers
  auto view = makeView({});
  auto request = net::URLRequest(*net::URL::parse(silent.baseURL() + "/slow.html"));
  request.timeoutInterval = 60s;
  view->load(request);
  // The clock is moved only once the request has reached the server, so the load is certainly
  // under way when the time-out is tested.
  loop.runUntil([&] { return silent.connectionCount() > 0; }, false, 30s);
  // 59 s leaves the load pending and one more second makes exactly 60, so the two checks pin the
  // time-out to its bound from both sides.
  loop.advance(59s);
  EXPECT_TRUE(navigation->failureCodes.empty());
  loop.advance(1s);
  EXPECT_EQ(navigation->failureCodes, std::vector<int>{net::URLError::TimedOut});
  // The stop that follows is not reported again, and the view loads the next page as usual.
  server.on("GET", "/next.html", webViewTestPage("<html><body>next</body></html>"));
  loadAndFinish(*view, server.baseURL() + "/next.html");
  EXPECT_EQ(navigation->failureCodes.size(), 1u);
  EXPECT_EQ(navigation->finished, 1);
}

TEST_F(WebViewEngine, FramesShowThePageAndATransparentViewLetsTheBackgroundThrough) {
  server.on("GET", "/red.html", webViewTestPage("<html><body style='margin:0;background:#ff0000'></body></html>"));
  server.on("GET", "/empty.html", webViewTestPage("<html><body></body></html>"));
  struct Case {
    const char* path;
    bool opaque;
    ui::Bitmap::RGBA expected;
  };
  // The three cases separate page from background: a page that paints itself red, an empty page
  // with nothing behind it (alpha 0), and the same empty page on the opaque view's white.
  for (const Case& c : {Case{"/red.html", true, {255, 0, 0, 255}}, Case{"/empty.html", false, {0, 0, 0, 0}},
                        Case{"/empty.html", true, {255, 255, 255, 255}}}) {
    auto view = makeView({});
    view->setOpaque(c.opaque);
    loadAndFinish(*view, server.baseURL() + c.path);
    auto* source = view->source().get();
    // A finished load does not mean its frame has been delivered, so the centre pixel is polled
    // until it has the expected colour.
    loop.runUntil(
        [&] {
          auto frame = source->currentFrame();
          if (!frame) return false;
          const auto pixel = frame->pixel(frame->width() / 2, frame->height() / 2);
          return pixel == c.expected;
        },
        false, 60s);
    EXPECT_GT(source->pixelSize().width, 0) << c.path;
  }
}

// The page is drawn at the pixels per point it is shown at: the device's headless, a window
// host's otherwise, following a change while the page is up.
TEST_F(WebViewEngine, PagesAreDrawnAtTheScaleTheyAreShownAt) {
  server.on("GET", "/red.html", webViewTestPage("<html><body style='margin:0;background:#ff0000'></body></html>"));
  struct Case {
    std::optional<double> hostScale;
    double pixelsPerPoint;
  };
  const double device = DeviceProfile::current().scale;
  auto view = makeView({});
  loadAndFinish(*view, server.baseURL() + "/red.html");
  // One view and one page go through all the cases, so each step after the first is a live change
  // of scale: to 1, up to 2, then back to the device's own when the host scale is unset.
  for (const Case& c : {Case{std::nullopt, device}, Case{1, 1}, Case{2, 2}, Case{std::nullopt, device}}) {
    SCOPED_TRACE(c.pixelsPerPoint);
    ui::DisplayScale::setHostScale(c.hostScale);
    // The view's size in points stays the same when the scale changes, so the test asks for the
    // layout pass itself.
    view->setNeedsLayout();
    view->layoutIfNeeded();
    // Points times scale gives the frame's size: at scale 2, 200 by 150 points must arrive as 400
    // by 300 pixels.
    const int width = static_cast<int>(200 * c.pixelsPerPoint), height = static_cast<int>(150 * c.pixelsPerPoint);
    loop.runUntil(
        [&] {
          auto frame = view->source()->currentFrame();
          return frame && frame->width() == width && frame->height() == height;
        },
        false, 60s);
    const auto frame = view->source()->currentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->width(), width);
    EXPECT_EQ(frame->height(), height);
    // The page must know the scale as well; a bitmap merely stretched to the right size would fail
    // here.
    EXPECT_EQ(evaluateUntilSet(*view, "window.devicePixelRatio"), nlohmann::json(c.pixelsPerPoint));
  }
  // The host scale is shared state, not the view's, so it is left unset for the tests that follow.
  ui::DisplayScale::setHostScale(std::nullopt);
}

TEST_F(WebViewEngine, ScriptEvaluationGivesJSONOrAnErrorAndCachesCanBeRemoved) {
  server.on("GET", "/ok.html", webViewTestPage("<html><body></body></html>"));
  auto view = makeView({});
  loadAndFinish(*view, server.baseURL() + "/ok.html");
  std::optional<nlohmann::json> value;
  std::optional<std::string> error;
  int calls = 0;
  // The parentheses make this an object literal; bare braces at the start of a script would be
  // read as a block.
  view->evaluateJavaScript("({a: [1, true]})", [&](auto r, auto e) { value = r, error = e, ++calls; });
  loop.runUntil([&] { return calls == 1; }, false, 30s);
  EXPECT_EQ(value, (nlohmann::json{{"a", {1, true}}}));
  view->evaluateJavaScript("notDefinedAnywhere()", [&](auto r, auto e) { value = r, error = e, ++calls; });
  // The running count tells this completion from the first, whose result is still in `value` until
  // it is overwritten.
  loop.runUntil([&] { return calls == 2; }, false, 30s);
  EXPECT_FALSE(value.has_value());
  EXPECT_TRUE(error.has_value());

  bool removed = false;
  WebsiteDataStore::removeAllCaches([&] { removed = true; });
  loop.runUntil([&] { return removed; }, false, 30s);
}

// The web views' data and cache folders are the container's, and the engine is done with them
// once its last view has gone: nothing of it runs on to write there after the folder is removed
// (the HSTS store and the disk cache were once made again in a test's removed folder).
TEST_F(WebViewEngine, TheEnginesFoldersAreTheContainersAndItEndsWithItsLastView) {
  server.on("GET", "/ok.html", webViewTestPage("<html><body></body></html>"));
  {
    // The inner block ends the view's life before the wait below, which is defined for the time
    // when no web view is open.
    auto view = makeView({});
    loadAndFinish(*view, server.baseURL() + "/ok.html");
  }
  EXPECT_TRUE(std::filesystem::exists(Container::shared().caches() / "WebKit"));
  // Fatal on purpose: with a helper still running, removing the folder would prove nothing, as it
  // could be made again at any moment.
  ASSERT_TRUE(WebsiteDataStore::waitForEngineToEnd());
  std::filesystem::remove_all(dir.path() / "Library");
  // Pumping the engine and then the loop gives left-over work its chance to write before the
  // folder is checked.
  pumpWebEngineEvents();
  loop.runUntilIdle();
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "Library")) << "the engine wrote after its views had gone";

  // A view of a new container uses that container's folders.
  test::TempDir other;
  Container::setUp(other.path());
  {
    auto view = makeView({});
    loadAndFinish(*view, server.baseURL() + "/ok.html");
  }
  // The wait comes before `other` is destroyed at the end of the test, so no helper is still using
  // that folder.
  EXPECT_TRUE(WebsiteDataStore::waitForEngineToEnd());
  EXPECT_TRUE(std::filesystem::exists(other.path() / "Library/Caches/WebKit"));
  // `other` is gone before the fixture's destructor runs, so the shared container is pointed back
  // at the fixture's folder, which still exists.
  Container::setUp(dir.path());
}

TEST_F(WebViewEngine, TheViewLayerShowsThePageAndTouchesAndKeysReachIt) {
  server.on("GET", "/input.html",
            webViewTestPage("<html><body style='margin:0;background:#0000ff'>"
                            "<button id='b' style='position:absolute;left:0;top:0;width:100px;height:60px'"
                            " onclick='window.clicked = (window.clicked || 0) + 1'>tap</button>"
                            "<input id='field' style='position:absolute;left:0;top:100px;width:150px'"
                            " onkeydown=\"if (event.key === 'Enter') window.entered = true\">"
                            "</body></html>"));
  // At scale 1 the device's pixels and points coincide, so the coordinates below can be read
  // straight off the page's CSS.
  ui::TestDriver driver(loop, ui::TestDriver::customDevice({200, 300}, 1));
  auto root = ui::View::make<ui::View>();
  root->setFrame({0, 0, 200, 300});
  auto view = makeView({});
  // Replaces the frame from `makeView` so that the page fills the root; view and page coordinates
  // are then the same.
  view->setFrame({0, 0, 200, 300});
  root->addSubview(view);
  driver.install(root);
  loadAndFinish(*view, server.baseURL() + "/input.html");

  // Composed by the view layer at the view's frame, below nothing else.
  loop.runUntil([&] { return driver.pixel(150, 250) == ui::Bitmap::RGBA{0, 0, 255, 255}; }, false, 60s);

  // The middle of the 100 by 60 button. The count must be exactly 1, so a touch delivered twice
  // would be caught.
  driver.tap(ui::Point{50, 30});
  EXPECT_EQ(evaluateUntilSet(*view, "window.clicked === undefined ? null : window.clicked"), nlohmann::json(1));
  driver.tap(ui::Point{60, 110});
  // Typing starts once the tap has focused the field, as a person's would; the keys go the way a
  // window's keys go, to whatever holds the focus.
  EXPECT_EQ(evaluateUntilSet(*view, "document.activeElement.id === 'field' ? true : null"), nlohmann::json(true));
  // `WebView` has several base classes, so its pointer is converted to the `KeyInput` base before
  // the two are compared.
  EXPECT_EQ(ui::KeyboardInjector::focusedInput(), static_cast<ui::KeyInput*>(view.get()));
  // The accented letter checks that text outside ASCII reaches the page whole.
  driver.typeText("héllo");
  EXPECT_EQ(evaluateUntilSet(*view, "document.getElementById('field').value === 'héllo' ? true : null"),
            nlohmann::json(true));
  // Two deletions turn "héllo" into "hél". Moving the cursor back by two puts it after the "h", so
  // typing "x" gives "hxél".
  driver.deleteBackward(2);
  ui::KeyboardInjector keys;
  EXPECT_TRUE(keys.moveCursor(-2));
  driver.typeText("x");
  EXPECT_EQ(evaluateUntilSet(*view, "document.getElementById('field').value === 'hxél' ? true : null"),
            nlohmann::json(true));
  // Return reaches the page as the Enter key.
  driver.pressReturn();
  EXPECT_EQ(evaluateUntilSet(*view, "window.entered === true ? true : null"), nlohmann::json(true));
}

TEST(SecurityOrigins, SchemeHostAndEffectivePortDecide) {
  // Equal although the texts differ: the host is compared without regard to case, 443 is the
  // default port for https, and path and query don't count.
  EXPECT_EQ(SecurityOrigin::of("https://Example.com/a"), SecurityOrigin::of("https://example.com:443/b?c"));
  EXPECT_NE(SecurityOrigin::of("https://example.com/"), SecurityOrigin::of("http://example.com/"));
  EXPECT_NE(SecurityOrigin::of("http://127.0.0.1:8080/"), SecurityOrigin::of("http://127.0.0.1:8081/"));
  // These URLs have no host to build an origin from, so the result is empty, not an origin that
  // might equal another.
  EXPECT_EQ(SecurityOrigin::of("about:blank"), std::nullopt);
  EXPECT_EQ(SecurityOrigin::of("data:text/html,x"), std::nullopt);
  struct Case {
    const char* url;
    bool loopback;
  };
  // Loopback here means plain http to `localhost` or an address in 127.x.x.x. The https case is
  // refused for its scheme, and 127.0.0.1.example.com shows that a matching prefix is not enough.
  for (const Case& c : {Case{"http://127.0.0.1:8/", true}, Case{"http://localhost/", true},
                        Case{"http://127.1.2.3/", true}, Case{"https://127.0.0.1/", false},
                        Case{"http://127.0.0.1.example.com/", false}, Case{"http://10.0.0.1/", false}}) {
    EXPECT_EQ(SecurityOrigin::of(c.url)->isLoopback(), c.loopback) << c.url;
  }
}

TEST(ScriptMessageBodies, SizeAndDepthAreBoundedBeforeParsing) {
  // Small bounds keep the cases readable. Depth counts objects and arrays alike: {"a":[1,{"b":2}]}
  // is object, array, object, exactly 3 and accepted, while {"a":[[[[1]]]]} reaches 5.
  const ScriptMessageLimits limits{.maxBodyBytes = 64, .maxDepth = 3};
  EXPECT_EQ(parseScriptMessageBody(R"({"a":[1,{"b":2}]})", limits), nlohmann::json::parse(R"({"a":[1,{"b":2}]})"));
  EXPECT_EQ(parseScriptMessageBody(R"({"a":[[[[1]]]]})", limits), std::nullopt);
  // 65 bytes is one more than the bound allows.
  EXPECT_EQ(parseScriptMessageBody(std::string(65, ' '), limits), std::nullopt);
  // Malformed text gives an empty result too; no parse exception reaches the caller.
  EXPECT_EQ(parseScriptMessageBody("{not json", limits), std::nullopt);
}

}  // namespace
// The engine's libraries are not loaded with the program but with the first web view. The check
// runs in a process of its own (the death test's "threadsafe" style starts the program afresh).
TEST(WebEngineLoading, TheEngineIsLoadedWithTheFirstWebViewNotWithTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto mapped = [] { return test::isLibraryLoaded("libWPEWebKit-1.1.so"); };
  // The child exits with 0 only if the library was absent at the start, loading succeeded, and the
  // library is mapped afterwards. `atStart` has to be read before `loadWPE`. `_Exit` skips static
  // destructors and exit handlers, so the engine's own clean-up can't change the exit code.
  EXPECT_EXIT(
      {
        const bool atStart = mapped();
        const bool loads = detail::loadWPE() != nullptr;
        std::_Exit(!atStart && loads && mapped() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace platform::web
