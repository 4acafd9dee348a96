/*
 * Defines the step's virtual destructor out of line, giving the abstract class one home for its
 * vtable.
 */
#include <DynamicScreen/AdditionalDynamicScreenLoadingStep.h>

namespace orvik {

AdditionalDynamicScreenLoadingStep::~AdditionalDynamicScreenLoadingStep() = default;

}  // namespace orvik
