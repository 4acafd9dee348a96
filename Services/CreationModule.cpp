/*
 * Takes picture requests, lets their owner poll them, and lists a user's projects. Creating a
 * request only stores the prompt with a poll count of zero; each status call raises that count,
 * and once it passes kPollsBeforeDone the picture is computed on the spot from the prompt. The
 * drawing is seeded by a hash of the prompt alone, so the same prompt gives the same picture and
 * no result needs storing. Every handler settles the signed-in user first, and requests and
 * projects live in separate state files.
 */
#include <Services/CreationModule.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/DateTime.h>
#include <Platform/Core/Uuid.h>
#include <Services/JsonInput.h>
#include <Services/StateStore.h>

#include <nlohmann/json.hpp>

#include <fmt/format.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace dotwell::services {

namespace {

// A missing flag is refused like one of another type, so 0, null or "true" never pass for a
// boolean.
bool requireFlag(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  if (it == body.end() || !it->is_boolean()) throw HttpError(400, fmt::format("body.{} must be a boolean", key));
  return it->get<bool>();
}

// FNV-1a: a stable hash of the prompt's bytes, the same on every machine.
std::uint64_t fnv1a(std::string_view text) {
  std::uint64_t h = 0xcbf29ce484222325ULL;
  for (const unsigned char c : text) {
    // The byte is mixed in before the multiplication, which is what makes this FNV-1a; unsigned
    // arithmetic wraps at 64 bits by design.
    h ^= c;
    h *= 0x100000001b3ULL;
  }
  return h;
}

// splitmix64: the seeded sequence the picture is drawn from.
struct Sequence {
  std::uint64_t state;
  std::uint64_t next() {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1 and advances the sequence by one step; n must be positive, since zero would
  // divide by zero.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
};

// Converts hue in degrees (not negative), saturation and value (0 to 1) to "#RRGGBB". Hue 0,
// saturation 0.08 and value 0.98 give c = 0.0784, x = 0 and m = 0.9016, so red is 250, green and
// blue are 230: "#FAE6E6".
std::string hexColour(double hue, double saturation, double value) {
  const double c = value * saturation;
  // The wrap is needed because pictureFor adds offsets to a hue of up to 359; it also keeps h
  // below 6, so the default case below is sector 5.
  const double h = std::fmod(hue, 360.0) / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  std::array<double, 3> rgb{};
  switch (static_cast<int>(h)) {
    case 0:
      rgb = {c, x, 0};
      break;
    case 1:
      rgb = {x, c, 0};
      break;
    case 2:
      rgb = {0, c, x};
      break;
    case 3:
      rgb = {0, x, c};
      break;
    case 4:
      rgb = {x, 0, c};
      break;
    default:
      rgb = {c, 0, x};
      break;
  }
  const double m = value - c;
  auto channel = [m](double v) { return static_cast<int>(std::lround((v + m) * 255)); };
  return fmt::format("#{:02X}{:02X}{:02X}", channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
}

// The pointer leads into requests and holds only until that array changes. Another user's request
// gives null just like an unknown id, so the caller cannot tell them apart.
nlohmann::json* findRequest(nlohmann::json& requests, const std::string& id, const std::string& user) {
  if (!requests.is_array()) return nullptr;
  for (auto& record : requests) {
    if (record.is_object() && record.value("id", "") == id && CreationModule::ownedBy(record, user)) return &record;
  }
  return nullptr;
}

}  // namespace

bool CreationModule::ownedBy(const nlohmann::json& request, const std::string& user) {
  // Requests kept before they named their owner are anyone's.
  const auto owner = request.find("profile_id");
  // An owner that is present but not a string matches nobody.
  return owner == request.end() || (owner->is_string() && owner->get_ref<const std::string&>() == user);
}

std::string CreationModule::requireUser(const Request& request) const {
  auto user = bearerUserOf(request, users_);
  if (!user) throw HttpError(401, "a valid bearer token is required");
  return *user;
}

// Every draw from seq depends on the ones before it, so adding, removing or reordering a draw
// changes the pictures of existing prompts.
nlohmann::json CreationModule::pictureFor(std::string_view prompt) {
  Sequence seq{fnv1a(prompt)};
  // A light background (colour 1) and 3 to 5 shape colours around one seeded hue.
  const int shapeColours = 3 + seq.below(3);
  const double hue = seq.below(360);
  nlohmann::json colors = nlohmann::json::object();
  colors["1"] = hexColour(hue, 0.08, 0.98);
  for (int i = 0; i < shapeColours; ++i) {
    // Colour keys start at 2, as 1 is the background. With three shape colours, i = 2 turns the
    // hue by 2 * 120 * 0.35 = 84 degrees, with saturation 0.75 and value 0.71.
    colors[std::to_string(i + 2)] = hexColour(hue + i * (360.0 / shapeColours) * 0.35, 0.55 + 0.1 * (i % 3),
                                              0.95 - 0.12 * i);
  }
  // A mirror-symmetric figure: cells inside a seeded blob take a colour by their ring from the
  // centre, so the picture reads as one shape rather than noise.
  const int n = kPictureSize;
  const double radius = n * (0.30 + 0.12 * (seq.below(100) / 100.0));
  const double wobble = 1.5 + seq.below(3);
  const int lobes = 3 + seq.below(4);
  nlohmann::json matrix = nlohmann::json::array();
  // Only the left half is computed and then mirrored, so kPictureSize has to be even or each row
  // comes out one cell short.
  std::vector<int> halfRow(static_cast<std::size_t>(n / 2));
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n / 2; ++c) {
      // The 0.5 measures from the middle of the cell, which keeps the figure centred on the grid.
      const double dy = r + 0.5 - n / 2.0;
      const double dx = c + 0.5 - n / 2.0;
      const double distance = std::sqrt(dx * dx + dy * dy);
      const double angle = std::atan2(dy, dx);
      const double edge = radius + wobble * std::sin(lobes * angle);
      int value = 1;
      if (distance < edge) {
        const int ring = static_cast<int>(distance / (edge / shapeColours));
        // Rings share the distance to the edge equally: with edge 12 and four colours each is 3
        // wide, so distance 7 is ring 2 and value 4. The min keeps a rounded-up quotient within
        // the palette.
        value = 2 + std::min(ring, shapeColours - 1);
        if (seq.below(9) == 0) value = 2 + seq.below(shapeColours);  // a little texture
      }
      halfRow[static_cast<std::size_t>(c)] = value;
    }
    nlohmann::json row = nlohmann::json::array();
    for (int c = 0; c < n / 2; ++c) row.push_back(halfRow[static_cast<std::size_t>(c)]);
    // Walking back from the middle repeats the centre cell: a half of 1, 2, 3 becomes 1, 2, 3, 3,
    // 2, 1.
    for (int c = n / 2 - 1; c >= 0; --c) row.push_back(halfRow[static_cast<std::size_t>(c)]);
    matrix.push_back(std::move(row));
  }
  return {{"colors", std::move(colors)}, {"matrix", std::move(matrix)}};
}

