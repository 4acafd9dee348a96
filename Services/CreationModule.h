#pragma once
// The creation service: project summaries of the signed-in user and text-to-picture generation.
//
//   GET  /summary/projects          the user's projects: the records of the JSON array kept in the
//                                   state file "creation_projects.json" that the signed-in caller
//                                   owns ("profile_id") and has not archived, and records that name
//                                   no owner (empty when the file does not exist). The project
//                                   endpoints of the community module keep these records.
//   POST /img-gen/request           body exactly {"prompt": <non-empty string, at most 2000 bytes>,
//                                   "use_dall_e": <bool>, "use_gemini": <bool>}, exactly one flag
//                                   true; answer {"ml_request_id": "<uuid>", "status": "queued"}
//   GET  /img-gen/request/<id>      the request's state: "processing" (with an empty
//                                   "error_message") for the first kPollsBeforeDone polls, then
//                                   "completed" with one result {"pixel_drawing_id": <id>,
//                                   "colors", "matrix"}; an unknown id is 404
//
// Every request needs "Authorization: Bearer <token>" with a non-empty token (401 otherwise); the
// token is not checked against the account service and is never recorded or logged. Base URL
// `<services>` (the app appends the paths).
//
// The picture is made by a deterministic generator: a hash of the prompt seeds the palette and a
// mirror-symmetric pattern, so one prompt always gives the same drawing. Requests are kept in
// "img_gen_requests.json" (id, prompt, engine, poll count; the newest kMaxRequests).
#include <Services/BearerUsers.h>
#include <Services/ServiceModule.h>

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string_view>

namespace dotwell::services {

/// Keeps its state in the StateStore only; its handlers run on any worker thread.
class CreationModule final : public ServiceModule {
 public:
  static constexpr const char* kSummaryPath = "/summary/projects";
  static constexpr const char* kRequestPath = "/img-gen/request";
  static constexpr const char* kStatusPath = "/img-gen/request/:id";
  static constexpr const char* kProjectsFile = "creation_projects.json";
  static constexpr const char* kRequestsFile = "img_gen_requests.json";
  static constexpr std::size_t kMaxRequests = 200;
  static constexpr std::size_t kMaxPromptBytes = 2000;
  static constexpr int kPollsBeforeDone = 3;
  static constexpr int kPictureSize = 24;

  /// `users` tells who a bearer token stands for; without it no request is signed in (401).
  explicit CreationModule(StateStore& state, BearerUserLookup users = {}) : state_(state), users_(std::move(users)) {}

  std::string name() const override { return "creation"; }
  void registerRoutes(Router& router) override;

  /// The drawing the generator makes for `prompt`: {"colors": {...}, "matrix": [[...]]}.
  static nlohmann::json pictureFor(std::string_view prompt);
  /// Whether the generation request record is `user`'s (another user's is answered 404).
  static bool ownedBy(const nlohmann::json& request, const std::string& user);

 private:
  Response summaries(const Request& request);
  Response create(const Request& request);
  Response status(const Request& request);
  std::string requireUser(const Request& request) const;

  StateStore& state_;
  BearerUserLookup users_;
};

}  // namespace dotwell::services
