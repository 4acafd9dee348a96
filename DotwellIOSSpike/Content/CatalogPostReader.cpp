/*
 * Turns the parser's events for one post or an array of posts directly into records, using a stack
 * of frames for the open containers that point at the objects being filled. A value event usually
 * asks `next()` what the top frame expects, then stores the value, pushes a frame or notes a
 * fault. Faults wait in `errors_` until their object closes, when `endObject()` picks one and
 * hands it to the enclosing object, so a single message ends up in `documentError_`. The take
 * methods come after the whole text was read, and throw that message or move the result out.
 */
#include <Content/CatalogPostReader.h>

#include <Content/ContentJson.h>
#include <Platform/Core/JsonEvents.h>

#include <fmt/format.h>

#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace dotwell::content_json {
namespace {

using ValueKind = json::value_t;

// The kind names of error messages, exactly as a parsed value of that kind is named.
std::string_view kindName(ValueKind kind) { return kindOf(json(kind)); }

// The kind fixes what a frame's `target` points to: `post` a CatalogPost, `data` a PostData,
// `page` a BookPage, `colors` and `matrix` the map and the nested vector, `row` one inner vector,
// and the two lists a vector of posts or pages. `document` and `skip` have no target. Pushing a
// frame with a pointer of another type breaks `target<T>()`, whose cast checks nothing.
enum class FrameKind : std::uint8_t { document, postList, post, data, pages, page, colors, matrix, row, skip };

// What the next value must be.
enum class Want : std::uint8_t {
  postList,
  post,
  data,
  pages,
  page,
  colors,
  matrix,
  row,
  cell,
  colorValue,
  string,
  boolean,
  anything
};

// `expected` is the wording used in the wrong-type and missing-member messages, so changing it
// changes error texts. `required` also decides about null: an optional member given as null is
// cleared, a required one given as null is a type fault.
struct Member {
  std::string_view name;
  Want want;
  bool required;
  std::string_view expected;
};

// Each object's members in the order the value decoders read them: a text with several faults
// fails at the first of them in this order, whatever the order of its keys.
constexpr Member kPostMembers[] = {
    {"post_id", Want::string, true, "a string"},   {"local_id", Want::string, false, "a string"},
    {"authorId", Want::string, false, "a string"}, {"reported", Want::boolean, true, "a boolean"},
    {"data", Want::data, true, "an object"},
};
// `Frame::present` keeps one bit per entry in eight bits, so no member table may grow past eight
// entries without a wider field; this one is the longest, with six.
constexpr Member kDataMembers[] = {
    {"colors", Want::colors, false, "an object of strings"},
    {"matrix", Want::matrix, false, "an array of arrays of integers"},
    {"title", Want::string, false, "a string"},
    {"availability", Want::string, false, "a string"},
    {"pages", Want::pages, false, "an array of pages"},
    {"animation_file_id", Want::string, false, "a string"},
};
constexpr Member kPageMembers[] = {
    {"pixel_drawing_id", Want::string, false, "a string"},
    {"colors", Want::colors, true, "an object of strings"},
    {"matrix", Want::matrix, true, "an array of arrays of integers"},
    {"title", Want::string, false, "a string"},
};

// These enumerators are indices into the tables above and must follow their order: `key()` stores
// the table index in `Frame::member`, and `stringMember()` and `clearMember()` compare it with
// these names. An entry moved in `kDataMembers` alone would send, say, a title into another field.
enum PostMember : std::uint8_t { postId, localId, authorId, reported, postData };
enum DataMember : std::uint8_t { dataColors, dataMatrix, dataTitle, dataAvailability, dataPages, dataAnimation };
enum PageMember : std::uint8_t { pageDrawingId, pageColors, pageMatrix, pageTitle };

// Lies outside every table, so no enumerator can equal it; `next()` must test for it before it
// indexes a table.
constexpr std::uint8_t kNoMember = 0xff;

bool isObject(FrameKind kind) { return kind == FrameKind::post || kind == FrameKind::data || kind == FrameKind::page; }

std::span<const Member> membersOf(FrameKind kind) {
  switch (kind) {
    case FrameKind::post:
      return kPostMembers;
    case FrameKind::data:
      return kDataMembers;
    case FrameKind::page:
      return kPageMembers;
    default:
      return {};
  }
}

// One open container of the text.
struct Frame {
  FrameKind kind = FrameKind::skip;
  std::uint8_t member = kNoMember;  // objects: the member whose value comes next
  std::uint8_t present = 0;         // objects: a bit per member that holds a non-null value
  // For the post list, `pages` and `matrix` this is one ahead of the current index, as `next()`
  // adds one before the value is handled; a row leaves it at zero and uses its vector's size
  // instead.
  std::size_t count = 0;            // arrays: elements begun; skip: containers still open
  // Points into `post_` or `posts_` and owns nothing. It stays valid because a vector grows only
  // when its next element begins, and by then the frames of the previous element are closed.
  void* target = nullptr;           // what the container's values go into
};

// A fault waiting for its object to close: `depth` is that object's index in `frames_`, `member`
// the table index of the value at fault. At most one is held per member, as the rest of a faulty
// value is skipped and a repeated key removes the earlier fault.
struct MemberError {
  std::size_t depth;
  std::uint8_t member;
  std::string message;
};

using Matrix = std::vector<std::vector<std::int64_t>>;
using Colors = std::map<std::string, std::string>;

// The event handler. A fault is noted where it is found and decided when its object ends (the
// first faulty or missing member in reading order); the rest of a faulty value is skipped. Nothing
// is thrown until the parser has read the whole text, so a malformed text fails as such.
class PostEvents {
 public:
  // The document frame stays at the bottom for the whole run, so `top()` has a frame before the
  // first value and after the last.
  explicit PostEvents(bool list) : list_(list), rootName_(list ? "posts" : "post") {
    frames_.push_back(Frame{.kind = FrameKind::document});
  }

