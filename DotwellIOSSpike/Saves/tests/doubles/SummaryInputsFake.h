#pragma once
// A project store that holds only summary inputs, set by the test, for the summary store to merge.
// Main loop.
#include <Content/ProjectStore.h>

#include <Platform/Core/Cancellable.h>
#include <Platform/Core/Published.h>

namespace dotwell::test {

class SummaryInputsFake final : public ProjectStore {
 public:
  const Records& records() const override { return records_; }
  platform::Publisher<Records> recordsPublisher() const override {
    return platform::Publisher<Records>([](platform::Publisher<Records>::Sink) { return platform::AnyCancellable(); });
  }
  const SummaryInputs& summaryInputs() const override { return inputs.get(); }
  platform::Publisher<SummaryInputs> summaryInputsPublisher() const override { return inputs.publisher(); }
  platform::Published<SummaryInputs> inputs;

 private:
  Records records_;
};

}  // namespace dotwell::test
