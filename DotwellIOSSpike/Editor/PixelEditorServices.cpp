// The editor's seams towards the shell, the create flow and the profile, with the logging stand-in.
#include <Editor/PixelEditorServices.h>

#include <Editor/Engine/EditorConsole.h>

#include <Platform/Core/RunLoop.h>

namespace dotwell {

namespace {
// A function-local static is created on first use, so it does not depend on the start-up order of
// other files. Null means nothing is installed.
std::shared_ptr<PixelEditorServices>& installed() {
  static std::shared_ptr<PixelEditorServices> services;
  return services;
}
}  // namespace

std::shared_ptr<PixelEditorServices> PixelEditorServices::shared() {
  platform::assertOnMainLoop();
  auto& services = installed();
  if (!services) services = std::make_shared<PixelEditorServices>();
  return services;
}

void PixelEditorServices::setShared(std::shared_ptr<PixelEditorServices> services) {
  platform::assertOnMainLoop();
  installed() = std::move(services);
}

void PixelEditorServices::showProfileTab() { editorConsoleLine("no shell installed: the profile tab is not shown"); }

bool PixelEditorServices::showsBanner() const { return true; }

void PixelEditorServices::showCreateHub() { editorConsoleLine("no create flow installed: its hub is not shown"); }

void PixelEditorServices::showDraftsTabNext() {
  editorConsoleLine("no profile installed: its drafts tab is not chosen");
}

}  // namespace dotwell
