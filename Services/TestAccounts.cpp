/*
 * Registers an anonymous account with one blocking loopback POST and returns the access token from
 * the JSON reply, keeping nothing between calls.
 */
#include <Services/TestAccounts.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace dotwell::services {

std::string anonymousAccessToken(std::uint16_t port) {
  httplib::Client client("127.0.0.1", port);
  client.set_connection_timeout(10);
  client.set_read_timeout(10);
  const auto answer = client.Post("/account/anonymous/register",
                                  R"({"app_key":"dotwell-dev","device_type":"ios","installation_id":"test"})",
                                  "application/json");
  // A refused connection or a timeout leaves `answer` empty, so it is tested before its status is
  // read.
  if (!answer || answer->status != 200) throw std::runtime_error("the account service gave no anonymous account");
  return nlohmann::json::parse(answer->body).at("access_token").get<std::string>();
}

}  // namespace dotwell::services
