#include <Platform/Net/HTTPHeaders.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using platform::net::HTTPHeaders;

TEST(HTTPHeadersTests, NamesAreCaseInsensitiveAndSetReplacesAll) {
  HTTPHeaders h;
  h.add("Accept", "a");
  h.add("accept", "b");
  h.add("X-Other", "x");
  EXPECT_EQ(h.value("ACCEPT"), "a");
  h.set("aCCept", "c");
  EXPECT_EQ(h.fields(), (std::vector<HTTPHeaders::Field>{{"X-Other", "x"}, {"aCCept", "c"}}));
  h.remove("x-other");
  EXPECT_FALSE(h.contains("X-Other"));
}

TEST(HTTPHeadersTests, RefusesFieldsThatCouldSplitTheHeader) {
  HTTPHeaders h;
  EXPECT_THROW(h.set("X-Id", "a\r\nInjected: yes"), std::invalid_argument);
  EXPECT_THROW(h.set("X-Id", "a\nb"), std::invalid_argument);
  EXPECT_THROW(h.set("Bad Name", "v"), std::invalid_argument);
  EXPECT_THROW(h.set("Bad:Name", "v"), std::invalid_argument);
  EXPECT_THROW(h.add("", "v"), std::invalid_argument);
  EXPECT_TRUE(h.empty());
}

TEST(HTTPHeadersTests, KnowsWhichFieldsCarrySecrets) {
  EXPECT_TRUE(HTTPHeaders::isSensitive("authorization"));
  EXPECT_TRUE(HTTPHeaders::isSensitive("Cookie"));
  EXPECT_FALSE(HTTPHeaders::isSensitive("Content-Type"));
}

}  // namespace
