#pragma once
// The account service's endpoints for migration of accounts of the earlier token scheme.
// Each operation has an asynchronous form (the decoded answer, or ErrorResponse) and a builder
// form that returns a new, unstarted request builder. Stateless; any thread.
#include <AccountKit/REST/AccountKitAPIConfiguration.h>
#include <AccountKit/REST/RequestBuilder.h>
#include <AccountKit/REST/Models/MigrationMigrateBody.h>
#include <AccountKit/REST/Models/MigrationMigrationBody.h>
#include <AccountKit/REST/Models/ResponseConnectionResponse.h>

#include <Platform/Core/Task.h>

#include <memory>
#include <optional>
#include <string>

namespace orvik::account {

class MigrationAPI {
 public:
  MigrationAPI() = delete;

  /// POST "/migrate".
  static platform::Task<ResponseConnectionResponse> postMigrate(
      std::optional<MigrationMigrationBody> migrationMigrationBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> postMigrateWithRequestBuilder(
      std::optional<MigrationMigrationBody> migrationMigrationBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  /// POST "/migrate-task" (needs authentication).
  static platform::Task<void> postMigratetask(std::optional<MigrationMigrateBody> migrationMigrateBody,
                                              std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
  static std::shared_ptr<RequestBuilder<Empty>> postMigratetaskWithRequestBuilder(
      std::optional<MigrationMigrateBody> migrationMigrateBody,
      std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration);
};

}  // namespace orvik::account
