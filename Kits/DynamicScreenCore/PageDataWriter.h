#pragma once
// Page data written straight as text: the bytes `platform::json::write(page.toJson(userInfo))`
// gives, without building the JSON tree first. The renderer asks for page data every time a slide
// is made, so the tree (thousands of small allocations for a large page) is worth skipping; the
// tree writers stay the reference that tests compare this one against.
#include <nlohmann/json_fwd.hpp>

#include <string>

namespace orvik {

class Page;

/// Throws what the tree writers and `platform::json::write` throw for the same page.
std::string writePageText(const Page& page, const nlohmann::json& userInfo);

}  // namespace orvik
