#include <AccountKit/REST/APIs/MigrationAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> MigrationAPI::postMigrateWithRequestBuilder(
    std::optional<MigrationMigrationBody> migrationMigrationBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<ResponseConnectionResponse>({.method = HTTPMethod::post,
                                                         .path = "/migrate",
                                                         .hasBodyArgument = true,
                                                         .body = jsonBody(migrationMigrationBody, *apiConfiguration)},
                                                        apiConfiguration);
}

platform::Task<ResponseConnectionResponse> MigrationAPI::postMigrate(
    std::optional<MigrationMigrationBody> migrationMigrationBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = postMigrateWithRequestBuilder(std::move(migrationMigrationBody), std::move(apiConfiguration));
  Response<ResponseConnectionResponse> response = co_await builder->execute();
  co_return std::move(response.body);
}

std::shared_ptr<RequestBuilder<Empty>> MigrationAPI::postMigratetaskWithRequestBuilder(
    std::optional<MigrationMigrateBody> migrationMigrateBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  return makeRequestBuilder<Empty>({.method = HTTPMethod::post,
                                    .path = "/migrate-task",
                                    .hasBodyArgument = true,
                                    .body = jsonBody(migrationMigrateBody, *apiConfiguration),
                                    .requiresAuthentication = true},
                                   apiConfiguration);
}

platform::Task<void> MigrationAPI::postMigratetask(std::optional<MigrationMigrateBody> migrationMigrateBody,
                                                   std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = postMigratetaskWithRequestBuilder(std::move(migrationMigrateBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

}  // namespace orvik::account
