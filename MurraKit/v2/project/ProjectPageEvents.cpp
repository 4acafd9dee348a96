// A page of projects read from the parser's events. The tree decoder parses the page into ordered
// JSON, checks it, then writes each project's "data" back out as text: for a page of twenty
// 128 x 128 drawings with their progression that is a tree of some 650,000 values built and freed
// only to be written again. Here each project's data is written as it is read, and every other
// member is kept as the little the checks need.
//
// The reading follows the tree decoder exactly: the page's members are checked in its order (the
// cursor, then "total", then "data"), a project's faults are judged in the order its decoder reads
// the members (so a project with several faults reports the same first one), a repeated key counts
// with its last value, and the first project that does not decode fails the page with its fault.
// Only the parse itself is the platform's event reader, which also holds the text to the
// platform's nesting limit. A data object with a repeated key is the one thing written differently
// by a tree (which keeps the key once, where it first stood); such a page is read again as a tree.
#include <v2/project/ProjectApi.h>

#include <v2/network/WirePage.h>

#include <Platform/Core/JsonEvents.h>

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

namespace murra::v2::project {
namespace {

/// How a member's value reads, as far as the checks tell values apart.
enum class ProjectWireValue : std::uint8_t { absent, null, string, object, array, integer, wideUnsigned, other };

/// A project's members in the order its decoder reads them.
enum ProjectField : std::uint8_t {
  kFieldProjectId,
  kFieldOriginalPostId,
  kFieldStatus,
  kFieldType,
  kFieldData,
  kFieldCreatedAt,
  kFieldUpdatedAt,
  kFieldProfileId,
  kProjectFieldCount,
};
constexpr std::uint8_t kOtherProjectField = 0xff;
constexpr std::array<std::string_view, kProjectFieldCount> kProjectFieldNames{
    "project_id", "original_post_id", "status", "type", "data", "created_at", "updated_at", "profile_id"};

enum class ProjectPageMember : std::uint8_t { cursor, total, data, other };

struct ProjectDraft {
  std::array<ProjectWireValue, kProjectFieldCount> held{};
  std::array<std::string, kProjectFieldCount> text{};  // string members, and the data's text
  std::array<std::int64_t, kProjectFieldCount> number{};
};

std::string projectMissingMember(std::string_view name) { return "missing member \"" + std::string(name) + "\""; }
std::string projectMemberIsNot(std::string_view name, std::string_view expected) {
  return "member \"" + std::string(name) + "\" is not " + std::string(expected);
}

/// The project, or the message of its first fault in reading order.
std::variant<RemoteProject, std::string> finishProjectDraft(ProjectDraft& draft) {
  RemoteProject project;
  const auto requiredString = [&draft](ProjectField member, std::string& out) -> std::optional<std::string> {
    const auto name = kProjectFieldNames[member];
    switch (draft.held[member]) {
      case ProjectWireValue::absent:
      case ProjectWireValue::null:
        return projectMissingMember(name);
      case ProjectWireValue::string:
        out = std::move(draft.text[member]);
        return std::nullopt;
      default:
        return projectMemberIsNot(name, "a string");
    }
  };
  const auto requiredInt64 = [&draft](ProjectField member, std::int64_t& out) -> std::optional<std::string> {
    const auto name = kProjectFieldNames[member];
    switch (draft.held[member]) {
      case ProjectWireValue::absent:
      case ProjectWireValue::null:
        return projectMissingMember(name);
      case ProjectWireValue::integer:
        out = draft.number[member];
        return std::nullopt;
      case ProjectWireValue::wideUnsigned:
        return projectMemberIsNot(name, "a 64-bit integer");
      default:
        return projectMemberIsNot(name, "an integer");
    }
  };
  if (auto fault = requiredString(kFieldProjectId, project.projectId)) return std::move(*fault);
  switch (draft.held[kFieldOriginalPostId]) {
    case ProjectWireValue::absent:
      return std::string("member \"original_post_id\" is missing");
    case ProjectWireValue::null:
      break;  // a project not made from a post
    case ProjectWireValue::string:
      project.originalPostId = std::move(draft.text[kFieldOriginalPostId]);
      break;
    default:
      return projectMemberIsNot("original_post_id", "a string");
  }
  if (auto fault = requiredString(kFieldStatus, project.status)) return std::move(*fault);
  if (auto fault = requiredString(kFieldType, project.type)) return std::move(*fault);
  switch (draft.held[kFieldData]) {
    case ProjectWireValue::absent:
    case ProjectWireValue::null:
      return projectMissingMember("data");
    case ProjectWireValue::object:
      project.data = std::move(draft.text[kFieldData]);
      break;
    default:
      return projectMemberIsNot("data", "an object");
  }
  if (auto fault = requiredInt64(kFieldCreatedAt, project.createdAt)) return std::move(*fault);
  if (auto fault = requiredInt64(kFieldUpdatedAt, project.updatedAt)) return std::move(*fault);
  if (auto fault = requiredString(kFieldProfileId, project.profileId)) return std::move(*fault);
  return project;
}

/// The keys of one data object so far, to notice a repeated one. Objects of a drawing's data hold
/// a handful of keys (a palette a few dozen); a large object moves to a hash set.
class ProjectDataObjectKeys {
 public:
  /// False when `key` was already there.
  bool add(const std::string& key) {
    if (many_.empty()) {
      for (const auto& seen : few_) {
        if (seen == key) return false;
      }
      few_.push_back(key);
      if (few_.size() > kFew) {
        many_.insert(few_.begin(), few_.end());
        few_.clear();
      }
      return true;
    }
    return many_.insert(key).second;
  }

