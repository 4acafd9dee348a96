#pragma once
// The build-validation report: in development, after the first launch, a checklist of the
// integration events the validator saw with a verdict; otherwise a notice. Every presentation
// shows an activity indicator for half a second before the results. The flags are read when the
// view renders.
//
// Main run loop.
#include <OrvikPublishingSDK/BuildValidator.h>

#include <Platform/UI/Declarative/AnyView.h>
#include <Platform/UI/Declarative/State.h>

#include <memory>

namespace platform::ui {
class ViewController;
}

namespace orvik {

struct BuildValidationReportView : platform::ui::decl::View<BuildValidationReportView> {
  explicit BuildValidationReportView(std::shared_ptr<BuildValidator> validator)
      : buildValidator(std::move(validator)) {}
  platform::ui::decl::AnyView body() const;

  std::shared_ptr<BuildValidator> buildValidator;
  platform::ui::decl::State<bool> showResults{false};
};

/// Presents the report in development; does nothing in production. Needs the runtime.
void presentBuildValidationReport(platform::ui::ViewController& presenter);

}  // namespace orvik
