/*
 * Makes the whole string one underlined run and shows it through the run-based `Text`.
 */
#include <Platform/UI/Declarative/AttributedText.h>

namespace platform::ui::decl {

AnyView UnderlinedText(std::string text) {
  TextRun run;
  run.text = std::move(text);
  run.underline = true;
  return Text(std::vector<TextRun>{std::move(run)});
}

}  // namespace platform::ui::decl
