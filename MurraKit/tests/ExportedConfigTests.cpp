// The configuration as the app builds it through the exported classes: it is exactly the
// library's own configuration, providers keep their identity, the enumerations list their
// entries in order, and the app's token providers (blocking or asynchronous) answer the library.
#include "MurraNetTestSupport.h"

#include <v2/config/ServiceBaseUrls.h>
#include <v2/ios/MurraKitMurraAsyncTokenProvider.h>
#include <v2/ios/MurraKitMurraConfig.h>

#include <Platform/Core/Clock.h>
#include <Platform/TestSupport/LoopbackServer.h>

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace murra::test {
namespace {

using v2::config::MurraConfig;

class AppConfigurator final : public MurraKitRemoteFileConfigurator {
 public:
  ConfigMap getProjectConfigProjectType(const std::string& type) override {
    // The one known type is "pixel"; anything else gets an empty map. The size check of one entry
    // in the first test therefore also shows that the type string arrived unchanged.
    if (type != "pixel") return {};
    return {{"thumbnail", MurraKitRemoteFileConfig(v2::json_path::JsonPath::RootBuilder().obj("files").value("thumb"),
                                                   "png", "image/png")}};
  }
  ConfigMap getPostConfigPostType(const std::string&) override { return {}; }
};

class AppUrls final : public MurraKitMurraConfigNetworkUrlProvider {
 public:
  // Compares enumeration objects by value; whatever is not production falls through to the
  // development host.
  std::string base(const MurraKitMurraConfigAppEnvironment& e) {
    return e == MurraKitMurraConfigAppEnvironment::production() ? "https://prod" : "http://dev";
  }
  std::string getCreationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& e) override {
    return base(e) + "/creation";
  }
  std::string getFeedbacksBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& e) override {
    return base(e) + "/feedbacks";
  }
  std::string getPerformanceTrackingBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& e) override {
    return base(e) + "/perf";
  }
  std::string getRecommendationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& e) override {
    return base(e) + "/reco";
  }
  std::string getSocialBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& e) override {
    return base(e) + "/social";
  }
};

/// Answers from its own thread, later, as an app answering from its main thread does.
class AppAsyncTokens final : public MurraKitMurraAsyncTokenProvider {
 public:
  // Read at the moment a get is asked, so a test can change it between two questions. Empty means
  // the app answers that it has no token. A refresh does not look at it.
  std::optional<MurraKitMurraConfigNetworkAccessToken> token{
      MurraKitMurraConfigNetworkAccessToken("secret-1", "Bearer")};
  // Handed over next to the token rather than in place of it, for gets and refreshes alike. With
  // both set, the tests expect the error to win.
  std::exception_ptr error;
  // Adds a second call of the same handler, with the token "late" and no error, straight after the
  // first.
  bool answerTwice = false;
  std::atomic<int> calls{0};

  // Waits for every answering thread before the members go, because destroying a std::thread that
  // is still joinable ends the process. The lock is released at the end of this body, before the
  // mutex itself is destroyed.
  ~AppAsyncTokens() override {
    std::lock_guard lock(mutex_);
    for (auto& t : threads_) t.join();
  }

  void getTokenAsyncWithCompletionHandler(CompletionHandler handler) override { answer(std::move(handler), token); }
  void refreshTokenAsyncWithCompletionHandler(CompletionHandler handler) override {
    // A fixed token, different from the one a get gives, so a test can tell which of the two
    // questions reached the app.
    answer(std::move(handler), MurraKitMurraConfigNetworkAccessToken("secret-2", "Bearer"));
  }

