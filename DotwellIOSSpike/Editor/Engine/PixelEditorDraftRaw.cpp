/*
 * Turns the bytes of a draft file into a checked draft, and a raw draft back into JSON text.
 * Reading runs in three stages: decoding tests JSON types only, a short check looks for empty
 * parts and a newer version, and the conversion tests the id, palette and matrix. The small
 * helpers report trouble by throwing, and the decoder catches it all, so callers see only a result
 * with a value or an error text. Dates stay text in the raw form and are parsed only on
 * conversion.
 */
#include <Editor/Engine/PixelEditorDraftRaw.h>

#include <Editor/Engine/PixelEditorDraft.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/Json.h>
#include <Platform/Core/JsonAppend.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace dotwell {

namespace {

using DraftJson = nlohmann::json;

// Thrown by the helpers below and caught in decode. It does not derive from std::exception, so it
// needs a catch clause of its own.
struct DraftDecodeError {
  std::string text;
};

// The reference points into `object`, so it may be used only while the parsed JSON is alive.
const DraftJson& draftMember(const DraftJson& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw DraftDecodeError{std::string("keyNotFound: \"") + key + "\""};
  return *found;
}

[[noreturn]] void draftTypeMismatch(const char* key, std::string_view expected, const DraftJson& value) {
  throw DraftDecodeError{std::string("typeMismatch: \"") + key + "\" must be " + std::string(expected) + ", not " +
                         std::string(platform::json::kindOf(value))};
}

std::int64_t draftInteger(const DraftJson& value, const char* key) {
  // The JSON library keeps non-negative integers as unsigned, so they are tested first:
  // 9223372036854775808 would otherwise turn negative in the conversion. A number with a fraction
  // part, even 1.0, is not an integer here and is refused below.
  if (value.is_number_unsigned()) {
    const auto unsignedValue = value.get<std::uint64_t>();
    if (unsignedValue > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      throw DraftDecodeError{std::string("dataCorrupted: \"") + key + "\" holds a number out of range"};
    }
    return static_cast<std::int64_t>(unsignedValue);
  }
  if (!value.is_number_integer()) draftTypeMismatch(key, "an integer", value);
  return value.get<std::int64_t>();
}

std::string draftText(const DraftJson& object, const char* key) {
  const auto& value = draftMember(object, key);
  if (!value.is_string()) draftTypeMismatch(key, "a string", value);
  return value.get<std::string>();
}

/// A palette key as a decimal integer (an optional sign, then digits only); none otherwise.
std::optional<std::int64_t> draftPaletteNumber(std::string_view key) {
  // from_chars accepts a leading minus but not a plus, so the plus is taken off by hand.
  if (!key.empty() && key.front() == '+') key.remove_prefix(1);
  if (key.empty()) return std::nullopt;
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
  // Stopping before the end means trailing text, as in "1a". Leading zeros do pass, so "01" reads
  // as 1.
  if (error != std::errc() || end != key.data() + key.size()) return std::nullopt;
  return number;
}

}  // namespace

std::string_view toString(PixelEditorStoreError error) {
  switch (error) {
    case PixelEditorStoreError::corruptDraft:
      return "corruptDraft";
    case PixelEditorStoreError::unsupportedVersion:
      return "unsupportedVersion";
  }
  // Reached only by a value outside the enumeration.
  return "corruptDraft";
}

