#pragma once
// `L("a")`: a local id in one letter, for tests that write many of them.
#include <v2/models/LocalId.h>

#include <string>
#include <utility>

namespace murra::v2::action {

inline models::LocalId L(std::string v) { return models::LocalId{std::move(v)}; }

}  // namespace murra::v2::action