 private:
  // Starts one thread per question and returns at once; the handler runs on that thread after
  // being moved into it. The token, the error and the answerTwice flag are copied in, so changing
  // those fields afterwards affects the next question and not one already under way.
  void answer(CompletionHandler handler, std::optional<MurraKitMurraConfigNetworkAccessToken> value) {
    ++calls;
    // Guards threads_, which grows here and is walked by the destructor; the handler itself is
    // called outside this lock.
    std::lock_guard lock(mutex_);
    threads_.emplace_back([handler = std::move(handler), value, error = error, twice = answerTwice] {
      handler(value, error);
      // Runs on the same thread after the first call has returned, so which answer counts as the
      // first is fixed and not a race.
      if (twice) handler(MurraKitMurraConfigNetworkAccessToken("late", "Bearer"), nullptr);
    });
  }

  std::mutex mutex_;
  // Finished threads stay here too, since they remain joinable until the destructor joins them.
  std::vector<std::thread> threads_;
};

// Implements the blocking interface directly, with no completion handler. A get has no token while
// a refresh has "fresh", so mixing up the two would show.
class AppBlockingTokens final : public MurraKitMurraConfigNetworkTokenProvider {
 public:
  std::optional<MurraKitMurraConfigNetworkAccessToken> getToken() override { return std::nullopt; }
  std::optional<MurraKitMurraConfigNetworkAccessToken> refreshToken() override {
    return MurraKitMurraConfigNetworkAccessToken("fresh", "Bearer");
  }
};

// Every instance creates three providers of its own. Configurations built from one instance share
// their providers, while those from two instances share none, which is what the identity checks
// compare.
struct Providers {
  std::shared_ptr<AppConfigurator> configurator = std::make_shared<AppConfigurator>();
  std::shared_ptr<AppAsyncTokens> tokens = std::make_shared<AppAsyncTokens>();
  std::shared_ptr<AppUrls> urls = std::make_shared<AppUrls>();
};

// Only the providers and the storage root vary, so two calls with the same arguments must give
// equal configurations. Data and network use their short constructors, which leave the patch
// generator, the garbage collection flag and the download limit to their defaults.
MurraKitMurraConfig exportedConfig(const Providers& p, const std::string& root = "/data/murra-kit") {
  return MurraKitMurraConfig(
      MurraKitMurraConfigApp(MurraKitMurraConfigAppBuildType::debug(), MurraKitMurraConfigAppDeviceType::ios(),
                             MurraKitMurraConfigAppEnvironment::development(), "com.velloro.dotwell", "3.1.0"),
      MurraKitMurraConfigData(p.configurator, nullptr),
      MurraKitMurraConfigNetwork(MurraKitMurraConfigNetworkLogLevel::headers(), p.tokens, p.urls),
      MurraKitMurraConfigStorage(root));
}

