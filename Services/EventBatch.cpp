#include <Services/EventBatch.h>

#include <Services/BodyReader.h>
#include <Services/JsonInput.h>
#include <Services/Request.h>

#include <Platform/Core/Utf8.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>

namespace dotwell::services {

std::string_view typeName(JsonType type) {
  switch (type) {
    case JsonType::null:
      return "null";
    case JsonType::boolean:
      return "boolean";
    case JsonType::integer:
    case JsonType::real:
      return "number";
    case JsonType::string:
      return "string";
    case JsonType::array:
      return "array";
    case JsonType::object:
      return "object";
  }
  return "null";
}

namespace {

// Deeper elements are left to the parser, so the scan's recursion stays shallow whatever a
// route allows.
constexpr std::size_t kMaxScanDepth = 128;

JsonType typeOf(const nlohmann::json& value) {
  using T = nlohmann::json::value_t;
  switch (value.type()) {
    case T::boolean:
      return JsonType::boolean;
    case T::number_integer:
    case T::number_unsigned:
      return JsonType::integer;
    case T::number_float:
      return JsonType::real;
    case T::string:
      return JsonType::string;
    case T::array:
      return JsonType::array;
    case T::object:
      return JsonType::object;
    default:
      return JsonType::null;
  }
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The bytes a string holds as they are: printable ASCII other than the quote and the backslash.
constexpr auto kPlain = [] {
  std::array<bool, 256> plain{};
  for (int c = 0x20; c < 0x80; ++c) plain[static_cast<std::size_t>(c)] = c != '"' && c != '\\';
  return plain;
}();

}  // namespace

// One pass over a batch body: false whenever the body is not exactly the batch in valid JSON, or
// holds something the pass leaves to the parser as a whole.
//
// Each element's stored text is written into one buffer as large as the body: the stored text of
// any part of an element is never longer than that part (spaces go, escapes shrink or stay as
// long), so what has been written of an element never passes what has been read of it.
class BatchScanner {
 public:
  BatchScanner(std::string_view body, std::size_t maxDepth, std::size_t maxElements, EventBatch& batch)
      : p_(body.data()),
        end_(body.data() + body.size()),
        maxDepth_(std::min(maxDepth, kMaxScanDepth)),
        maxElements_(maxElements),
        batch_(batch),
        out_(body.size(), '\0'),
        keys_(2 * (maxDepth_ + 2)) {}

  bool scan(std::string_view member) {
    skipSpace();
    if (!member.empty()) {
      if (!take('{')) return false;
      skipSpace();
      // The one member, spelled plainly.
      if (static_cast<std::size_t>(end_ - p_) < member.size() + 2 || p_[0] != '"' ||
          std::memcmp(p_ + 1, member.data(), member.size()) != 0 || p_[member.size() + 1] != '"') {
        return false;
      }
      p_ += member.size() + 2;
      skipSpace();
      if (!take(':')) return false;
      skipSpace();
    }
    if (!take('[') || !elements()) return false;
    skipSpace();
    if (!member.empty()) {
      if (!take('}')) return false;
      skipSpace();
    }
    batch_.count_ = batch_.elements_.size();
    return p_ == end_;
  }

 private:
  void skipSpace() {
    while (p_ != end_ && isSpace(*p_)) ++p_;
  }

  bool take(char c) {
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }

  void put(char c) {
    assert(written_ < static_cast<std::size_t>(p_ - elementStart_));
    out_[written_++] = c;
  }

  void put(const char* from, std::size_t length) {
    assert(written_ + length <= static_cast<std::size_t>(p_ - elementStart_));
    std::memcpy(out_.data() + written_, from, length);
    written_ += length;
  }

  // A code point as the stored text writes it: the two-character escapes, other control
  // characters as \u00xx, everything else as its UTF-8 bytes.
  void putStored(std::uint32_t codepoint) {
    switch (codepoint) {
      case 0x08:
        return put("\\b", 2);
      case 0x09:
        return put("\\t", 2);
      case 0x0A:
        return put("\\n", 2);
      case 0x0C:
        return put("\\f", 2);
      case 0x0D:
        return put("\\r", 2);
      case 0x22:
        return put("\\\"", 2);
      case 0x5C:
        return put("\\\\", 2);
      default:
        break;
    }
    if (codepoint <= 0x1F) {
      static constexpr char kHex[] = "0123456789abcdef";
      const char escape[] = {'\\', 'u', '0', '0', kHex[codepoint >> 4], kHex[codepoint & 0x0F]};
      return put(escape, sizeof escape);
    }
    std::string bytes;
    platform::appendUtf8(bytes, codepoint);
    put(bytes.data(), bytes.size());
  }

  // After the opening bracket of the batch: every element, up to and past the closing one.
  bool elements() {
    skipSpace();
    if (take(']')) return true;
    while (true) {
      if (batch_.elements_.size() == maxElements_) return false;
      if (!element()) return false;
      skipSpace();
      if (take(']')) return true;
      if (!take(',')) return false;
      skipSpace();
    }
  }

