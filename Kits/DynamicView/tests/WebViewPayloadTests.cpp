#include <DynamicView/WebViewPayloads.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace orvik {
namespace {

TEST(WebViewPayloads, AccountResultReplyObjects) {
  const auto refused = std::make_exception_ptr(DynamicViewError(3, "Wrong password"));
  struct Case {
    bool success;
    DynamicViewErrorRef error;
    nlohmann::json expected;
  };
  const Case cases[] = {
      {true, nullptr, {{"ok", true}}},
      {true, refused, {{"ok", true}}},  // an error that comes with a success is not reported
      {false, refused, {{"ok", false}, {"errorMessage", "Wrong password"}}},
      {false, nullptr, {{"ok", false}, {"errorMessage", ""}}},
  };
  for (const auto& c : cases) {
    const auto object = WebViewAccountResult(c.success, c.error).jsonObject();
    EXPECT_EQ(object, c.expected);
    EXPECT_TRUE(object.at("ok").is_boolean());  // the page sees true/false, never 1/0
  }
  EXPECT_EQ(WebViewAccountInfo(true).jsonObject(), (nlohmann::json{{"hasAuthProvider", true}}));
  EXPECT_TRUE(WebViewAccountInfo(false).jsonObject().at("hasAuthProvider").is_boolean());
}

TEST(WebViewPayloads, RequestKindsAreMatchedExactly) {
  EXPECT_EQ(webViewThirdPartyProviderFromString("apple"), WebViewThirdPartyProvider::apple);
  EXPECT_EQ(webViewThirdPartyProviderFromString("google"), WebViewThirdPartyProvider::google);
  EXPECT_EQ(webViewThirdPartyProviderFromString("facebook"), WebViewThirdPartyProvider::facebook);
  for (const char* text : {"Apple", "GOOGLE", "", "signWithThirdParty"}) {
    EXPECT_EQ(webViewThirdPartyProviderFromString(text), std::nullopt) << text;
  }
  EXPECT_EQ(webViewPermissionRequestTypeFromString("readPhotoLibrary"), WebViewPermissionRequestType::readPhotoLibrary);
  EXPECT_EQ(webViewPermissionRequestTypeFromString("speechRecognition"),
            WebViewPermissionRequestType::speechRecognition);
  for (const char* text : {"readphotolibrary", "Camera", "camera ", ""}) {
    EXPECT_EQ(webViewPermissionRequestTypeFromString(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace orvik