TEST(ExportedConfig, BuiltThroughTheExportedClassesIsTheLibrarysConfiguration) {
  const Providers p;
  const auto exported = exportedConfig(p);

  // Built field by field from the library's own structs, with the defaults written out: no patch
  // generator, garbage collection on, and 4 parallel downloads.
  MurraConfig expected;
  expected.app = {MurraConfig::App::BuildType::DEBUG, MurraConfig::App::DeviceType::IOS,
                  MurraConfig::App::Environment::DEVELOPMENT, "com.velloro.dotwell", "3.1.0"};
  expected.data = {p.configurator, nullptr, nullptr, true};
  // The token provider has to be wrapped here as well. Providers compare by identity, so the
  // equality below holds only because libraryProvider gives the same object for the same app
  // provider.
  expected.network = {MurraConfig::Network::LogLevel::HEADERS,
                      MurraKitMurraConfigNetworkTokenProvider::libraryProvider(p.tokens), p.urls, 4};
  expected.storage = {"/data/murra-kit"};

  EXPECT_EQ(exported.config(), expected);
  EXPECT_EQ(exported.description(), v2::config::toString(expected));
  EXPECT_EQ(exported.hash(), v2::config::hashOf(expected));
  // Searching backwards from position 0 can match only at the start, so a result of 0 means the
  // text begins with this prefix.
  EXPECT_EQ(exported.description().rfind("MurraConfig(app=App(buildType=DEBUG", 0), 0u);

  // The providers the library holds are the app's own objects.
  EXPECT_EQ(exported.data().remoteFileConfigurator(), p.configurator);
  EXPECT_EQ(exported.network().tokenProvider(), p.tokens);
  // The question is asked with the library's enumeration and answered by AppUrls, which compares
  // the exported one. Development here and production below together would catch a swapped
  // translation.
  EXPECT_EQ(exported.config().network.urlProvider->getSocialBaseUrl(MurraConfig::App::Environment::DEVELOPMENT),
            "http://dev/social");
  EXPECT_EQ(exported.config().network.urlProvider->getCreationBaseUrl(MurraConfig::App::Environment::PRODUCTION),
            "https://prod/creation");
  // Goes through the library's method name and result type, then compares the entry with the
  // library form of the object the app returns.
  const auto library = exported.config().data.remoteFileConfigurator->getProjectConfig("pixel");
  ASSERT_EQ(library.size(), 1u);
  EXPECT_EQ(library.at("thumbnail"), p.configurator->getProjectConfigProjectType("pixel").at("thumbnail").config());

  // Getters read back what was given; short constructors fill the documented defaults.
  EXPECT_EQ(exported.app().environment(), MurraKitMurraConfigAppEnvironment::development());
  EXPECT_EQ(exported.app().id(), "com.velloro.dotwell");
  EXPECT_EQ(exported.network().logLevel(), MurraKitMurraConfigNetworkLogLevel::headers());
  EXPECT_EQ(exported.network().nbMaxDownloadInParallel(), 4);
  EXPECT_FALSE(exported.data().createPatchGenerator());
  EXPECT_TRUE(exported.data().autoCollectGarbageRemoteFiles());
  EXPECT_EQ(exported.storage().description(), "Storage(rootDirPath=/data/murra-kit)");
  // A copy made from the configuration's own parts must equal it, which also requires the
  // providers to pass through the getters as the same objects.
  EXPECT_EQ(exported.doCopyApp(exported.app(), exported.data(), exported.network(), exported.storage()), exported);
}

TEST(ExportedConfig, RecordsCompareByValueAndProvidersByIdentity) {
  const Providers p;
  const Providers q;  // providers that behave alike but are other objects
  const auto base = exportedConfig(p);
  const auto& network = base.network();

  EXPECT_TRUE(base.isEqual(exportedConfig(p)));
  EXPECT_EQ(base.hash(), exportedConfig(p).hash());
  // The app part holds no provider, so it is equal even between configurations built from p and q.
  EXPECT_EQ(base.app(), exportedConfig(q).app());
  EXPECT_EQ(base.app().hash(), exportedConfig(q).app().hash());
  // Only the token provider changes here, to one that behaves the same but is another object. The
  // next line changes only the number, 4 to 0, and the one after changes nothing, as the control.
  EXPECT_FALSE(network.isEqual(network.doCopyLogLevel(network.logLevel(), q.tokens, p.urls, 4)));
  EXPECT_FALSE(network.isEqual(network.doCopyLogLevel(network.logLevel(), p.tokens, p.urls, 0)));
  EXPECT_TRUE(network.isEqual(network.doCopyLogLevel(network.logLevel(), p.tokens, p.urls, 4)));
  EXPECT_FALSE(base.isEqual(exportedConfig(p, "/elsewhere")));

  // An absent create generator equals only an absent one, in both directions.
  // The generator type belongs to the project domain; only its identity matters here.
  static char marker = 0;
  // Shares ownership with an empty pointer, so the result is non-null yet owns nothing and deletes
  // nothing. It is good for comparing addresses only and must not be dereferenced; the static
  // marker keeps the address valid.
  const auto generator = std::shared_ptr<v2::project::CreatePatchGenerator>(
      std::shared_ptr<void>(), reinterpret_cast<v2::project::CreatePatchGenerator*>(&marker));
  const MurraKitMurraConfigData without(p.configurator, nullptr);
  const auto with = without.doCopyRemoteFileConfigurator(p.configurator, nullptr, generator, true);
  EXPECT_FALSE(without.isEqual(with));
  EXPECT_FALSE(with.isEqual(without));
  // Two separate copies holding the same generator pointer are equal, so presence alone is not
  // what counts.
  EXPECT_TRUE(with.isEqual(without.doCopyRemoteFileConfigurator(p.configurator, nullptr, generator, true)));
  // Flips only the garbage collection flag, which must take part in equality too.
  EXPECT_FALSE(without.isEqual(without.doCopyRemoteFileConfigurator(p.configurator, nullptr, nullptr, false)));
}

