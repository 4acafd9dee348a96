// Feeds arbitrary bytes to the project data reader under both kinds of type: it must never throw,
// must yield as many saves as drawings, and what it read must write and read back the same.
#include <Content/MurraBridge.h>
#include <Content/ProjectData.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace dotwell;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const std::string_view type : {std::string_view("book"), std::string_view("pixel_drawing")}) {
    const ProjectDataContent content = decodeProjectData(text, type);
    if (content.drawings.size() != content.saves.size()) std::abort();
    const auto written = DotwellProject::encodeData(content.drawings, content.title, content.originType, content.saves);
    if (!written) continue;  // a text that is not UTF-8 inside a string cannot come back out
    const ProjectDataContent reread = decodeProjectData(*written, "book");
    if (reread.drawings != content.drawings || reread.saves != content.saves || reread.title != content.title) {
      std::abort();
    }
  }
  return 0;
}
