#include <AccountKit/AccountKitEvent.h>

#include <AccountKit/AccountKitError.h>

#include <nlohmann/json.hpp>

namespace orvik::account {

namespace {

using C = AccountKitEvent::Case;

// Whether the event has a user value, and whether an absent one is written "no-user-id".
enum class UserRule { none, omitWhenAbsent, placeholderWhenAbsent };

UserRule userRule(C kase) {
  switch (kase) {
    case C::signInOperationSucceeded:
      return UserRule::omitWhenAbsent;
    case C::signUpOperationSucceeded:
    case C::refreshUserStateStarted:
    case C::refreshUserStateSucceded:
    case C::refreshUserStateFailed:
    case C::attachPushTokenStarted:
    case C::attachPushTokenSucceeded:
    case C::attachPushTokenFailed:
    case C::refreshAccessTokenStarted:
    case C::refreshAccessTokenSucceeded:
    case C::refreshAccessTokenFailed:
    case C::migrateV1TokenOperationSucceeded:
      return UserRule::placeholderWhenAbsent;
    default:
      return UserRule::none;
  }
}

}  // namespace

std::string_view AccountKitEvent::name() const {
  switch (kase) {
    case C::signInOperationStarted:
      return "account_kit#sdk#sign_in_operation_started";
    case C::signInOperationSucceeded:
      return "account_kit#sdk#sign_in_operation_succeeded";
    case C::signInOperationFailed:
      return "account_kit#sdk#sign_in_operation_failed";
    case C::signInOperationConflictRaised:
      return "account_kit#sdk#sign_in_operation_conflict_raised";
    case C::signInOperationConflictResolved:
      return "account_kit#sdk#sign_in_operation_conflict_resolved";
    case C::signUpOperationStarted:
      return "account_kit#sdk#sign_up_operation_started";
    case C::signUpOperationSucceeded:
      return "account_kit#sdk#sign_up_operation_succeeded";
    case C::signUpOperationFailed:
      return "account_kit#sdk#sign_up_operation_failed";
    case C::refreshUserStateStarted:
      return "account_kit#sdk#refresh_user_state_operation_started";
    case C::refreshUserStateSucceded:
      return "account_kit#sdk#refresh_user_state_operation_succeeded";
    case C::refreshUserStateFailed:
      return "account_kit#sdk#refresh_user_state_operation_failed";
    case C::attachPushTokenStarted:
      return "account_kit#sdk#attach_push_token_operation_started";
    case C::attachPushTokenSucceeded:
      return "account_kit#sdk#attach_push_token_operation_succeeded";
    case C::attachPushTokenFailed:
      return "account_kit#sdk#attach_push_token_operation_failed";
    case C::refreshAccessTokenStarted:
      return "account_kit#sdk#refresh_access_token_operation_started";
    case C::refreshAccessTokenSucceeded:
      return "account_kit#sdk#refresh_access_token_operation_succeeded";
    case C::refreshAccessTokenFailed:
      return "account_kit#sdk#refresh_access_token_operation_failed";
    case C::migrateV1TokenOperationStarted:
      return "account_kit#sdk#migrate_v1_token_operation_started";
    case C::migrateV1TokenOperationSucceeded:
      return "account_kit#sdk#migrate_v1_token_operation_succeeded";
    case C::migrateV1TokenOperationFailed:
      return "account_kit#sdk#migrate_v1_token_operation_failed";
    case C::requestMagicLinkOperationStarted:
      return "account_kit#sdk#request_magic_link_mail_operation_started";
    case C::requestMagicLinkOperationSucceeded:
      return "account_kit#sdk#request_magic_link_mail_operation_succeeded";
    case C::requestMagicLinkOperationFailed:
      return "account_kit#sdk#request_magic_link_mail_operation_failed";
    case C::requestOneTimeCodeOperationStarted:
      return "account_kit#sdk#request_one_time_code_mail_operation_started";
    case C::requestOneTimeCodeOperationSucceeded:
      return "account_kit#sdk#request_one_time_code_mail_operation_succeeded";
    case C::requestOneTimeCodeOperationFailed:
      return "account_kit#sdk#request_one_time_code_mail_operation_failed";
  }
  return {};
}

std::string AccountKitEvent::payload() const {
  nlohmann::json json = nlohmann::json::object();
  json["sdk_operation_id"] = operationId.uppercased();
  if (providerId) json["auth_provider_id"] = std::string(rawValue(*providerId));
  switch (userRule(kase)) {
    case UserRule::none:
      break;
    case UserRule::omitWhenAbsent:
      if (user) json["orvik_user_id"] = user->rawValue;
      break;
    case UserRule::placeholderWhenAbsent:
      json["orvik_user_id"] = user ? user->rawValue : "no-user-id";
      break;
  }
  if (error) json["sdk_message_error"] = eventDescription(error);
  if (strategy) json["conflict_resolution_strategy"] = std::string(rawValue(*strategy));
  if (destinationUrl) json["destination_url"] = *destinationUrl;
  return json.dump();
}

}  // namespace orvik::account
