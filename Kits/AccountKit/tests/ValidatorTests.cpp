// Constraint checks on strings, numbers and lists.
#include <AccountKit/REST/Validator.h>

#include <gtest/gtest.h>

#include <limits>

namespace orvik::account::test {
namespace {

// Runs a check and returns the kinds it was refused for, or an empty set if it passed. K has to be
// named by the caller, as it cannot be deduced from the callable. Exceptions of another type pass
// through and fail the test.
template <typename K, typename F>
std::set<K> failures(F check) {
  try {
    check();
  } catch (const ValidationError<K>& error) {
    return error.kinds();
  }
  return {};
}

using S = StringValidationErrorKind;
using N = NumericValidationErrorKind;
using A = ArrayValidationErrorKind;

TEST(ValidatorTests, Strings) {
  struct Case {
    std::string value;
    StringRule rule;
    std::set<S> expected;
  };
  // A rule without fields accepts anything. The accented letter is two code points in three bytes
  // but counts as one character. "^A" matching "ab" shows that case is ignored, and a pattern that
  // does not compile counts as a mismatch.
  const std::vector<Case> cases = {
      {"anything", {}, {}},
      {"", {.minLength = 1}, {S::minLength}},
      {"", {.minLength = 0}, {}},
      {"e\xCC\x81", {.maxLength = 1}, {}},  // e and a combining acute accent
      {"abc", {.maxLength = 2}, {S::maxLength}},
      {"ab", {.pattern = "^A"}, {}},
      {"ab", {.pattern = "^b"}, {S::pattern}},
      {"ab", {.pattern = "("}, {S::pattern}},
      {"a", {.minLength = 2, .pattern = "z"}, {S::minLength, S::pattern}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(failures<S>([&] { Validator::validate(c.value, c.rule); }), c.expected);
  }
  const std::string kept = "kept";
  // The same object comes back by reference, not a copy, so a call can be wrapped around a value
  // in place.
  EXPECT_EQ(&Validator::validate(kept, StringRule{}), &kept);
}

TEST(ValidatorTests, Numbers) {
  using R = NumericRule<std::int64_t>;
  struct Case {
    std::int64_t value;
    R rule;
    std::set<N> expected;
  };
  // Only 0 is a multiple of 0. The smallest int64 divided by -1 overflows, so that divisor needs
  // care. The smallest value plus 1 is odd, but as a double it would round to an even number and
  // pass.
  const std::vector<Case> cases = {
      {10, {.minimum = 10}, {}},
      {10, {.minimum = 10, .exclusiveMinimum = true}, {N::minimum}},
      {10, {.maximum = 10}, {}},
      {10, {.maximum = 10, .exclusiveMaximum = true}, {N::maximum}},
      {0, {.multipleOf = 0}, {}},
      {5, {.multipleOf = 0}, {N::multipleOf}},
      {-9, {.multipleOf = -3}, {}},
      {std::numeric_limits<std::int64_t>::min(), {.multipleOf = -1}, {}},
      {std::numeric_limits<std::int64_t>::max(), {.multipleOf = -1}, {}},
      {std::numeric_limits<std::int64_t>::min(), {.multipleOf = 2}, {}},
      {std::numeric_limits<std::int64_t>::min() + 1, {.multipleOf = 2}, {N::multipleOf}},
      {1, {.minimum = 2, .maximum = 0, .multipleOf = 2}, {N::minimum, N::maximum, N::multipleOf}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(failures<N>([&] { Validator::validate(c.value, c.rule); }), c.expected);
  }
  // 0.1 and 0.3 have no exact binary form and their quotient falls just short of 3, so no
  // tolerance is applied. 0.5 and 0.25 are exact.
  EXPECT_EQ(failures<N>([] { Validator::validate(0.3, NumericRule<double>{.multipleOf = 0.1}); }),
            std::set<N>{N::multipleOf});
  EXPECT_TRUE(failures<N>([] { Validator::validate(0.5, NumericRule<double>{.multipleOf = 0.25}); }).empty());
  EXPECT_EQ(failures<N>([] { Validator::validate(1.0, NumericRule<double>{.multipleOf = 0.0}); }),
            std::set<N>{N::multipleOf});
}

TEST(ValidatorTests, Lists) {
  EXPECT_EQ(failures<A>([] {
              Validator::validate(std::vector<int>{1, 1}, ArrayRule{.uniqueItems = true});
            }),
            std::set<A>{A::uniqueItems});
  EXPECT_TRUE(failures<A>([] { Validator::validate(std::vector<int>{1, 2}, ArrayRule{.uniqueItems = true}); }).empty());
  // Three items break both limits, and both kinds are reported together. The expected set stands
  // in parentheses because its comma would otherwise split the macro's arguments.
  EXPECT_EQ(failures<A>([] {
              Validator::validate(std::vector<int>{1, 2, 3}, ArrayRule{.minItems = 4, .maxItems = 2});
            }),
            (std::set<A>{A::minItems, A::maxItems}));
}

}  // namespace
}  // namespace orvik::account::test
