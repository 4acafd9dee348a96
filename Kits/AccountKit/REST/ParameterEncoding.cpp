/*
 * Writes a parameter map into a URL request as a query or as one of four kinds of body. Every
 * encode takes the request by value, changes that copy and returns it. The query and form
 * encodings share one path, optionalValues and then APIHelper::mapValuesToQueryItems. The JSON and
 * raw encodings look up a single key and return the request as it was when the key is absent,
 * while the multipart encoding walks all entries itself. Headers must be on the request before
 * encode runs, because a Content-Type already there is kept by all encodings but the multipart
 * one.
 */
#include <AccountKit/REST/ParameterEncoding.h>

#include <AccountKit/REST/APIHelper.h>
#include <AccountKit/REST/ErrorResponse.h>

#include <Platform/Core/Fatal.h>
#include <Platform/Core/LocaleText.h>
#include <Platform/Core/Utf8.h>
#include <Platform/Net/MultipartFormData.h>
#include <Platform/Net/URLBuilder.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/StorageError.h>

#include <array>
#include <cerrno>
#include <fmt/format.h>
#include <utility>

namespace orvik::account {

namespace {

using platform::net::URLRequest;

/// File parts and raw bodies are read whole into memory; bounded so a huge file fails cleanly.
constexpr std::size_t kMaxFileBytes = std::size_t{256} << 20;

// The limit is 256 << 20 = 268,435,456 bytes. No result from readFile becomes a StorageError with
// ENOENT, which the transport wraps as a build failure.
std::string readWholeFile(const FileURL& file) {
  auto bytes = platform::readFile(file.path, kMaxFileBytes);
  if (!bytes) throw platform::StorageError("read", file.path, ENOENT);
  return std::move(*bytes);
}

// Adapts the map to the type mapValuesToQueryItems takes; absent parameters become an empty map.
OptionalParameters optionalValues(const std::optional<Parameters>& parameters) {
  OptionalParameters out;
  if (parameters) {
    for (const auto& [key, value] : *parameters) out.emplace(key, value);
  }
  return out;
}

/// The code point of the well-formed UTF-8 sequence of `length` bytes at `text[at]`.
char32_t codepointAt(std::string_view text, std::size_t at, std::size_t length) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  if (length == 1) return byte(0);
  // The mask strips the length marker from the lead byte. For C3 A9 with length 2 it is 0xFF >> 3
  // = 0x1F, leaving 3, and the loop then gives (3 << 6) | 0x29 = 0xE9.
  char32_t value = byte(0) & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) value = (value << 6) | (byte(i) & 0x3F);
  return value;
}

/// Letters, marks and digits of any script stay as they are (their UTF-8 bytes); everything else,
/// and every byte that is not UTF-8, becomes "%XX" per byte.
std::string formEncode(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = platform::utf8SequenceLength(text, at);
    if (length > 0 && platform::isAlphanumeric(codepointAt(text, at, length))) {
      out.append(text.substr(at, length));
      at += length;
      continue;
    }
    // Length 0 marks a byte that starts no well-formed sequence; stepping over just that byte lets
    // the next one be tried afresh. A lone FF gives "%FF", and the euro sign gives "%E2%82%AC".
    const std::size_t escaped = length > 0 ? length : 1;
    for (std::size_t i = 0; i < escaped; ++i) {
      const auto c = static_cast<unsigned char>(text[at + i]);
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
    at += escaped;
  }
  return out;
}

}  // namespace

std::optional<Parameters> JSONDataEncoding::encodingParameters(const std::optional<std::string>& jsonData) {
  if (!jsonData || jsonData->empty()) return std::nullopt;
  return Parameters{{kJSONDataKey, ParameterScalar(Bytes{*jsonData})}};
}

URLRequest JSONDataEncoding::encode(URLRequest request, const std::optional<Parameters>& parameters) const {
  if (!parameters) return request;
  auto found = parameters->find(kJSONDataKey);
  if (found == parameters->end()) return request;
  // Two variants are unwrapped here, value to scalar and scalar to Bytes. A list or plain text
  // under this key leaves the request unchanged.
  const auto* scalar = std::get_if<ParameterScalar>(&found->second);
  const Bytes* bytes = scalar ? std::get_if<Bytes>(scalar) : nullptr;
  if (!bytes || bytes->data.empty()) return request;
  if (!request.headers.contains("Content-Type")) request.headers.set("Content-Type", "application/json");
  request.body = bytes->data;
  return request;
}

URLRequest URLEncoding::encode(URLRequest request, const std::optional<Parameters>& parameters) const {
  if (!parameters) return request;
  // Tested before the empty-map return, so an empty URL throws even when there is nothing to add;
  // absent parameters have already returned.
  if (request.url.string().empty()) throw DownloadException(DownloadException::Case::requestMissingURL);
  if (parameters->empty()) return request;
  // Rebuild the URL without its old query, then add the new items (each name and value encoded).
  std::string text = request.url.string();
  // Cuts at the first of the two marks, so a fragment goes along with the query: "/a?x=1#top"
  // becomes "/a".
  if (auto cut = text.find_first_of("?#"); cut != std::string::npos) text.resize(cut);
  auto bare = platform::net::URL::parse(text);
  if (!bare) return request;
  platform::net::URLBuilder builder(*bare);
  if (auto items = APIHelper::mapValuesToQueryItems(optionalValues(parameters))) {
    for (const auto& item : *items) builder.addingQueryItem(item.name, item.value.value_or(""));
  }
  request.url = builder.build();
  return request;
}

