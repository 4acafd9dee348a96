#include <AccountKit/REST/APIs/MigrationAPI.h>

#include <AccountKit/REST/EndpointSupport.h>
#include <AccountKit/REST/JSONEncodingHelper.h>
#include <AccountKit/REST/ModelCoding.h>

namespace orvik::account {

std::shared_ptr<RequestBuilder<ResponseConnectionResponse>> MigrationAPI::postMigrateWithRequestBuilder(
    std::optional<MigrationMigrationBody> migrationMigrationBody,
    std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  std::optional<Parameters> parameters;
  if (migrationMigrationBody) {
    const nlohmann::json json = *migrationMigrationBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts = makeEndpointParts(*apiConfiguration, "/migrate", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<ResponseConnectionResponse>>(
      "POST", std::move(parts.URLString), std::move(parts.parameters), std::move(parts.headers), false,
      std::move(apiConfiguration), &detail::decodeModel<ResponseConnectionResponse>);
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
  std::optional<Parameters> parameters;
  if (migrationMigrateBody) {
    const nlohmann::json json = *migrationMigrateBody;
    parameters = JSONEncodingHelper::encodingParameters(&json, *apiConfiguration->codableHelper);
  }
  EndpointParts parts = makeEndpointParts(*apiConfiguration, "/migrate-task", {}, {}, true, std::move(parameters));
  return std::make_shared<RequestBuilder<Empty>>("POST", std::move(parts.URLString), std::move(parts.parameters),
                                                 std::move(parts.headers), true, std::move(apiConfiguration));
}

platform::Task<void> MigrationAPI::postMigratetask(std::optional<MigrationMigrateBody> migrationMigrateBody,
                                                   std::shared_ptr<AccountKitAPIConfiguration> apiConfiguration) {
  auto builder = postMigratetaskWithRequestBuilder(std::move(migrationMigrateBody), std::move(apiConfiguration));
  Response<Empty> response = co_await builder->execute();
  (void)response;
}

}  // namespace orvik::account