  CatalogPost takePost() {
    throwIfFailed();
    return std::move(post_);
  }
  std::vector<CatalogPost> takePosts() {
    throwIfFailed();
    return std::move(posts_);
  }

  // MARK: parser events

  bool null() {
    if (top().kind == FrameKind::skip) return true;
    const Slot slot = next();
    if (slot.want == Want::anything) return true;
    if (slot.want == Want::colorValue) {
      badColor(ValueKind::null);
    } else if (slot.optional) {
      clearMember();
    } else {
      wrongType(slot, ValueKind::null);
    }
    return true;
  }

  bool boolean(bool value) {
    if (top().kind == FrameKind::skip) return true;
    const Slot slot = next();
    if (slot.want == Want::boolean) {
      markPresent();
      target<CatalogPost>(top())->reported = value;
    } else {
      scalarMismatch(slot, ValueKind::boolean);
    }
    return true;
  }

  // Rows take a short way without `next()`, since their index comes from the vector's size and not
  // from a count. Elsewhere no member accepts a number, so `number()` makes it a type fault,
  // unless the value is being skipped or belongs to an unknown key.
  bool number_integer(std::int64_t value) {
    Frame& frame = top();
    if (frame.kind == FrameKind::row) {
      target<std::vector<std::int64_t>>(frame)->push_back(value);
      return true;
    }
    return number(ValueKind::number_integer);
  }

  bool number_unsigned(std::uint64_t value) {
    Frame& frame = top();
    if (frame.kind == FrameKind::row) {
      // 9223372036854775807 still fits and is stored; 9223372036854775808 would turn negative in
      // the cast, so it is a fault. The path is built before `raise()` replaces the row frame by a
      // skip frame.
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        raise(wrongTypeMessage(childPath(), "an integer within 64 bits", kindName(ValueKind::number_unsigned)));
      } else {
        target<std::vector<std::int64_t>>(frame)->push_back(static_cast<std::int64_t>(value));
      }
      return true;
    }
    return number(ValueKind::number_unsigned);
  }

  bool number_float(double, const std::string&) { return number(ValueKind::number_float); }

  bool string(std::string& value) {
    if (top().kind == FrameKind::skip) return true;
    const Slot slot = next();
    if (slot.want == Want::string) {
      markPresent();
      *stringMember() = value;
    } else if (slot.want == Want::colorValue) {
      // The last value of a repeated colour key counts, so a good one takes back the fault noted
      // for an earlier bad one; `badColor()` does the reverse and removes the stored text.
      if (!badColors_.empty()) badColors_.erase(colorKey_);
      target<Colors>(top())->insert_or_assign(colorKey_, value);
    } else {
      scalarMismatch(slot, ValueKind::string);
    }
    return true;
  }