URLRequest FormURLEncoding::encode(URLRequest request, const std::optional<Parameters>& parameters) const {
  auto items = APIHelper::mapValuesToQueryItems(optionalValues(parameters));
  // Set before the items are checked, so a request without parameters still carries the form type.
  if (!request.headers.contains("Content-Type")) {
    request.headers.set("Content-Type", "application/x-www-form-urlencoded");
  }
  if (!items) return request;
  std::string body;
  for (const auto& item : *items) {
    // An empty body means the first pair, since each pair adds at least its "=". Names and values
    // are escaped before joining, so a "&" inside a value becomes "%26" and cannot start a new
    // pair: a=1 and b="x y" give "a=1&b=x%20y".
    if (!body.empty()) body += '&';
    body += formEncode(item.name);
    body += '=';
    body += formEncode(item.value.value_or(""));
  }
  request.body = std::move(body);
  return request;
}

URLRequest OctetStreamEncoding::encode(URLRequest request, const std::optional<Parameters>& parameters) const {
  if (!parameters) return request;
  auto found = parameters->find("body");
  if (found == parameters->end()) return request;
  if (!request.headers.contains("Content-Type")) request.headers.set("Content-Type", "application/octet-stream");
  const auto* scalar = std::get_if<ParameterScalar>(&found->second);
  if (scalar) {
    // A file is read whole at this point, so a retried request, which is encoded anew, reads it
    // again.
    if (const auto* file = std::get_if<FileURL>(scalar)) {
      request.body = readWholeFile(*file);
      return request;
    }
    if (const auto* bytes = std::get_if<Bytes>(scalar)) {
      request.body = bytes->data;
      return request;
    }
  }
  // Reached by lists and by scalars other than a file or bytes, such as text or numbers.
  platform::fatal("Unprocessable body " + (scalar ? APIHelper::convertAnyToString(*scalar).value_or("") : "list"));
}

// Only the last extension counts and its case does not: "A.JPG" gives "image/jpeg", while
// "a.tar.gz" is looked up as ".gz" and gets the default.
std::string FormDataEncoding::mimeType(const std::filesystem::path& file) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> kTypes{{
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".heic", "image/heic"},
      {".json", "application/json"},
      {".txt", "text/plain"},
      {".html", "text/html"},
      {".pdf", "application/pdf"},
      {".zip", "application/zip"},
      {".mp4", "video/mp4"},
      {".mov", "video/quicktime"},
      {".mp3", "audio/mpeg"},
      {".wav", "audio/wav"},
      {".xml", "application/xml"},
  }};
  std::string extension = file.extension().string();
  // The cast to unsigned char matters because std::tolower is undefined for negative values other
  // than EOF.
  for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& [ext, type] : kTypes) {
    if (ext == extension) return std::string(type);
  }
  return "application/octet-stream";
}

URLRequest FormDataEncoding::encode(URLRequest request, const std::optional<Parameters>& parameters) const {
  if (!parameters || parameters->empty()) return request;
  // The boundary is drawn anew per call, so two encodings of the same parameters differ.
  platform::net::MultipartFormData form("Boundary-" + platform::Uuid::random().toString());
  auto addScalar = [&](const std::string& key, const ParameterScalar& value) {
    if (const auto* file = std::get_if<FileURL>(&value)) {
      std::string bytes = readWholeFile(*file);
      // The callback has the first say on a file's type; when it is unset or returns nothing, the
      // extension decides.
      std::optional<std::string> type = contentTypeForFormPart_ ? contentTypeForFormPart_(*file) : std::nullopt;
      form.addFile(key, file->path.filename().string(), type.value_or(mimeType(file->path)), std::move(bytes));
    } else if (const auto* b = std::get_if<bool>(&value)) {
      form.addField(key, *b ? "1" : "0");
    } else if (const auto* bytes = std::get_if<Bytes>(&value)) {
      form.addField(key, bytes->data);
    } else {
      form.addField(key, *APIHelper::convertAnyToString(value));
    }
  };
  for (const auto& [key, value] : *parameters) {
    if (const auto* list = std::get_if<ParameterList>(&value)) {
      // Each present element becomes a part of its own under the same name: "a", absent, "b" gives
      // two parts.
      for (const auto& element : *list) {
        if (element) addScalar(key, *element);
      }
    } else {
      addScalar(key, std::get<ParameterScalar>(value));
    }
  }
  // Replaces any Content-Type set earlier, because the receiver can split the body only with the
  // boundary named here.
  request.headers.set("Content-Type", form.contentType());
  request.body = form.body();
  return request;
}

}  // namespace orvik::account
