#pragma once
// Selects posts by their author; parameterises the bookmarked-posts collection. A closed family
// of three kinds: the signed-in user (`Me`), anyone else (`NotMe`), or one profile (`Profile`).
// The kinds without fields are equal to any instance of the same kind.
#include <v2/models/LocalId.h>

#include <cstddef>
#include <string>
#include <utility>
#include <variant>

namespace murra::v2::models {

class AuthorFilter {
 public:
  struct Me {
    friend bool operator==(const Me&, const Me&) = default;
  };
  struct NotMe {
    friend bool operator==(const NotMe&, const NotMe&) = default;
  };
  struct Profile {
    LocalId profileId;
    Profile copy(LocalId newProfileId) const { return Profile{std::move(newProfileId)}; }
    friend bool operator==(const Profile&, const Profile&) = default;
  };
  using Kind = std::variant<Me, NotMe, Profile>;

  AuthorFilter(Me me) : kind_(me) {}                            // NOLINT: implicit by design
  AuthorFilter(NotMe notMe) : kind_(notMe) {}                   // NOLINT: implicit by design
  AuthorFilter(Profile profile) : kind_(std::move(profile)) {}  // NOLINT: implicit by design

  const Kind& kind() const { return kind_; }
  template <class K>
  const K* as() const {
    return std::get_if<K>(&kind_);
  }

  friend bool operator==(const AuthorFilter&, const AuthorFilter&) = default;

 private:
  Kind kind_;
};

/// "Me", "NotMe" or "Profile(profileId=LocalId(value=…))".
std::string toString(const AuthorFilter& filter);

}  // namespace murra::v2::models

template <>
struct std::hash<murra::v2::models::AuthorFilter> {
  std::size_t operator()(const murra::v2::models::AuthorFilter& filter) const noexcept;
};
