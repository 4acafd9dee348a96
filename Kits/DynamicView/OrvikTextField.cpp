/*
 * Makes text fields that act as their own delegate, set after creation because that step needs the
 * field's shared pointer.
 */
#include <DynamicView/OrvikTextField.h>

namespace orvik {

std::shared_ptr<OrvikTextField> OrvikTextField::make() {
  auto field = platform::ui::View::make<OrvikTextField>();
  field->setDelegate(std::static_pointer_cast<platform::ui::TextFieldDelegate>(field));
  return field;
}

bool OrvikTextField::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

}  // namespace orvik
