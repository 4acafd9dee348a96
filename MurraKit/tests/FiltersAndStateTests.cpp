// Date and author filters, search queries and observed state: validation, equality, text forms.
#include <v2/models/AuthorFilter.h>
#include <v2/models/DateFilter.h>
#include <v2/models/MurraPost.h>
#include <v2/models/SearchQuery.h>
#include <v2/models/State.h>

#include <gtest/gtest.h>

#include <stdexcept>

namespace murra::v2::models {
namespace {

std::string rejection(const std::function<void()>& build) {
  try {
    build();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
  return "accepted";
}

TEST(DateFilter, DayBasedKindsRejectNumbersBelowOne) {
  struct Case {
    std::function<void()> build;
    std::string expected;
  };
  const Case cases[] = {
      {[] { DateFilter::LastDays(0); }, "nbDays must be > 0. Found 0."},
      {[] { DateFilter::LastDays(-3); }, "nbDays must be > 0. Found -3."},
      {[] { DateFilter::LastDays(1); }, "accepted"},
      // nbDays is checked first.
      {[] { DateFilter::LastDaysFrom(0, 0); },
       "nbDays must be > 0. Found 0. LastDaysFrom(nbDays=0, fromUnixTimestampSeconds=0)"},
      {[] { DateFilter::LastDaysFrom(7, 0); },
       "from must be > 0. Found 0. LastDaysFrom(nbDays=7, fromUnixTimestampSeconds=0)"},
      {[] { DateFilter::LastDaysFrom(7, -5); },
       "from must be > 0. Found -5. LastDaysFrom(nbDays=7, fromUnixTimestampSeconds=-5)"},
      {[] { DateFilter::LastDaysFrom(7, 1); }, "accepted"},
  };
  for (const auto& c : cases) EXPECT_EQ(rejection(c.build), c.expected);
}

TEST(DateFilter, EqualityAndTextForms) {
  EXPECT_EQ(DateFilter(DateFilter::AllTime{}), DateFilter(DateFilter::AllTime{}));
  EXPECT_NE(DateFilter(DateFilter::AllTime{}), DateFilter(DateFilter::LastDays(1)));
  EXPECT_EQ(DateFilter(DateFilter::LastDays(7)), DateFilter(DateFilter::LastDays(7)));
  EXPECT_NE(DateFilter(DateFilter::LastDays(7)), DateFilter(DateFilter::LastDaysFrom(7, 1)));
  EXPECT_EQ(std::hash<DateFilter>{}(DateFilter::LastDaysFrom(7, 9)),
            std::hash<DateFilter>{}(DateFilter::LastDaysFrom(7, 9)));
  EXPECT_EQ(toString(DateFilter::AllTime{}), "AllTime");
  EXPECT_EQ(toString(DateFilter::LastDays(30)), "LastDays(nbDays=30)");
  EXPECT_EQ(toString(DateFilter::LastDaysFrom(7, 1000)), "LastDaysFrom(nbDays=7, fromUnixTimestampSeconds=1000)");
  EXPECT_THROW((void)DateFilter::LastDays(3).copy(0), std::invalid_argument);
}

TEST(AuthorFilter, KindsAndTextForms) {
  EXPECT_EQ(AuthorFilter(AuthorFilter::Me{}), AuthorFilter(AuthorFilter::Me{}));
  EXPECT_NE(AuthorFilter(AuthorFilter::Me{}), AuthorFilter(AuthorFilter::NotMe{}));
  EXPECT_EQ(AuthorFilter(AuthorFilter::Profile{LocalId{"p"}}), AuthorFilter(AuthorFilter::Profile{LocalId{"p"}}));
  EXPECT_NE(AuthorFilter(AuthorFilter::Profile{LocalId{"p"}}), AuthorFilter(AuthorFilter::Profile{LocalId{"q"}}));
  EXPECT_EQ(toString(AuthorFilter::Me{}), "Me");
  EXPECT_EQ(toString(AuthorFilter::NotMe{}), "NotMe");
  EXPECT_EQ(toString(AuthorFilter::Profile{LocalId{"p"}}), "Profile(profileId=LocalId(value=p))");
}

TEST(SearchQuery, FilterTakesPartInEqualityAndText) {
  const SearchQuery cat{"cat"};
  EXPECT_EQ(cat, (SearchQuery{"cat", std::nullopt}));
  EXPECT_NE(cat, (SearchQuery{"cat", "x"}));
  EXPECT_EQ(toString(cat), "SearchQuery(input=cat, dataTypeFilter=null)");
  EXPECT_EQ(toString(SearchQuery{"", "pixel"}), "SearchQuery(input=, dataTypeFilter=pixel)");
  EXPECT_EQ(std::hash<SearchQuery>{}(cat), std::hash<SearchQuery>{}(SearchQuery{"cat"}));
}

TEST(State, StatusOrderNamesAndEquality) {
  EXPECT_EQ(stateStatusEntries(),
            (std::vector<StateStatus>{StateStatus::SYNCED, StateStatus::TO_SYNC, StateStatus::SYNCING}));
  EXPECT_EQ(static_cast<int>(StateStatus::SYNCING), 2);
  EXPECT_EQ(toString(StateStatus::TO_SYNC), "TO_SYNC");
  EXPECT_EQ(stateStatusFromString("SYNCING"), StateStatus::SYNCING);
  EXPECT_EQ(stateStatusFromString("syncing"), std::nullopt);

  const auto post = MurraPost::defaultPost(LocalId{"p"}, LocalId{"a"});
  EXPECT_NE((State<MurraPost>{post, StateStatus::SYNCED}), (State<MurraPost>{post, StateStatus::SYNCING}));
  EXPECT_EQ((State<MurraPost>{post, StateStatus::SYNCED}),
            (State<MurraPost>{MurraPost::defaultPost(LocalId{"p"}, LocalId{"a"}), StateStatus::SYNCED}));

  const State<std::vector<LocalId>> list{{LocalId{"a"}, LocalId{"b"}}, StateStatus::SYNCING};
  EXPECT_EQ(toString(list), "State(data=[LocalId(value=a), LocalId(value=b)], status=SYNCING)");
}

}  // namespace
}  // namespace murra::v2::models