  bool start_object(std::size_t) {
    if (top().kind == FrameKind::skip) {
      ++top().count;
      return true;
    }
    const Slot slot = next();
    switch (slot.want) {
      case Want::post:
        if (list_) {
          push(FrameKind::post, &target<std::vector<CatalogPost>>(top())->emplace_back());
        } else {
          push(FrameKind::post, &post_);
        }
        return true;
      case Want::data: {
        markPresent();
        PostData& data = target<CatalogPost>(top())->data;
        // A repeated `data` key starts afresh: `{"title":"a"}` followed by `{}` leaves no title.
        data = PostData();
        push(FrameKind::data, &data);
        return true;
      }
      case Want::page:
        push(FrameKind::page, &target<std::vector<BookPage>>(top())->emplace_back());
        return true;
      case Want::colors: {
        markPresent();
        Colors* colors = nullptr;
        if (top().kind == FrameKind::data) {
          colors = &target<PostData>(top())->colors.emplace();
        } else {
          colors = &target<BookPage>(top())->colors;
          colors->clear();
        }
        // One set serves the whole run, because a colours object can't hold another: a container
        // given as a colour value is a fault and gets a skip frame.
        badColors_.clear();
        push(FrameKind::colors, colors);
        return true;
      }
      default:
        containerMismatch(slot, ValueKind::object);
        return true;
    }
  }

  bool start_array(std::size_t) {
    if (top().kind == FrameKind::skip) {
      ++top().count;
      return true;
    }
    const Slot slot = next();
    switch (slot.want) {
      case Want::postList:
        push(FrameKind::postList, &posts_);
        return true;
      case Want::pages:
        markPresent();
        push(FrameKind::pages, &target<PostData>(top())->pages.emplace());
        return true;
      case Want::matrix: {
        markPresent();
        Matrix* matrix = nullptr;
        if (top().kind == FrameKind::data) {
          matrix = &target<PostData>(top())->matrix.emplace();
        } else {
          matrix = &target<BookPage>(top())->matrix;
          matrix->clear();
        }
        push(FrameKind::matrix, matrix);
        return true;
      }
      case Want::row: {
        Matrix& matrix = *target<Matrix>(top());
        auto& row = matrix.emplace_back();
        // Rows of one matrix are nearly always as long as each other.
        if (matrix.size() > 1) row.reserve(matrix[matrix.size() - 2].size());
        push(FrameKind::row, &row);
        return true;
      }
      default:
        containerMismatch(slot, ValueKind::array);
        return true;
    }
  }

  bool key(std::string& key) {
    Frame& frame = top();
    if (frame.kind == FrameKind::colors) {
      colorKey_ = key;
      return true;
    }
    if (!isObject(frame.kind)) return true;
    const auto members = membersOf(frame.kind);
    frame.member = kNoMember;
    for (std::size_t i = 0; i < members.size(); ++i) {
      if (members[i].name == key) {
        frame.member = static_cast<std::uint8_t>(i);
        break;
      }
    }
    if (frame.member != kNoMember) {
      // A later duplicate key replaces the earlier value, and with it any fault of that value.
      frame.present = static_cast<std::uint8_t>(frame.present & ~(1u << frame.member));
      std::erase_if(errors_, [&](const MemberError& e) { return e.depth == depth() && e.member == frame.member; });
    }
    return true;
  }

  bool end_object() {
    switch (top().kind) {
      case FrameKind::skip:
        endSkipped();
        break;
      case FrameKind::colors:
        endColors();
        break;
      default:
        endObject();
        break;
    }
    return true;
  }

  bool end_array() {
    if (top().kind == FrameKind::skip) {
      endSkipped();
    } else {
      // Nothing is left to decide at the end of an array: a faulty element has already been
      // raised, which turned this frame into a skip frame.
      frames_.pop_back();
    }
    return true;
  }

 private:
  struct Slot {
    Want want;
    bool optional;
    std::string_view expected;
  };

  template <typename T>
  static T* target(const Frame& frame) {
    return static_cast<T*>(frame.target);
  }

  Frame& top() { return frames_.back(); }
  std::size_t depth() const { return frames_.size() - 1; }

  void push(FrameKind kind, void* where) { frames_.push_back(Frame{.kind = kind, .target = where}); }
  // One skip frame can stand for a whole tree: nested starts raise `count` and ends lower it. For
  // `[[1],{}]` under an unknown key it goes 1, 2, 1, 2, 1, 0, and the frame is popped at the last
  // bracket.
  void pushSkip() { frames_.push_back(Frame{.kind = FrameKind::skip, .count = 1}); }

  // What the value now arriving under the top frame must be; an array counts it as its next element.
  Slot next() {
    Frame& frame = top();
    switch (frame.kind) {
      case FrameKind::document:
        return list_ ? Slot{Want::postList, false, "an array of posts"} : Slot{Want::post, false, "an object"};
      case FrameKind::postList:
        ++frame.count;
        return {Want::post, false, "an object"};
      case FrameKind::pages:
        ++frame.count;
        return {Want::page, false, "an object"};
      case FrameKind::matrix:
        ++frame.count;
        return {Want::row, false, "an array of integers"};
      case FrameKind::row:
        return {Want::cell, false, "an integer"};
      case FrameKind::colors:
        return {Want::colorValue, false, "a string"};
      case FrameKind::post:
      case FrameKind::data:
      case FrameKind::page: {
        if (frame.member == kNoMember) return {Want::anything, true, {}};
        const Member& m = membersOf(frame.kind)[frame.member];
        return {m.want, !m.required, m.expected};
      }
      case FrameKind::skip:
        break;
    }
    return {Want::anything, true, {}};
  }

