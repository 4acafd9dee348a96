#pragma once
// Page data read straight from its text into the page's records, from the parser's events: no
// tree of the whole page is built and destroyed on the way. The records are the same a parsed
// page gives (`SlideElement(const nlohmann::json&)`): the same reading conventions, the same
// entries left out with the same log lines. Only each element's own object is parsed as a small
// tree, for the element kinds' settings to read.
#include <DynamicView/ViewParameters.h>

#include <memory>
#include <string_view>

namespace orvik {

/// The page object of the interface's orientation in a page data text: "landscape" when
/// `landscape`, else "portrait"; the other key when the preferred one is absent. None when the
/// text is malformed or no object, when neither key is there, or when the chosen key holds no
/// object.
std::shared_ptr<SlideElement> decodeOrientedPage(std::string_view text, bool landscape);

}  // namespace orvik