TEST(ExportedConfig, EnumerationsListTheirEntriesInOrder) {
  // Checks that every ordinal equals its index, then returns the names for the comparison below.
  // EXPECT is needed rather than ASSERT, whose early return does not compile in a function that
  // returns a value.
  const auto names = [](const auto& entries) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].ordinal(), static_cast<std::int32_t>(i));
      out.push_back(entries[i].name());
    }
    return out;
  };
  using Names = std::vector<std::string>;
  // The parentheses around the braced list keep the preprocessor from splitting the macro's
  // arguments at its commas.
  EXPECT_EQ(names(MurraKitMurraConfigAppBuildType::values()), (Names{"DEBUG", "RELEASE"}));
  EXPECT_EQ(names(MurraKitMurraConfigAppDeviceType::entries()), (Names{"ANDROID", "IOS"}));
  EXPECT_EQ(names(MurraKitMurraConfigAppEnvironment::values()), (Names{"DEVELOPMENT", "PRODUCTION"}));
  EXPECT_EQ(names(MurraKitMurraConfigNetworkLogLevel::values()), (Names{"NONE", "INFO", "HEADERS", "ALL"}));
  // The accessor has a trailing underscore, but the entry's name has not.
  EXPECT_EQ(MurraKitMurraConfigAppBuildType::release_().name(), "RELEASE");
  // The lower-case type is separate from the upper-case name "IOS"; the User-Agent checked in a
  // later test starts with this form.
  EXPECT_EQ(MurraKitMurraConfigAppDeviceType::ios().type(), "ios");
  EXPECT_EQ(MurraKitMurraConfigAppDeviceType::android().type(), "android");
  // INFO is entry 1 and ALL entry 3, so the comparison follows the order of the list.
  EXPECT_LT(MurraKitMurraConfigNetworkLogLevel::info(), MurraKitMurraConfigNetworkLogLevel::all());
  EXPECT_EQ(MurraKitMurraConfigNetworkLogLevel::all().value(), MurraConfig::Network::LogLevel::ALL);
}

TEST(ExportedConfig, AccessTokenNeverShowsItsValue) {
  const MurraKitMurraConfigNetworkAccessToken token("s3cr3t-value", "Bearer");
  EXPECT_EQ(token.description(), "AccessToken(type=Bearer)");
  EXPECT_EQ(token.doCopyValue("s3cr3t-value", "Bearer"), token);
  // The value is hidden from the text but still takes part in equality.
  EXPECT_FALSE(token.isEqual(token.doCopyValue("other", "Bearer")));
  const Providers p;
  // "secret-1" is what this provider would answer to a get, so printing a whole configuration must
  // not bring it out.
  EXPECT_EQ(exportedConfig(p).description().find("secret-1"), std::string::npos);
}

class ExportedTokenProviderTests : public ::testing::Test {
 protected:
  // Starts the task on the loop's executor, then drives the loop until the task is done, because
  // the app's answer arrives from another thread in the meantime. The final await returns the
  // result or throws the task's exception, which the EXPECT_THROW checks rely on.
  template <class T>
  T ask(platform::Task<T> task) {
    auto handle = platform::spawn(loop.executor(), std::move(task));
    loop.runUntil([&] { return handle.isDone(); });
    return loop.await(handle.value());
  }

  // A member of the fixture, so it is destroyed after the clients and providers that live in the
  // test body.
  platform::test::TestLoop loop;
};