  bool number(ValueKind kind) {
    if (top().kind == FrameKind::skip) return true;
    scalarMismatch(next(), kind);
    return true;
  }

  void scalarMismatch(const Slot& slot, ValueKind kind) {
    if (slot.want == Want::anything) return;
    if (slot.want == Want::colorValue) {
      badColor(kind);
      return;
    }
    markPresent();
    wrongType(slot, kind);
  }

  // The container is open whether it is a fault or merely belongs to an unknown key, so a skip
  // frame must be there to take its end event; without one, that event would close the parent's
  // frame.
  void containerMismatch(const Slot& slot, ValueKind kind) {
    if (slot.want == Want::colorValue) {
      badColor(kind);
    } else if (slot.want != Want::anything) {
      markPresent();
      wrongType(slot, kind);
    }
    pushSkip();
  }

  void wrongType(const Slot& slot, ValueKind kind) {
    raise(wrongTypeMessage(childPath(), slot.expected, kindName(kind)));
  }

  // Not raised at once, since the bad colour to report depends on key order, and a later duplicate
  // of the key may still replace it.
  void badColor(ValueKind kind) {
    target<Colors>(top())->erase(colorKey_);
    badColors_.insert_or_assign(colorKey_, kind);
  }

  void markPresent() {
    Frame& frame = top();
    if (isObject(frame.kind) && frame.member != kNoMember) {
      frame.present = static_cast<std::uint8_t>(frame.present | (1u << frame.member));
    }
  }

  // An optional member given as null reads as absent.
  void clearMember() {
    Frame& frame = top();
    switch (frame.kind) {
      case FrameKind::post: {
        auto* post = target<CatalogPost>(frame);
        if (frame.member == localId) post->local_id.reset();
        if (frame.member == authorId) post->authorId.reset();
        break;
      }
      case FrameKind::data: {
        auto* data = target<PostData>(frame);
        switch (frame.member) {
          case dataColors:
            data->colors.reset();
            break;
          case dataMatrix:
            data->matrix.reset();
            break;
          case dataTitle:
            data->title.reset();
            break;
          case dataAvailability:
            data->availability.reset();
            break;
          case dataPages:
            data->pages.reset();
            break;
          case dataAnimation:
            data->animation_file_id.reset();
            break;
          default:
            break;
        }
        break;
      }
      case FrameKind::page: {
        auto* page = target<BookPage>(frame);
        if (frame.member == pageDrawingId) page->pixel_drawing_id.reset();
        if (frame.member == pageTitle) page->title.reset();
        break;
      }
      default:
        break;
    }
  }

  // The string member the top object is reading.
  std::string* stringMember() {
    // The last return of each case takes the one string member left over, so this is right only
    // after `next()` answered `Want::string`; another string member in a table needs its own test
    // here.
    Frame& frame = top();
    switch (frame.kind) {
      case FrameKind::post: {
        auto* post = target<CatalogPost>(frame);
        if (frame.member == postId) return &post->post_id;
        if (frame.member == localId) return &post->local_id.emplace();
        return &post->authorId.emplace();
      }
      case FrameKind::data: {
        auto* data = target<PostData>(frame);
        if (frame.member == dataTitle) return &data->title.emplace();
        if (frame.member == dataAvailability) return &data->availability.emplace();
        return &data->animation_file_id.emplace();
      }
      default: {
        auto* page = target<BookPage>(frame);
        if (frame.member == pageDrawingId) return &page->pixel_drawing_id.emplace();
        return &page->title.emplace();
      }
    }
  }

  // MARK: faults

  // Notes a fault in the value being read: on the member of the nearest object that holds it
  // (the rest of that member's value is then skipped), or on the document when no object does.
  void raise(std::string message) {
    // The search starts at the top, so a bad cell deep in `matrix` is charged to the member
    // holding the matrix, and the matrix and row frames become skip frames. Other members of that
    // object are still decoded, because a fault in one listed earlier takes precedence.
    for (std::size_t d = frames_.size(); d-- > 0;) {
      if (isObject(frames_[d].kind)) {
        errors_.push_back(MemberError{d, frames_[d].member, std::move(message)});
        abandonAbove(d);
        return;
      }
    }
    if (!documentError_) documentError_ = std::move(message);
    abandonAbove(0);
  }

