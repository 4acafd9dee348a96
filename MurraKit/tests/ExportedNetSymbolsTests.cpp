// The exported network, configuration and remote-file classes are visible to the app that loads
// the shared library: the classes named MurraKit… and those the library exports under names of
// their own (MurraNetwork…, RemoteImageUrlConfig…) are in its dynamic symbol table.
#include "SymbolTableSupport.h"

#include <gtest/gtest.h>

namespace {

using murra::test::anyHas;
using murra::test::dynamicSymbols;

// Looks up a list of demangled member names in the shared library's dynamic symbol table, one test
// for the prefixed classes and one for those with other names. Both go through the same two
// helpers, dynamicSymbols for the table and anyHas for the search. A class is represented by one
// or a few members, so a pass shows that those members are exported, not that the whole class is.
TEST(ExportedNetSymbols, PrefixedClassesAreInTheDynamicTable) {
  const auto& dynamic = dynamicSymbols();
  // Stops here if no symbols could be read, rather than reporting every name below as missing.
  ASSERT_FALSE(dynamic.empty());
  // Entries without parentheses, such as those ending in description, leave the signature open;
  // those ending in () const also require a const member without parameters.
  for (const char* member : {
           "MurraKitMurraConfig::config() const",
           "MurraKitMurraConfigApp::description",
           "MurraKitMurraConfigAppDeviceType::type",
           "MurraKitMurraConfigAppBuildType::release_()",
           "MurraKitMurraConfigAppEnvironment::production()",
           "MurraKitMurraConfigData::hash() const",
           "MurraKitMurraConfigNetwork::hash() const",
           "MurraKitMurraConfigNetworkLogLevel::headers()",
           "MurraKitMurraConfigNetworkAccessToken::description",
           "MurraKitMurraConfigNetworkTokenProvider::libraryProvider(",
           "MurraKitMurraConfigNetworkUrlProvider::getSocialBaseUrl",
           "MurraKitMurraConfigStorage::hash() const",
           "MurraKitMurraAsyncTokenProvider::getToken()",
           "MurraKitRemoteFileEntry::description",
           "MurraKitRemoteFileConfig::hash() const",
           "MurraKitRemoteFileConfigurator::getPostConfig",
           "MurraKitRemoteFileSystemCompanion::EMPTY_FILE_HASH",
           "MurraKitRemoteFileSystemWrapper::peekFileEntryLocalId",
           "MurraKitRemoteFileUploaderWrapper::uploadRemoteFileEntryFileEntryId(",
           "MurraKitRemoteImageUrlProviderWrapper::getUrlRemoteFileEntry",
           "MurraKitHttpClientWrapper::getBytesUrl(",
       }) {
    // A failed expectation does not end the loop, so one run names every missing member.
    EXPECT_TRUE(anyHas(dynamic, member)) << "not exported: " << member;
  }
}

TEST(ExportedNetSymbols, ClassesWithNamesOfTheirOwnAreExported) {
  // The typeinfo entry stands beside what() because an app that catches this exception by type
  // needs its type information as well as its methods.
  for (const char* member : {
           "MurraNetworkStatus::statusCode() const",
           "MurraNetworkStatusCompanion::fromStatusCodeStatusCode(int) const",
           "MurraNetworkError::asNetworkException() const",
           "MurraNetworkSuccess::description",
           "MurraNetworkResponse::from(",
           "MurraNetworkErrorCompanion::UNKNOWN_KIND",
           "MurraNetworkException::what() const",
           "typeinfo for MurraNetworkException",
           "RemoteImageUrlConfig::description",
           "RemoteImageUrlConfigBuilder::build() const",
           "RemoteImageUrlConfigFormat::key",
           "RemoteImageUrlConfigFit::key",
           "RemoteImageUrlConfigOptimization::key",
       }) {
    EXPECT_TRUE(anyHas(dynamicSymbols(), member)) << "not exported: " << member;
  }
}

}  // namespace