void CreationModule::registerRoutes(Router& router) {
  router.get(kSummaryPath, [this](const Request& request) { return summaries(request); });
  router.post(kRequestPath, [this](const Request& request) { return create(request); });
  router.get(kStatusPath, [this](const Request& request) { return status(request); });
}

Response CreationModule::summaries(const Request& request) {
  const std::string user = requireUser(request);
  std::optional<nlohmann::json> projects;
  try {
    // The caller's rows and the rows of no owner, found by the index over the owner: another
    // user's projects are never read.
    projects = state_.recordsWhereAny(kProjectsFile, {{{"profile_id", user}}, {{"profile_id", std::nullopt}}});
  } catch (const StateError&) {
    throw HttpError(500, fmt::format("state file {} cannot be read as a list", kProjectsFile));
  }
  // Records that name an owner go to that signed-in owner only, while not archived.
  nlohmann::json mine = nlohmann::json::array();
  for (const auto& record : *projects) {
    const auto owner = record.is_object() ? record.find("profile_id") : record.end();
    // The object test comes first because value() below throws on anything else; a row without an
    // owner is added whatever its status.
    if (!record.is_object() || owner == record.end()) {
      mine.push_back(record);
    } else if (owner->is_string() && owner->get<std::string>() == user && record.value("status", "") != "removed") {
      mine.push_back(record);
    }
  }
  return Response::json(mine);
}

Response CreationModule::create(const Request& request) {
  const std::string user = requireUser(request);
  request.requireJsonContentType();
  const nlohmann::json body = request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body, {"prompt", "use_dall_e", "use_gemini"}, "body");
  const std::string prompt = requireText(body, "prompt", "body", kMaxPromptBytes);
  const bool dallE = requireFlag(body, "use_dall_e");
  const bool gemini = requireFlag(body, "use_gemini");
  // Refuses both flags set as well as neither, so gemini alone can name the engine below. The
  // engine is only recorded; the picture does not depend on it.
  if (dallE == gemini) throw HttpError(400, "exactly one of body.use_dall_e and body.use_gemini must be true");

  const std::string id = platform::Uuid::random().lowercased();
  state_.update(kRequestsFile, [&](nlohmann::json& requests) {
    // Anything other than a list is replaced by an empty one, so push_back below has an array to
    // add to.
    if (!requests.is_array()) requests = nlohmann::json::array();
    // New requests go to the back, so trimming from the front drops the oldest, whoever owns them;
    // polling a dropped id then answers 404.
    requests.push_back({{"id", id},
                        {"prompt", prompt},
                        {"engine", gemini ? "gemini" : "dall_e"},
                        {"polls", 0},
                        {"profile_id", user},
                        {"created_at", platform::formatISO8601(platform::Clock::shared().now())}});
    while (requests.size() > kMaxRequests) requests.erase(requests.begin());
  });
  return Response::json({{"ml_request_id", id}, {"status", "queued"}});
}

Response CreationModule::status(const Request& request) {
  const std::string user = requireUser(request);
  const std::string& id = request.param("id");
  std::optional<std::string> prompt;
  int polls = 0;
  state_.update(kRequestsFile, [&](nlohmann::json& requests) {
    nlohmann::json* record = findRequest(requests, id, user);
    if (record == nullptr) throw HttpError(404, "no such generation request");
    // The count includes this call: if kPollsBeforeDone were 2, the first two polls would answer
    // "processing" and the third "completed".
    polls = record->value("polls", 0) + 1;
    (*record)["polls"] = polls;
    // Copied out because record points into the list handed to this callback, while the picture is
    // drawn after the update has ended.
    prompt = record->value("prompt", "");
  });
  if (polls <= kPollsBeforeDone) {
    return Response::json({{"ml_request_id", id}, {"status", "processing"}, {"error_message", ""}});
  }
  // Drawn again on each later poll, with the same result, since only the prompt feeds it.
  nlohmann::json result = pictureFor(*prompt);
  result["pixel_drawing_id"] = id;
  return Response::json({{"ml_request_id", id}, {"status", "completed"}, {"results", nlohmann::json::array({result})}});
}

}  // namespace dotwell::services