TEST_F(ExportedTokenProviderTests, AsyncAnswersReachTheLibraryWithoutBlocking) {
  auto tokens = std::make_shared<AppAsyncTokens>();
  const auto library = MurraKitMurraConfigNetworkTokenProvider::libraryProvider(tokens);
  EXPECT_EQ(library, MurraKitMurraConfigNetworkTokenProvider::libraryProvider(tokens));  // one face for life

  EXPECT_EQ(ask(library->getToken()), (AccessToken{"secret-1", "Bearer"}));
  EXPECT_EQ(ask(library->refreshToken()), (AccessToken{"secret-2", "Bearer"}));
  tokens->token.reset();
  // Having no token is an ordinary answer and reaches the library as an empty optional, not as an
  // error.
  EXPECT_EQ(ask(library->getToken()), std::nullopt);
  tokens->answerTwice = true;  // the second answer is ignored
  tokens->token = MurraKitMurraConfigNetworkAccessToken("first", "Bearer");
  EXPECT_EQ(ask(library->getToken()), (AccessToken{"first", "Bearer"}));
  tokens->error = std::make_exception_ptr(std::runtime_error("signed out"));
  // The token is still "first" at this point, so the throw shows that an error outranks a token
  // given with it.
  EXPECT_THROW(ask(library->getToken()), std::runtime_error);

  // The blocking forms wait for the same answers.
  tokens->error = nullptr;
  tokens->answerTwice = false;
  // Blocks the test's own thread while the loop stands still, which works because AppAsyncTokens
  // answers from a thread of its own.
  EXPECT_EQ(tokens->getToken(), MurraKitMurraConfigNetworkAccessToken("first", "Bearer"));
  EXPECT_EQ(tokens->refreshToken()->value(), "secret-2");
  tokens->error = std::make_exception_ptr(std::runtime_error("signed out"));
  EXPECT_THROW(tokens->getToken(), std::runtime_error);
}

TEST_F(ExportedTokenProviderTests, BlockingProviderAnswersThroughTheLibrary) {
  auto tokens = std::make_shared<AppBlockingTokens>();
  const auto library = MurraKitMurraConfigNetworkTokenProvider::libraryProvider(tokens);
  EXPECT_EQ(ask(library->getToken()), std::nullopt);
  EXPECT_EQ(ask(library->refreshToken()), (AccessToken{"fresh", "Bearer"}));
  // A null provider stays null instead of being wrapped in an object that could not answer.
  EXPECT_EQ(MurraKitMurraConfigNetworkTokenProvider::libraryProvider(nullptr), nullptr);
}

TEST_F(ExportedTokenProviderTests, TheAppsTokenAuthorizesTheLibrarysRequests) {
  platform::test::LoopbackServer server;
  // Echoes the Authorization header as the body, so the response itself shows what the client
  // sent; "none" would mean the header was absent.
  server.on("GET", "/api/me", [](const platform::test::LoopbackRequest& r) {
    return platform::test::LoopbackAnswer::text(r.header("Authorization").value_or("none"));
  });
  const Providers p;
  // Copies the library configuration out of the temporary, so it stays valid after this statement.
  const auto config = exportedConfig(p).config();
  v2::network::MurraHttpClientOptions options;
  // Built from the running server's address; the request to /api/me falls under this base.
  options.authorizedBaseUrls = {server.baseURL() + "/api"};
  options.requestTimeout = std::chrono::seconds(10);
  v2::network::MurraHttpClientImpl client(config.app, std::make_shared<core::NetworkDevTool>(),
                                          MurraConfig::Network::LogLevel::NONE, config.network.tokenProvider, options);
  const auto response = ask(client.get(server.baseURL() + "/api/me", std::nullopt));
  // The header is the token's type, a space and its value. "secret-1" shows that the client used a
  // get, as a refresh would have given "secret-2".
  EXPECT_EQ(response, (v2::network::Response<std::string>(v2::network::Success<std::string>{
                          v2::network::Status::SUCCESS, std::string("Bearer secret-1")})));
  // Made of the device type, the app id and the version from the configuration's app part.
  EXPECT_EQ(server.requests().at(0).header("User-Agent"), "ios/com.velloro.dotwell/3.1.0");
}