PixelEditorDraftRaw::Result<PixelEditorDraftRaw> PixelEditorDraftRaw::decode(std::string_view bytes) {
  Result<PixelEditorDraftRaw> result;
  // Tested before parsing, so an oversized file costs no parsing work.
  if (bytes.size() > kMaxFileBytes) {
    result.error = "dataCorrupted: the file is over 4 MiB";
    return result;
  }
  // Every exception from parsing and from the helpers ends in the two handlers below. The value is
  // set as the last step, so a failure halfway leaves only the error. Members are read in a fixed
  // order, and the first bad one is the one reported.
  try {
    const auto json = platform::json::parse(bytes, kMaxFileBytes);
    if (!json.is_object()) throw DraftDecodeError{"typeMismatch: the file is not a JSON object"};
    PixelEditorDraftRaw raw;
    raw.version = draftInteger(draftMember(json, "version"), "version");
    raw.id = draftText(json, "id");
    raw.name = draftText(json, "name");
    const auto& colors = draftMember(json, "colors");
    if (!colors.is_object()) draftTypeMismatch("colors", "an object", colors);
    for (const auto& [key, value] : colors.items()) {
      if (!value.is_string()) draftTypeMismatch("colors", "an object of strings", value);
      raw.colors.emplace(key, value.get<std::string>());
    }
    const auto& matrix = draftMember(json, "matrix");
    if (!matrix.is_array()) draftTypeMismatch("matrix", "an array", matrix);
    raw.matrix.reserve(matrix.size());
    for (const auto& row : matrix) {
      if (!row.is_array()) draftTypeMismatch("matrix", "an array of arrays", row);
      auto& cells = raw.matrix.emplace_back();
      cells.reserve(row.size());
      // Only the type is checked here; row lengths and the range of cell values are left to
      // makeDraft.
      for (const auto& cell : row) cells.push_back(draftInteger(cell, "matrix"));
    }
    raw.createdAt = draftText(json, "created_at");
    raw.updatedAt = draftText(json, "updated_at");
    result.value = std::move(raw);
  } catch (const DraftDecodeError& e) {
    result.error = e.text;
  } catch (const std::exception& e) {
    result.error = std::string("dataCorrupted: ") + e.what();
  }
  return result;
}

PixelEditorDraftRaw::Result<std::string> PixelEditorDraftRaw::encode() const {
  namespace pj = platform::json;
  Result<std::string> result;
  try {
    std::size_t cells = 0;
    for (const auto& row : matrix) cells += row.size();
    std::string out;
    // An estimate that spares regrowth, not a limit: 30 × 30 cells and 2 colours reserve 256 + 32
    // + 3600 = 3888 bytes plus the name.
    out.reserve(256 + 16 * colors.size() + 4 * cells + name.size());
    out += "{\"version\":";
    pj::appendInteger(out, version);
    out += ",\"id\":";
    pj::appendString(out, id);
    out += ",\"name\":";
    pj::appendString(out, name);
    out += ",\"colors\":{";
    // Palette numbers in numeric order ("2" before "10"); readers find members by name.
    std::vector<const std::pair<const std::string, std::string>*> members;
    members.reserve(colors.size());
    for (const auto& member : colors) members.push_back(&member);
    // The map sorts its keys as text, giving "1", "10", "2". Comparing lengths first and text
    // second gives numeric order for plain numbers without parsing them.
    std::stable_sort(members.begin(), members.end(), [](const auto* a, const auto* b) {
      return a->first.size() != b->first.size() ? a->first.size() < b->first.size() : a->first < b->first;
    });
    for (const auto* member : members) {
      // Every member ends in a closing quote, so a "{" at the end can only be the one that opened
      // the object, and the first member gets no comma.
      if (out.back() != '{') out += ',';
      pj::appendString(out, member->first);
      out += ':';
      pj::appendString(out, member->second);
    }
    out += "},\"matrix\":";
    pj::appendIntegerRows(out, matrix);
    out += ",\"created_at\":";
    pj::appendString(out, createdAt);
    out += ",\"updated_at\":";
    pj::appendString(out, updatedAt);
    out += '}';
    result.value = std::move(out);
  } catch (const std::exception& e) {
    result.error = std::string("invalidValue: ") + e.what();
  }
  return result;
}

std::optional<PixelEditorStoreError> PixelEditorDraftRaw::check() const {
  // Comes before the version test, so a file with no colours is reported as corrupt even when its
  // version is also too new.
  if (colors.empty() || matrix.empty()) return PixelEditorStoreError::corruptDraft;
  if (version > kVersion) return PixelEditorStoreError::unsupportedVersion;
  return std::nullopt;
}