  bool element() {
    const char* start = p_;
    elementStart_ = p_;
    const std::size_t membersBefore = batch_.members_.size();
    const std::size_t namesBefore = batch_.names_.size();
    written_ = 0;
    odd_ = false;
    JsonType type = JsonType::null;
    if (!value(1, type, nullptr, true)) return false;
    if (!odd_) {
      batch_.addElement(type, std::string_view(out_.data(), written_), membersBefore);
      return true;
    }
    // Its stored text is the parsed element's, written as the store writes it.
    batch_.members_.resize(membersBefore);
    batch_.names_.resize(namesBefore);
    try {
      batch_.addParsed(nlohmann::json::parse(start, p_));
    } catch (const nlohmann::json::exception&) {
      return false;
    }
    return true;
  }

  // Any value at p_, its stored text written out; a string's value given in `text`. The members
  // of an object that is an element are kept for the checks.
  bool value(std::size_t depth, JsonType& type, std::string_view* text, bool element = false) {
    if (p_ == end_) return false;
    switch (*p_) {
      case '{':
        type = JsonType::object;
        return object(depth, element);
      case '[':
        type = JsonType::array;
        return array(depth);
      case '"':
        type = JsonType::string;
        return string(text, valueScratch_);
      case 't':
        type = JsonType::boolean;
        return literal("true");
      case 'f':
        type = JsonType::boolean;
        return literal("false");
      case 'n':
        type = JsonType::null;
        return literal("null");
      default:
        return number(type);
    }
  }

  bool literal(std::string_view word) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
      return false;
    p_ += word.size();
    put(word.data(), word.size());
    return true;
  }

  // A number: integers are written as they are stored, except -0 and those that might not fit 64
  // bits, which (with every real) leave the element to the parser.
  bool number(JsonType& type) {
    const char* start = p_;
    const bool negative = take('-');
    if (p_ == end_ || !isDigit(*p_)) return false;
    if (*p_ == '0') {
      ++p_;
    } else {
      while (p_ != end_ && isDigit(*p_)) ++p_;
    }
    const auto digits = static_cast<std::size_t>(p_ - start) - (negative ? 1 : 0);
    bool real = false;
    if (take('.')) {
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ != end_ && isDigit(*p_)) ++p_;
      real = true;
    }
    if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
      ++p_;
      if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !isDigit(*p_)) return false;
      while (p_ != end_ && isDigit(*p_)) ++p_;
      real = true;
    }
    type = real ? JsonType::real : JsonType::integer;
    if (real || digits > (negative ? 18 : 19) || (negative && start[1] == '0')) odd_ = true;
    put(start, static_cast<std::size_t>(p_ - start));
    return true;
  }

  bool hex4(std::uint32_t& unit) {
    if (end_ - p_ < 4) return false;
    unit = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      std::uint32_t digit = 0;
      if (c >= '0' && c <= '9') {
        digit = static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        digit = static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        digit = static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return false;
      }
      unit = unit * 16 + digit;
    }
    return true;
  }

  // The escape after a backslash at p_, as the code point it stands for.
  bool escape(std::uint32_t& codepoint) {
    if (p_ == end_) return false;
    switch (*p_++) {
      case '"':
        codepoint = '"';
        return true;
      case '\\':
        codepoint = '\\';
        return true;
      case '/':
        codepoint = '/';
        return true;
      case 'b':
        codepoint = 0x08;
        return true;
      case 'f':
        codepoint = 0x0C;
        return true;
      case 'n':
        codepoint = 0x0A;
        return true;
      case 'r':
        codepoint = 0x0D;
        return true;
      case 't':
        codepoint = 0x09;
        return true;
      case 'u': {
        if (!hex4(codepoint) || (codepoint >= 0xDC00 && codepoint <= 0xDFFF)) return false;
        if (codepoint < 0xD800 || codepoint > 0xDBFF) return true;
        std::uint32_t low = 0;
        if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
        codepoint = 0x10000 + ((codepoint - 0xD800) << 10) + (low - 0xDC00);
        return true;
      }
      default:
        return false;
    }
  }

  // The string at p_ (at its opening quote), its stored text written out. With `text`, its value:
  // a view of the body when it holds no escape, else of `scratch`, where it is decoded.
  bool string(std::string_view* text, std::string& scratch) {
    ++p_;
    put('"');
    const char* first = p_;
    bool plain = true;
    while (true) {
      const char* run = p_;
      while (p_ != end_ && kPlain[static_cast<unsigned char>(*p_)]) ++p_;
      put(run, static_cast<std::size_t>(p_ - run));
      if (!plain) scratch.append(run, p_);
      if (p_ == end_) return false;
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        if (text) *text = plain ? std::string_view(first, static_cast<std::size_t>(p_ - first)) : scratch;
        ++p_;
        put('"');
        return true;
      }
      if (c < 0x20) return false;
      if (c >= 0x80) {
        const std::size_t length = platform::utf8SequenceLength(
            std::string_view(p_, static_cast<std::size_t>(end_ - p_)), 0);
        if (length == 0) return false;
        p_ += length;
        put(p_ - length, length);
        if (!plain) scratch.append(p_ - length, length);
        continue;
      }
      if (plain && text) {
        scratch.assign(first, p_);
        plain = false;
      }
      ++p_;  // the backslash
      std::uint32_t codepoint = 0;
      if (!escape(codepoint)) return false;
      putStored(codepoint);
      if (!plain) platform::appendUtf8(scratch, codepoint);
    }
  }

  // An object at p_. With `element`, it is an element: each member's key, type and string value
  // are kept for the checks.
  bool object(std::size_t depth, bool element) {
    if (depth > maxDepth_) return false;
    ++p_;
    put('{');
    skipSpace();
    if (take('}')) {
      put('}');
      return true;
    }
    std::string_view previous;
    for (std::size_t member = 0;; ++member) {
      if (p_ == end_ || *p_ != '"') return false;
      // Keys that hold escapes are decoded into one of two buffers of this depth, in turn, so the
      // previous key stays readable.
      std::string& scratch = keys_[2 * depth + member % 2];
      scratch.clear();
      std::string_view key;
      if (!string(&key, scratch)) return false;
      // A parse orders the members by key and keeps the last of a repeated one.
      if (member > 0 && !(previous < key)) odd_ = true;
      previous = key;
      skipSpace();
      if (!take(':')) return false;
      put(':');
      skipSpace();
      JsonType type = JsonType::null;
      std::string_view text;
      valueScratch_.clear();
      if (!value(depth + 1, type, element ? &text : nullptr)) return false;
      if (element) batch_.addMember(type, key, text);
      skipSpace();
      if (take('}')) {
        put('}');
        return true;
      }
      if (!take(',')) return false;
      put(',');
      skipSpace();
    }
  }

  bool array(std::size_t depth) {
    if (depth > maxDepth_) return false;
    ++p_;
    put('[');
    skipSpace();
    if (take(']')) {
      put(']');
      return true;
    }
    while (true) {
      JsonType type = JsonType::null;
      if (!value(depth + 1, type, nullptr)) return false;
      skipSpace();
      if (take(']')) {
        put(']');
        return true;
      }
      if (!take(',')) return false;
      put(',');
      skipSpace();
    }
  }

  const char* p_;
  const char* end_;
  std::size_t maxDepth_;
  std::size_t maxElements_;
  EventBatch& batch_;
  const char* elementStart_ = nullptr;
  std::string out_;  // the element's stored text so far
  std::size_t written_ = 0;
  bool odd_ = false;               // the element is left to the parser
  std::vector<std::string> keys_;  // by depth, two buffers for keys with escapes
  std::string valueScratch_;       // a member's string value with escapes
};

