#include <DynamicView/PageDecoding.h>

#include <Platform/Core/JsonEvents.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvik {

namespace {

using nlohmann::json;
using pagedata::Scalar;

// Builds one value from the events, as the parser would have built it (a repeated key keeps its
// last value).
class TreeBuilder {
 public:
  bool done() const { return done_; }
  json take() {
    done_ = false;
    return std::move(root_);
  }

  void value(json v) {
    if (open_.empty()) {
      root_ = std::move(v);
      done_ = true;
    } else {
      place(std::move(v));
    }
  }
  void start(json container) {
    json* slot = open_.empty() ? &(root_ = std::move(container)) : place(std::move(container));
    open_.push_back(slot);
  }
  void key(std::string& key) { key_ = std::move(key); }
  void end() {
    open_.pop_back();
    done_ = open_.empty();
  }

 private:
  json* place(json v) {
    json& container = *open_.back();
    if (container.is_array()) {
      container.push_back(std::move(v));
      return &container.back();
    }
    json& slot = container[key_];
    slot = std::move(v);
    return &slot;
  }

  json root_;
  std::vector<json*> open_;
  std::string key_;
  bool done_ = false;
};

// The events of a page data text, decoded into the records of the page under one key of the
// document's object. A list or object where the page reads one value reads as none and is
// skipped; each "views" entry is built as a small tree and read as a parsed page reads it.
class PageEvents {
 public:
  explicit PageEvents(std::string_view pageKey) : pageKey_(pageKey) {}

  /// The key was present (its last value counts).
  bool found() const { return found_; }
  std::shared_ptr<SlideElement> takePage() { return std::move(page_); }

  bool null() {
    return value({}, [] { return json(nullptr); });
  }
  bool boolean(bool v) {
    return value({.kind = Scalar::Kind::boolean, .flag = v}, [v] { return json(v); });
  }
  bool number_integer(json::number_integer_t v) {
    return value({.kind = Scalar::Kind::number, .value = static_cast<double>(v)}, [v] { return json(v); });
  }
  bool number_unsigned(json::number_unsigned_t v) {
    return value({.kind = Scalar::Kind::number, .value = static_cast<double>(v)}, [v] { return json(v); });
  }
  bool number_float(json::number_float_t v, const std::string&) {
    return value({.kind = Scalar::Kind::number, .value = v}, [v] { return json(v); });
  }
  bool string(std::string& v) {
    return value({.kind = Scalar::Kind::text, .chars = v}, [&v] { return json(std::move(v)); });
  }

  bool start_object(std::size_t) { return start(true); }
  bool start_array(std::size_t) { return start(false); }

  bool key(std::string& key) {
    if (building_) {
      tree_.key(key);
    } else if (skipping_ == 0) {
      key_ = key;
    }
    return true;
  }

  bool end_object() { return end(); }
  bool end_array() { return end(); }

 private:
  // The open containers the decoder reads (skipped ones and elements' trees aside).
  enum class Frame : std::uint8_t { document, page, views, constraints, constraint };

  template <class MakeTree>
  bool value(const Scalar& v, MakeTree makeTree) {
    if (building_) {
      tree_.value(makeTree());
      return elementDone();
    }
    if (skipping_ > 0) return true;
    if (frames_.empty()) return false;  // the document is no object: no page, nothing more to read
    switch (frames_.back()) {
      case Frame::document:
        if (key_ == pageKey_) {
          found_ = true;
          page_.reset();
        }
        break;
      case Frame::page:
        readPageMember(v);
        break;
      case Frame::views:
        addElement(makeTree());
        break;
      case Frame::constraints:
        page_->viewConstraints.emplace_back();
        break;
      case Frame::constraint:
        page_->viewConstraints.back().read(key_, v);
        break;
    }
    return true;
  }

  bool start(bool object) {
    if (building_) {
      tree_.start(object ? json::object() : json::array());
      return true;
    }
    if (skipping_ > 0) {
      ++skipping_;
      return true;
    }
    if (frames_.empty()) {
      if (!object) return false;  // no object: no page
      frames_.push_back(Frame::document);
      return true;
    }
    switch (frames_.back()) {
      case Frame::document:
        if (key_ != pageKey_) return skip();
        found_ = true;
        if (!object) {
          page_.reset();
          return skip();
        }
        page_ = std::make_shared<SlideElement>();
        frames_.push_back(Frame::page);
        return true;
      case Frame::page:
        readPageMember({});
        if (object) return skip();
        if (key_ == "views") {
          frames_.push_back(Frame::views);
          return true;
        }
        if (key_ == "viewConstraints") {
          frames_.push_back(Frame::constraints);
          return true;
        }
        return skip();
      case Frame::views:
        page_->listsViews = true;
        building_ = true;
        tree_.start(object ? json::object() : json::array());
        return true;
      case Frame::constraints:
        page_->viewConstraints.emplace_back();
        if (!object) return skip();
        frames_.push_back(Frame::constraint);
        return true;
      case Frame::constraint:
        page_->viewConstraints.back().read(key_, {});
        return skip();
    }
    return true;
  }

  bool end() {
    if (building_) {
      tree_.end();
      return elementDone();
    }
    if (skipping_ > 0) {
      --skipping_;
      return true;
    }
    frames_.pop_back();
    return true;
  }

  bool skip() {
    skipping_ = 1;
    return true;
  }

  // After a value went into the element's tree: a finished element joins the page.
  bool elementDone() {
    if (!tree_.done()) return true;
    building_ = false;
    addElement(tree_.take());
    return true;
  }

  void addElement(const json& entry) {
    page_->listsViews = true;
    page_->addElement(entry);
  }

  // A value of the page's own: "views" and "viewConstraints" start again (the last one counts,
  // and one that is no list holds nothing); the other members are read.
  void readPageMember(const Scalar& v) {
    if (key_ == "views") {
      page_->views.clear();
      page_->listsViews = false;
    } else if (key_ == "viewConstraints") {
      page_->viewConstraints.clear();
    } else {
      page_->read(key_, v);
    }
  }

  std::string_view pageKey_;
  std::vector<Frame> frames_;
  std::string key_;
  std::size_t skipping_ = 0;
  bool building_ = false;
  bool found_ = false;
  TreeBuilder tree_;
  std::shared_ptr<SlideElement> page_;
};

}  // namespace

std::shared_ptr<SlideElement> decodeOrientedPage(std::string_view text, bool landscape) {
  const std::string_view preferred = landscape ? "landscape" : "portrait";
  const std::string_view other = landscape ? "portrait" : "landscape";
  try {
    PageEvents events(preferred);
    platform::json::parseEvents(text, events);
    if (events.found()) return events.takePage();
    PageEvents fallback(other);
    platform::json::parseEvents(text, fallback);
    return fallback.takePage();
  } catch (const platform::json::JsonError&) {
    return nullptr;
  }
}

}  // namespace orvik
