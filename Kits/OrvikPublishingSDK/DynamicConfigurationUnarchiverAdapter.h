#pragma once
// The dynamic configuration's archive reader: the zip adapter found by class name, behind the
// configuration fetcher's interface. Errors pass through unchanged. Any thread.
#include <DynamicConfigurationKit/RemoteConfigurationFetcher.h>
#include <UnarchiverInterface/Unarchiver.h>

#include <memory>

namespace orvik {

class DynamicConfigurationUnarchiverAdapter final : public DynamicConfigurationUnarchiver {
 public:
  explicit DynamicConfigurationUnarchiverAdapter(std::shared_ptr<Unarchiver> unarchiver)
      : unarchiver_(std::move(unarchiver)) {}

  platform::Task<void> unarchive(std::filesystem::path from, std::filesystem::path to) override {
    return unarchiver_->unzip(std::move(from), std::move(to));
  }

 private:
  std::shared_ptr<Unarchiver> unarchiver_;
};

}  // namespace orvik