/// Never answers: keeps every completion handler it is given (answered at the end, too late).
class SilentTokens final : public MurraKitMurraAsyncTokenProvider {
 public:
  std::vector<CompletionHandler> waiting;
  void getTokenAsyncWithCompletionHandler(CompletionHandler handler) override { keep(std::move(handler)); }
  void refreshTokenAsyncWithCompletionHandler(CompletionHandler handler) override { keep(std::move(handler)); }
  // Moves the handlers out under the lock, so the caller can run them without holding it.
  std::vector<CompletionHandler> take() {
    std::lock_guard lock(mutex_);
    return std::move(waiting);
  }

 private:
  // Gets and refreshes land in the same list, so its size counts both kinds of question.
  void keep(CompletionHandler handler) {
    std::lock_guard lock(mutex_);
    waiting.push_back(std::move(handler));
  }
  std::mutex mutex_;
};

TEST_F(ExportedTokenProviderTests, AnAppThatNeverAnswersFailsTheRequestAtTheTokenTimeLimit) {
  // A token wait without a limit would hold the request, and its worker, for good.
  platform::test::LoopbackServer server;
  server.on("GET", "/api/me", platform::test::LoopbackAnswer::text("{}"));
  auto silent = std::make_shared<SilentTokens>();
  v2::network::MurraHttpClientOptions options;
  options.authorizedBaseUrls = {server.baseURL() + "/api"};
  v2::network::MurraHttpClientImpl client(testApp(), std::make_shared<core::NetworkDevTool>(),
                                          MurraConfig::Network::LogLevel::NONE,
                                          MurraKitMurraConfigNetworkTokenProvider::libraryProvider(silent), options);
  // Pins the default limit that the elapsed-time check below is written against; if the default
  // changes, both numbers have to change together.
  EXPECT_EQ(options.tokenTimeout, std::chrono::seconds(30));
  const auto start = platform::Clock::shared().monotonicNow();
  const auto response = run(loop, client.get(server.baseURL() + "/api/me", std::nullopt), true);
  // Gives null when the response holds another alternative, and the ASSERT stops the test before
  // the pointer is used.
  const auto* error = std::get_if<v2::network::Error>(&response);
  ASSERT_NE(error, nullptr) << v2::network::toString(response);
  EXPECT_EQ(error->status, v2::network::Status::UNKNOWN);
  EXPECT_GE(platform::Clock::shared().monotonicNow() - start, std::chrono::seconds(30)) << "not before the limit";
  EXPECT_TRUE(server.requests().empty()) << "nothing is sent without the token's answer";
  auto late = silent->take();
  // One handler means the client asked once and did not ask again or try a refresh after the wait
  // ran out.
  ASSERT_EQ(late.size(), 1u);
  for (auto& handler : late) handler(MurraKitMurraConfigNetworkAccessToken("late", "Bearer"), nullptr);
  // Runs whatever the late answer may have queued while the client and the server still exist.
  loop.runUntilIdle();
}

/// A URL provider that counts its questions and prints a text form of its own.
class CountingUrls final : public MurraKitMurraConfigNetworkUrlProvider {
 public:
  std::map<std::string, int> asked;
  std::string answer(const char* service, const MurraKitMurraConfigAppEnvironment& e) {
    ++asked[service];
    // The parentheses matter: without them the suffix would be joined to the development host
    // only.
    return (e == MurraKitMurraConfigAppEnvironment::production() ? "https://prod.example" : "http://127.0.0.1:40123") +
           std::string(service == std::string("creation") ? "" : std::string("/") + service);
  }
  std::string getCreationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& e) override {
    return answer("creation", e);
  }
  std::string getFeedbacksBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& e) override {
    return answer("feedbacks", e);
  }
  std::string getPerformanceTrackingBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& e) override {
    return answer("performance", e);
  }
  std::string getRecommendationBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& e) override {
    return answer("recommendation", e);
  }
  std::string getSocialBaseUrlEnvironment(const MurraKitMurraConfigAppEnvironment& e) override {
    return answer("social", e);
  }
  std::string description() const override { return "AppUrls(local)"; }
};

