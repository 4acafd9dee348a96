/*
 * Identifiers compare by text, whether built from a literal or std::string.
 */
#include <DynamicScreenCore/Identifier.h>

#include <gtest/gtest.h>

TEST(IdentifierTest, ComparesByRawValue) {
  EXPECT_EQ(orvik::ContextualStateId("a"), orvik::ContextualStateId(std::string("a")));
}
