#pragma once
// Whether the app may ask the system for its store-review prompt, and the asking.
//
// At most one request per process run; none once "RATING_CHOICE_DONE" holds 1 (written at the
// first request, so later runs stay quiet until that key is cleared); at most three requests per
// app version (counted under "rating_" followed by the version). A request needs a window scene
// in the foreground and active; the system then decides on its own whether a prompt shows.
//
// Lives on the main run loop.
#include <string>
#include <string_view>

namespace dotwell::RatingPrompt {

inline constexpr std::string_view kChoiceDoneKey = "RATING_CHOICE_DONE";
inline constexpr int kMaxRequestsPerVersion = 3;

/// "rating_" followed by the app version ("rating_" alone without one).
std::string versionKey();
bool isEligible();
/// Asks when eligible and a foreground-active scene exists; returns whether it asked.
bool requestReviewIfEligible();
/// Forgets this run's request (tests).
void resetForTesting();

}  // namespace dotwell::RatingPrompt
