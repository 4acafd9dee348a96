#include "DynamicScreenCore/Page.h"

#include "DynamicScreenCore/ModelCoding.h"
#include "DynamicScreenCore/PageDataWriter.h"

#include <unordered_set>

namespace orvik {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

std::set<std::string> readSet(const ObjectReader& reader, std::string_view key) {
  auto texts = reader.requireStrings(key);
  return {std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end())};
}

ordered_json setArray(const std::set<std::string>& texts) {
  ordered_json out = ordered_json::array();
  for (const auto& text : texts) out.push_back(text);
  return out;
}

}  // namespace

std::shared_ptr<OrientedPage> OrientedPage::fromJson(const json& value) {
  const ObjectReader reader(value);
  auto page = std::make_shared<OrientedPage>();
  page->viewID = reader.requireString("viewID");
  page->viewConstraints = reader.nested("viewConstraints",
                                        [](const json& v) { return readArray(v, PageViewConstraint::fromJson); });
  page->views = reader.nested("views", [](const json& v) { return readArray(v, PageView::fromJson); });
  page->isOverriden = reader.requireBool("isOverriden");
  page->hideIfRegistered = reader.optionalBool("hideIfRegistered");
  page->hideIfTrackingPermissionDetermined = reader.optionalBool("hideIfTrackingPermissionDetermined");
  page->scrollable = reader.requireBool("scrollable");
  page->locked = reader.optionalBool("locked");
  page->backgroundColor = reader.requireString("backgroundColor");
  page->backgroundImage = reader.optionalString("backgroundImage");
  page->transition = reader.optionalString("transition");
  page->slideShowParam = reader.optionalNested("slideShowParam", SlideshowHolder::fromJson);
  page->requirements = readSet(reader, "requirements");
  page->capabilities = readSet(reader, "capabilities");
  return page;
}

ordered_json OrientedPage::toJson(const json& userInfo) const {
  ordered_json constraints = ordered_json::array();
  for (const auto& constraint : viewConstraints) constraints.push_back(constraint->toJson());
  ordered_json viewList = ordered_json::array();
  for (const auto& view : views) viewList.push_back(view.toJson(userInfo));
  ordered_json out = objectWithRoom(14);
  putMember(out, "viewID", viewID);
  putMember(out, "viewConstraints", std::move(constraints));
  putMember(out, "views", std::move(viewList));
  putMember(out, "isOverriden", isOverriden);
  if (hideIfRegistered) putMember(out, "hideIfRegistered", *hideIfRegistered);
  if (hideIfTrackingPermissionDetermined)
    putMember(out, "hideIfTrackingPermissionDetermined", *hideIfTrackingPermissionDetermined);
  putMember(out, "scrollable", scrollable);
  if (locked) putMember(out, "locked", *locked);
  putMember(out, "backgroundColor", backgroundColor);
  if (backgroundImage) putMember(out, "backgroundImage", *backgroundImage);
  if (transition) putMember(out, "transition", *transition);
  if (slideShowParam) putMember(out, "slideShowParam", slideShowParam->toJson());
  putMember(out, "requirements", setArray(requirements));
  putMember(out, "capabilities", setArray(capabilities));
  return out;
}

std::vector<std::string> OrientedPage::navigationTargets() const {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& view : views) {
    for (auto& target : view.navigationTargets()) {
      if (seen.insert(target).second) out.push_back(std::move(target));
    }
  }
  return out;
}

std::vector<std::shared_ptr<const PageViewImageTypeParameter>> OrientedPage::imageTypeParameters() const {
  std::vector<std::shared_ptr<const PageViewImageTypeParameter>> out;
  for (const auto& view : views) {
    if (auto image = std::dynamic_pointer_cast<const PageViewImageTypeParameter>(view.typeParameters)) {
      out.push_back(std::move(image));
    }
  }
  return out;
}

Page::Page(std::shared_ptr<const OrientedPage> portrait, std::shared_ptr<const OrientedPage> landscape)
    : portrait_(std::move(portrait)), landscape_(std::move(landscape)) {}

std::shared_ptr<const Page> Page::fromJson(const json& value) {
  const ObjectReader reader(value);
  auto portrait = reader.optionalNested("portrait", OrientedPage::fromJson);
  auto landscape = reader.optionalNested("landscape", OrientedPage::fromJson);
  return std::make_shared<const Page>(portrait ? std::move(*portrait) : nullptr,
                                      landscape ? std::move(*landscape) : nullptr);
}

std::shared_ptr<const Page> Page::decode(std::string_view bytes) {
  return fromJson(platform::json::parse(bytes, kMaxModelFileBytes));
}

ordered_json Page::toJson(const json& userInfo) const {
  ordered_json out = objectWithRoom(2);
  if (portrait_) putMember(out, "portrait", portrait_->toJson(userInfo));
  if (landscape_) putMember(out, "landscape", landscape_->toJson(userInfo));
  return out;
}

std::optional<std::string> Page::pageData() const {
  try {
    return writePageText(*this, legacyEncodingUserInfo());
  } catch (const std::runtime_error&) {
    // A page that cannot be written gives no page data; the renderer handles its absence.
    return std::nullopt;
  }
}

std::set<std::string> Page::requirements() const {
  std::set<std::string> out;
  for (const auto* page : {portrait_.get(), landscape_.get()}) {
    if (page) out.insert(page->requirements.begin(), page->requirements.end());
  }
  return out;
}

std::set<std::string> Page::capabilities() const {
  std::set<std::string> out;
  for (const auto* page : {portrait_.get(), landscape_.get()}) {
    if (page) out.insert(page->capabilities.begin(), page->capabilities.end());
  }
  return out;
}

std::set<std::string> Page::navigationTargets() const {
  std::set<std::string> out;
  for (const auto* page : {portrait_.get(), landscape_.get()}) {
    if (!page) continue;
    for (auto& target : page->navigationTargets()) out.insert(std::move(target));
  }
  out.erase(std::string());
  return out;
}

std::vector<std::shared_ptr<const PageViewImageTypeParameter>> Page::imageTypeParameters() const {
  std::vector<std::shared_ptr<const PageViewImageTypeParameter>> out;
  for (const auto* page : {portrait_.get(), landscape_.get()}) {
    if (!page) continue;
    auto images = page->imageTypeParameters();
    out.insert(out.end(), images.begin(), images.end());
  }
  return out;
}

}  // namespace orvik