PixelEditorDraftRaw::Result<std::shared_ptr<PixelEditorDraft>> PixelEditorDraftRaw::makeDraft() const {
  Result<std::shared_ptr<PixelEditorDraft>> result;
  const auto corrupt = [&result] {
    result.error = std::string(toString(PixelEditorStoreError::corruptDraft));
    return result;
  };
  // The id names the draft's file: only the one form the store makes.
  if (!PixelEditorDraft::isDraftId(id)) return corrupt();

  // N keys that all lie in 1…N with no number twice must fill every entry, so no separate search
  // for gaps is needed. The keys "1" and "3" give a count of 2, and 3 is refused as out of range.
  const auto count = static_cast<std::int64_t>(colors.size());
  std::vector<RGBA32> palette(colors.size(), RGBA32{0, 0, 0, 0});
  std::vector<bool> filled(colors.size(), false);
  for (const auto& [key, value] : colors) {
    const auto number = draftPaletteNumber(key);
    if (!number || *number < 1 || *number > count) return corrupt();
    const auto index = static_cast<std::size_t>(*number - 1);
    // Two spellings of one number ("1" and "01") would leave another entry unset.
    if (filled[index]) return corrupt();
    const auto colour = RGBA32::parseHex(value);
    if (!colour) return corrupt();
    palette[index] = *colour;
    filled[index] = true;
  }

  // What the editor could not edit or write back: a ragged or oversized matrix, or a cell
  // naming a colour the palette lacks.
  const auto side = static_cast<std::int64_t>(matrix.size());
  if (side < 1 || side > kMaxSide) return corrupt();
  for (const auto& row : matrix) {
    if (static_cast<std::int64_t>(row.size()) != side) return corrupt();
    for (const auto value : row) {
      // The magnitude is unsigned, so even the smallest 64-bit value compares correctly. With 3
      // colours, −3 is accepted and −4 is refused.
      if (pixel_cell::magnitude(value) > static_cast<std::uint64_t>(count)) return corrupt();
    }
  }

  // An unreadable date does not refuse the draft: parseDate falls back to the current time.
  result.value = std::make_shared<PixelEditorDraft>(id, name, matrix, std::move(palette), parseDate(createdAt),
                                                    parseDate(updatedAt));
  return result;
}

PixelEditorDraftRaw::Result<std::shared_ptr<PixelEditorDraft>> PixelEditorDraftRaw::readDraft(std::string_view bytes) {
  Result<std::shared_ptr<PixelEditorDraft>> result;
  auto decoded = decode(bytes);
  if (!decoded) {
    result.error = std::move(decoded.error);
    return result;
  }
  if (const auto error = decoded.value->check()) {
    result.error = std::string(toString(*error));
    return result;
  }
  return decoded.value->makeDraft();
}

std::string PixelEditorDraftRaw::formatDate(std::chrono::system_clock::time_point date) {
  using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  // Rounds down, not toward zero, so the fraction is never negative, even before 1970: −0.25 s
  // becomes second −1 and the fraction 7500000.
  const auto seconds = std::chrono::floor<std::chrono::seconds>(date);
  // Ticks of 100 ns lie in 0…9999999, so they always fit the seven digits printed below.
  const auto ticks = std::chrono::floor<Ticks>(date - seconds).count();
  // "2024-03-05T09:07:02Z" without its "Z", then the seven fraction digits.
  std::string text = platform::formatISO8601(seconds, false);
  if (!text.empty() && text.back() == 'Z') text.pop_back();
  char fraction[16];
  std::snprintf(fraction, sizeof fraction, ".%07lldZ", static_cast<long long>(ticks));
  return text + fraction;
}

std::chrono::system_clock::time_point PixelEditorDraftRaw::parseDate(std::string_view text) {
  // An internet date-time has its time: a bare date is not one.
  if (text.size() > 10 && text[10] == 'T') {
    // A fraction of .1239999 becomes .123. Text that has a "T" but does not parse falls through to
    // the clock.
    if (const auto date = platform::parseISO8601(text)) return std::chrono::floor<std::chrono::milliseconds>(*date);
  }
  // To the millisecond like every date read, so the draft writes and reads back the same.
  return std::chrono::floor<std::chrono::milliseconds>(platform::Clock::shared().now());
}

}  // namespace dotwell