EventBatch EventBatch::read(const Request& request, std::string_view member, const Locate& locate,
                            std::size_t maxElements) {
  if (!request.bodyShapeChecked) checkBodyShape(request.body, request.bodyLimits);
  {
    EventBatch batch;
    if (BatchScanner(request.body, request.bodyLimits.maxDepth, maxElements, batch).scan(member)) return batch;
  }
  const nlohmann::json body = readJsonBody(request.body, request.bodyLimits, true);
  const nlohmann::json& elements = locate(body);
  EventBatch batch;
  batch.count_ = elements.size();
  if (batch.count_ > maxElements) return batch;
  for (const auto& element : elements) batch.addParsed(element);
  return batch;
}

void EventBatch::addMember(JsonType type, std::string_view key, std::string_view text) {
  members_.push_back({type, names_.size(), key.size(), text.size()});
  names_ += key;
  names_ += text;
}

void EventBatch::addElement(JsonType type, std::string_view text, std::size_t firstMember) {
  elements_.push_back({type, texts_.size(), text.size(), firstMember, members_.size() - firstMember});
  texts_ += text;
  count_ = elements_.size();
}

void EventBatch::addParsed(const nlohmann::json& element) {
  const std::size_t first = members_.size();
  if (element.is_object()) {
    for (const auto& [key, value] : element.get_ref<const nlohmann::json::object_t&>())
      addMember(typeOf(value), key, value.is_string() ? value.get_ref<const std::string&>() : std::string_view());
  }
  addElement(typeOf(element), storedText(element), first);
}

std::vector<std::string_view> EventBatch::texts() const {
  std::vector<std::string_view> texts;
  texts.reserve(elements_.size());
  for (std::size_t i = 0; i < elements_.size(); ++i) texts.push_back(text(i));
  return texts;
}

std::optional<EventBatch::Member> EventBatch::member(std::size_t element, std::string_view key) const {
  const Element& entry = elements_[element];
  const std::string_view names(names_);
  for (std::size_t i = entry.firstMember; i < entry.firstMember + entry.members; ++i) {
    const MemberEntry& found = members_[i];
    if (names.substr(found.key, found.keyLength) == key)
      return Member{found.type, names.substr(found.key + found.keyLength, found.textLength)};
  }
  return std::nullopt;
}

}  // namespace dotwell::services