  // Every open container above `depth` is read on without decoding.
  void abandonAbove(std::size_t depth) {
    for (std::size_t d = depth + 1; d < frames_.size(); ++d) frames_[d] = Frame{.kind = FrameKind::skip, .count = 1};
  }

  void endSkipped() {
    if (--top().count == 0) frames_.pop_back();
  }

  void endColors() {
    std::optional<std::string> message;
    if (!badColors_.empty()) {
      // The value decoder walks the keys in sorted order and stops at the first bad one.
      const auto& [key, kind] = *badColors_.begin();
      message = wrongTypeMessage(fmt::format("{}.{}", pathOf(depth()), key), "a string", kindName(kind));
      badColors_.clear();
    }
    // The frame goes first: if `raise()` ran before this, it would turn the closed object into a
    // skip frame waiting for an end that has already passed.
    frames_.pop_back();
    if (message) raise(std::move(*message));
  }

  // Walks the member table and takes the first entry with a noted fault or a missing required
  // value. For a post `{"data":5,"reported":1}`, `post_id` at index 0 is missing and wins over
  // both noted faults; with a good `post_id` present, `reported` at index 3 wins over `data` at
  // index 4.
  void endObject() {
    const std::size_t d = depth();
    const Frame& frame = top();
    const auto members = membersOf(frame.kind);
    std::optional<std::string> message;
    for (std::size_t i = 0; i < members.size() && !message; ++i) {
      for (auto& e : errors_) {
        if (e.depth == d && e.member == i) {
          message = std::move(e.message);
          break;
        }
      }
      if (!message && members[i].required && (frame.present & (1u << i)) == 0) {
        message = missingMessage(fmt::format("{}.{}", pathOf(d), members[i].name), members[i].expected);
      }
    }
    // Faults of this depth must go, because a later object on the same level reuses the depth, for
    // example a page in a repeated `pages` value.
    std::erase_if(errors_, [&](const MemberError& e) { return e.depth >= d; });
    frames_.pop_back();
    if (message) raise(std::move(*message));
  }

  void throwIfFailed() const {
    if (documentError_) throw JsonError(*documentError_);
  }

  // MARK: key paths (built for a failure only)

  // The path of the value frame `depth` holds.
  std::string pathOf(std::size_t depth) const {
    std::string out(rootName_);
    // Each frame contributes the step that leads out of it, so the frames below `depth` give a
    // container's own path, and `childPath()`, which passes the number of frames, adds the step to
    // the arriving value.
    for (std::size_t d = 0; d < depth; ++d) appendSegment(out, d);
    return out;
  }

  // The path of the value now arriving under the top frame.
  std::string childPath() const { return pathOf(frames_.size()); }

  // Appends the segment that leads from frame `d` to the value under it.
  void appendSegment(std::string& out, std::size_t d) const {
    // A wrong third value in the first row of a post's matrix gives `post.data.matrix[0][2]`: the
    // matrix has counted one row, and the row already holds two numbers.
    const Frame& frame = frames_[d];
    switch (frame.kind) {
      case FrameKind::postList:
      case FrameKind::pages:
      case FrameKind::matrix:
        fmt::format_to(std::back_inserter(out), "[{}]", frame.count - 1);
        break;
      case FrameKind::row:
        fmt::format_to(std::back_inserter(out), "[{}]", target<std::vector<std::int64_t>>(frame)->size());
        break;
      case FrameKind::post:
      case FrameKind::data:
      case FrameKind::page:
        out += '.';
        out += membersOf(frame.kind)[frame.member].name;
        break;
      case FrameKind::colors:
        out += '.';
        out += colorKey_;
        break;
      case FrameKind::document:
      case FrameKind::skip:
        break;
    }
  }

  bool list_;
  std::string_view rootName_;
  std::vector<Frame> frames_;
  std::vector<MemberError> errors_;
  std::optional<std::string> documentError_;
  std::string colorKey_;
  std::map<std::string, ValueKind> badColors_;  // of the colours object being read
  CatalogPost post_;
  std::vector<CatalogPost> posts_;
};

}  // namespace

CatalogPost readCatalogPost(std::string_view text) {
  PostEvents events(false);
  platform::json::parseEvents(text, events);
  return events.takePost();
}

std::vector<CatalogPost> readCatalogPostList(std::string_view text) {
  PostEvents events(true);
  platform::json::parseEvents(text, events);
  return events.takePosts();
}

}  // namespace dotwell::content_json