 private:
  static constexpr std::size_t kFew = 16;
  std::vector<std::string> few_;
  std::unordered_set<std::string> many_;
};

/// Appends a string as the tree writer (`dump()`) writes it: UTF-8 kept as it is (the parser has
/// checked it), quote and backslash escaped, control characters as their short escapes or \u00xx.
void appendProjectDataText(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + start, i - start);
    start = i + 1;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\r':
        out += "\\r";
        break;
      default: {
        char escaped[8];
        const int length = std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
        out.append(escaped, static_cast<std::size_t>(length));
      }
    }
  }
  out.append(text.data() + start, text.size() - start);
  out.push_back('"');
}

template <typename Integer>
void appendProjectDataInteger(std::string& out, Integer value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

/// The parser's event handler for one page.
class ProjectPageEvents {
 public:
  bool null() {
    if (writingData()) {
      beforeDataValue();
      out_->append("null");
    } else {
      scalar(ProjectWireValue::null);
    }
    return true;
  }
  bool boolean(bool value) {
    if (writingData()) {
      beforeDataValue();
      out_->append(value ? "true" : "false");
    } else {
      scalar(ProjectWireValue::other);
    }
    return true;
  }
  bool number_integer(std::int64_t value) {
    if (writingData()) {
      beforeDataValue();
      appendProjectDataInteger(*out_, value);
    } else {
      scalar(ProjectWireValue::integer, value);
    }
    return true;
  }
  bool number_unsigned(std::uint64_t value) {
    if (writingData()) {
      beforeDataValue();
      appendProjectDataInteger(*out_, value);
    } else if (where_ == Where::project) {
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        scalar(ProjectWireValue::wideUnsigned);
      } else {
        scalar(ProjectWireValue::integer, static_cast<std::int64_t>(value));
      }
    } else {
      // The page's "total" is taken as a signed 64-bit value, wrapping as the tree's read does.
      scalar(ProjectWireValue::integer, static_cast<std::int64_t>(value));
    }
    return true;
  }
  bool number_float(double value, const std::string&) {
    if (writingData()) {
      beforeDataValue();
      // Reals are rare in a drawing's data; the tree writer's own form keeps them exact.
      out_->append(nlohmann::ordered_json(value).dump());
    } else {
      scalar(ProjectWireValue::other);
    }
    return true;
  }
  bool string(std::string& value) {
    if (writingData()) {
      beforeDataValue();
      appendProjectDataText(*out_, value);
    } else {
      scalar(ProjectWireValue::string, 0, &value);
    }
    return true;
  }
  bool start_object(std::size_t) {
    if (skipping_ > 0) {
      ++skipping_;
    } else if (writingData()) {
      beforeDataValue();
      openDataObject();
    } else {
      container(true);
    }
    return true;
  }
  bool key(std::string& key) {
    if (skipping_ > 0) return true;
    if (writingData()) {
      auto& open = data_.back();
      if (!open.first) out_->push_back(',');
      open.first = false;
      if (!keys_.back().add(key)) repeatedDataKey_ = true;
      appendProjectDataText(*out_, key);
      out_->push_back(':');
    } else if (where_ == Where::page) {
      pageMember_ = key == "next_page_cursor" ? ProjectPageMember::cursor
                    : key == "total"          ? ProjectPageMember::total
                    : key == "data"           ? ProjectPageMember::data
                                              : ProjectPageMember::other;
    } else if (where_ == Where::project) {
      projectMember_ = kOtherProjectField;
      for (std::uint8_t i = 0; i < kProjectFieldCount; ++i) {
        if (kProjectFieldNames[i] == key) {
          projectMember_ = i;
          break;
        }
      }
    }
    return true;
  }
  bool end_object() {
    if (skipping_ > 0) {
      --skipping_;
    } else if (writingData()) {
      out_->push_back('}');
      data_.pop_back();
      keys_.pop_back();
    } else if (where_ == Where::project) {
      finishProject();
      where_ = Where::items;
    } else if (where_ == Where::page) {
      where_ = Where::done;
    }
    return true;
  }
  bool start_array(std::size_t) {
    if (skipping_ > 0) {
      ++skipping_;
    } else if (writingData()) {
      beforeDataValue();
      out_->push_back('[');
      data_.push_back(OpenData{.object = false, .first = true});
    } else {
      container(false);
    }
    return true;
  }
  bool end_array() {
    if (skipping_ > 0) {
      --skipping_;
    } else if (writingData()) {
      out_->push_back(']');
      data_.pop_back();
    } else if (where_ == Where::items) {
      where_ = Where::page;
    }
    return true;
  }

  /// A data object repeated a key: only a tree writes that page's data as the tree decoder does.
  bool sawRepeatedDataKey() const { return repeatedDataKey_; }

  /// The page, checked as the tree decoder checks it; throws network::DecodingError.
  ProjectPage takePage() {
    using network::DecodingError;
    if (!rootIsObject_) throw DecodingError("page: not a JSON object");
    ProjectPage page;
    switch (cursor_) {
      case ProjectWireValue::absent:
      case ProjectWireValue::null:
        throw DecodingError("page: member \"next_page_cursor\" is missing");
      case ProjectWireValue::string:
        page.nextPageCursor = std::move(cursorText_);
        break;
      default:
        throw DecodingError("page: member \"next_page_cursor\" is not a string");
    }
    if (total_ == ProjectWireValue::absent) throw DecodingError("page: member \"total\" is missing");
    if (total_ != ProjectWireValue::integer) throw DecodingError("page: member \"total\" is not an integer");
    if (totalValue_ < std::numeric_limits<std::int32_t>::min() ||
        totalValue_ > std::numeric_limits<std::int32_t>::max())
      throw DecodingError("page: member \"total\" is out of range");
    page.totalItems = static_cast<std::int32_t>(totalValue_);
    if (items_ == ProjectWireValue::absent || items_ == ProjectWireValue::null) return page;
    if (items_ != ProjectWireValue::array) throw DecodingError("page: member \"data\" is not an array");
    if (!dropped_.empty()) throw DecodingError(dropped_.front().second);
    page.data = std::move(projects_);
    return page;
  }

 private:
  enum class Where : std::uint8_t { root, page, items, project, done };
  struct OpenData {
    bool object = false;
    bool first = true;
  };

  bool writingData() const { return !data_.empty(); }

  void beforeDataValue() {
    auto& open = data_.back();
    if (open.object) return;  // the key put the separator
    if (!open.first) out_->push_back(',');
    open.first = false;
  }

  void openDataObject() {
    out_->push_back('{');
    data_.push_back(OpenData{.object = true, .first = true});
    keys_.emplace_back();
  }

  /// A scalar outside any project's data.
  void scalar(ProjectWireValue held, std::int64_t number = 0, std::string* text = nullptr) {
    if (skipping_ > 0) return;  // inside a value that is skipped whole
    switch (where_) {
      case Where::root:
        where_ = Where::done;
        break;  // not an object: the page fails
      case Where::page:
        pageValue(held, number, text);
        break;
      case Where::items:
        dropItem();
        break;
      case Where::project:
        projectValue(held, number, text);
        break;
      case Where::done:
        break;
    }
  }

  /// A container outside any project's data: entered, or skipped whole.
  void container(bool object) {
    switch (where_) {
      case Where::root:
        if (object) {
          rootIsObject_ = true;
          where_ = Where::page;
          return;
        }
        where_ = Where::done;
        break;
      case Where::page:
        if (!object && pageMember_ == ProjectPageMember::data) {
          items_ = ProjectWireValue::array;
          projects_.clear();
          dropped_.clear();
          itemIndex_ = 0;
          where_ = Where::items;
          return;
        }
        pageValue(ProjectWireValue::other, 0, nullptr);
        break;
      case Where::items:
        if (object) {
          draft_ = ProjectDraft{};
          projectMember_ = kOtherProjectField;
          where_ = Where::project;
          return;
        }
        dropItem();
        break;
      case Where::project:
        if (object && projectMember_ == kFieldData) {
          draft_.held[kFieldData] = ProjectWireValue::object;
          out_ = &draft_.text[kFieldData];
          out_->clear();
          openDataObject();
          return;
        }
        projectValue(ProjectWireValue::other, 0, nullptr);
        break;
      case Where::done:
        break;
    }
    skipping_ = 1;
  }

  void pageValue(ProjectWireValue held, std::int64_t number, std::string* text) {
    switch (pageMember_) {
      case ProjectPageMember::cursor:
        cursor_ = held;
        if (text) cursorText_ = *text;
        break;
      case ProjectPageMember::total:
        total_ = held;
        totalValue_ = number;
        break;
      case ProjectPageMember::data:
        items_ = held;
        break;
      case ProjectPageMember::other:
        break;
    }
  }

  void projectValue(ProjectWireValue held, std::int64_t number, std::string* text) {
    if (projectMember_ == kOtherProjectField) return;
    draft_.held[projectMember_] = held;
    draft_.number[projectMember_] = number;
    if (text) draft_.text[projectMember_] = *text;
  }

  void dropItem() { dropped_.emplace_back(itemIndex_++, "project is not a JSON object"); }

  void finishProject() {
    auto decoded = finishProjectDraft(draft_);
    if (auto* project = std::get_if<RemoteProject>(&decoded)) {
      projects_.push_back(std::move(*project));
    } else {
      dropped_.emplace_back(itemIndex_, std::move(std::get<std::string>(decoded)));
    }
    ++itemIndex_;
  }

  Where where_ = Where::root;
  std::size_t skipping_ = 0;  // containers open inside a value that is skipped
  bool rootIsObject_ = false;

  ProjectPageMember pageMember_ = ProjectPageMember::other;
  ProjectWireValue cursor_ = ProjectWireValue::absent;
  std::string cursorText_;
  ProjectWireValue total_ = ProjectWireValue::absent;
  std::int64_t totalValue_ = 0;
  ProjectWireValue items_ = ProjectWireValue::absent;
  std::vector<RemoteProject> projects_;
  std::vector<std::pair<std::size_t, std::string>> dropped_;  // index in "data", fault
  std::size_t itemIndex_ = 0;

  std::uint8_t projectMember_ = kOtherProjectField;
  ProjectDraft draft_;

  std::string* out_ = nullptr;               // the data text being written
  std::vector<OpenData> data_;               // its open containers
  std::vector<ProjectDataObjectKeys> keys_;  // one per open object of it
  bool repeatedDataKey_ = false;
};

}  // namespace

ProjectPage decodeProjectPage(const std::string& text) {
  network::checkWireAnswerSize(text);
  ProjectPageEvents events;
  try {
    platform::json::parseEvents(text, events, network::kMaxWireAnswerBytes);
  } catch (const platform::json::JsonError& e) {
    throw network::DecodingError(std::string("answer is not JSON: ") + e.what());
  }
  if (events.sawRepeatedDataKey()) return decodeProjectPageTree(text);
  return events.takePage();
}

}  // namespace murra::v2::project
