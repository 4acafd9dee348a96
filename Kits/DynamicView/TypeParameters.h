#pragma once
// The base of every element kind's settings (the element's "typeParameters" object), and the
// kinds that read nothing special.
#include <nlohmann/json_fwd.hpp>

namespace orvik {

class TypeParameters {
 public:
  virtual ~TypeParameters() = default;
};

/// "view": reads nothing.
class ViewTypeParameters : public TypeParameters {
 public:
  explicit ViewTypeParameters(const nlohmann::json&) {}
};

}  // namespace orvik