TEST(ExportedConfig, TheNetworkHasItsFourFieldsAndProvidersPrintTheirOwnTextForms) {
  const Providers p;
  auto urls = std::make_shared<CountingUrls>();
  const MurraKitMurraConfigNetwork own(MurraKitMurraConfigNetworkLogLevel::none(), p.tokens, urls, 2);
  const auto text = own.description();
  EXPECT_EQ(text.rfind("Network(logLevel=NONE, tokenProvider=", 0), 0u) << text;
  // The provider's own text is followed directly by the limit and the closing bracket, so nothing
  // is printed after the fourth field.
  EXPECT_NE(text.find("urlProvider=AppUrls(local), nbMaxDownloadInParallel=2)"), std::string::npos) << text;
  EXPECT_EQ(text.back(), ')');
  // The token provider prints its own text form too (here the default: its class and address),
  // through the face the library holds.
  EXPECT_EQ(own.config().tokenProvider->description(), p.tokens->description());
  EXPECT_NE(text.find("tokenProvider=" + p.tokens->description() + ","), std::string::npos) << text;
  EXPECT_NE(p.tokens->description().find("@0x"), std::string::npos);
  // Equal fields are equal configurations, with equal hashes.
  const MurraKitMurraConfigNetwork same(MurraKitMurraConfigNetworkLogLevel::none(), p.tokens, urls, 2);
  EXPECT_TRUE(own.isEqual(same));
  EXPECT_EQ(own.hash(), same.hash());
}

TEST(ExportedConfig, FilesAndImagesInDevelopmentAreOnTheCreationServicesOrigin) {
  using Environment = MurraConfig::App::Environment;
  CountingUrls provider;
  const auto dev = v2::config::ServiceBaseUrls::ask(provider, Environment::DEVELOPMENT);
  // Comparing the whole map catches a service asked twice as well as one left out. It has to come
  // before the production call below, which asks the same provider again.
  EXPECT_EQ(provider.asked,
            (std::map<std::string, int>{
                {"creation", 1}, {"feedbacks", 1}, {"performance", 1}, {"recommendation", 1}, {"social", 1}}));
  EXPECT_EQ(v2::config::fileServiceBaseUrl(Environment::DEVELOPMENT, dev), "http://127.0.0.1:40123/murra-files");
  EXPECT_EQ(v2::config::imageCdnBaseUrl(Environment::DEVELOPMENT, dev), "http://127.0.0.1:40123/");
  const auto prod = v2::config::ServiceBaseUrls::ask(provider, Environment::PRODUCTION);
  EXPECT_EQ(v2::config::fileServiceBaseUrl(Environment::PRODUCTION, prod).rfind("https://", 0), 0u);
  EXPECT_EQ(v2::config::fileServiceBaseUrl(Environment::PRODUCTION, prod).find("prod.example"), std::string::npos)
      << "production keeps the library's own host";
  EXPECT_EQ(v2::config::imageCdnBaseUrl(Environment::PRODUCTION, prod).back(), '/');
  struct Case {
    std::string url;
    std::string origin;
  };
  for (const Case& c : {Case{"http://127.0.0.1:8931", "http://127.0.0.1:8931"},
                        Case{"http://127.0.0.1:8931/creation/v2", "http://127.0.0.1:8931"},
                        Case{"https://dev.example?x=1", "https://dev.example"}, Case{"no-scheme", "no-scheme"}}) {
    EXPECT_EQ(v2::config::urlOrigin(c.url), c.origin) << c.url;
  }
}

}  // namespace
}  // namespace murra::test
