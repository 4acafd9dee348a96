// The server-driven screen model, each figure beside its peer in the same run:
// - decoding a synthetic 5 MB configuration folder (40 containers, 400 pages) into the model,
//   against reading the same files and a bare nlohmann::json::parse of their bytes
//   (target: at most 2.0x, and well under 100 ms);
// - the page data of a 100-view page with the legacy-encoding flag, against
//   nlohmann::ordered_json::dump of the same tree (target: at most 1.5x).
#include <DynamicScreenCore/ConfigurationFolder.h>
#include <DynamicScreenCore/ModelCoding.h>
#include <DynamicScreenCore/Page.h>

#include <Platform/TestSupport/TempDir.h>

#include "BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kContainers = 40;
constexpr int kStepsPerContainer = 4;  // 4 pairs + foreground + background = 10 pages each

// nlohmann::json turns a brace list into an object when each of its elements is a two-element
// array that starts with a string, and into an array otherwise. So {0, 1} stays an array,
// {{"theme", "dark"}} becomes an object, and a list holding one rule needs another pair of braces
// around the rule's pairs. Dropping that pair changes the JSON's shape without a compile error.
json viewJson(int index) {
  json parameters = {
      {"cornerRadius", 0.25},
      {"backgroundColor", "#FFAA00FF"},
      {"gradientParameter", {{"gradientColors", {"#FF0000FF", "#0000FFFF"}}, {"positions", {0, 1}}, {"angle", 90}}},
      {"alpha", 1},
      {"borderWidth", 1.5},
      {"borderColor", "#000000FF"},
      {"shadowColor", "#00000080"},
      {"shadowOpacity", 0.3},
      {"shadowOffset", {0, 2}},
      {"shadowRadius", 4},
      {"animations",
       {{{"style", "fadeIn"}, {"duration", 0.4}, {"initialDelay", 0}, {"loopDelay", 0}, {"loop", 1}, {"curLoop", 0}}}},
      {"conditionalDisplayRules", {{{"displayed", true}, {"conditions", {{"theme", "dark"}}}}}}};
  json typeParameters;
  std::string type;
  // The index cycles through four shapes: a 12-view page gets three of each, a 100-view page 25 of
  // each.
  switch (index % 4) {
    case 0:
      type = "label";
      typeParameters = {{"text", "Some text of a label number " + std::to_string(index)},
                        {"fontColor", "#111111FF"},
                        {"fontSize", 17},
                        {"alignment", "center"},
                        {"fontType", "system"},
                        {"systemFontWeight", "bold"}};
      break;
    case 1:
      type = "button";
      // In the folder's 12-view pages these are indices 1, 5 and 9, so the buttons name target1,
      // target5 and target9. Folder adds one target per container, so those names resolve as long
      // as kContainers is at least 10.
      typeParameters = {{"action", "open_view"},
                        {"actionParameter", "fade"},
                        {"view_to_open", "target" + std::to_string(index)},
                        {"next_action", ""}};
      break;
    case 2:
      type = "image";
      typeParameters = {{"imageName", "image" + std::to_string(index)},
                        {"contentMode", "scaleAspectFit"},
                        {"iPhoneURLs",
                         {{"2", "https://cdn.example.com/i" + std::to_string(index) + "@2x.png"},
                          {"3", "https://cdn.example.com/i" + std::to_string(index) + "@3x.png"}}}};
      break;
    default:
      type = "button";
      // The deepest shape: an array of one rule, whose value is an array of one action with a rule
      // list of its own. The empty members are spelled json::object() and json::array() because
      // bare braces would not show which of the two is meant.
      typeParameters = {{"action", "login"},
                        {"actionsAfterSuccessConditionalRules",
                         {{{"conditions", json::object()},
                           {"value",
                            {{{"action", "continue"},
                              {"actionsAfterSuccessConditionalRules", json::array()},
                              {"isOverridden", false}}}}}}},
                        {"isOverridden", true}};
  }
  // "page" has to match the viewID that pageJson writes.
  json constraint = {{"firstViewID", "v" + std::to_string(index)},
                     {"firstViewAttribute", "top"},
                     {"secondViewID", "page"},
                     {"secondViewAttribute", "bottom"},
                     {"relation", "equal"},
                     {"multiplier", 0.1},
                     {"constant", 0}};
  // The constraint is wrapped in braces to make an array of one, which pageJson relies on when it
  // reads element 0.
  return {{"viewParameters", parameters},
          {"typeParameters", typeParameters},
          {"name", "view"},
          {"id", "v" + std::to_string(index)},
          {"type", type},
          {"viewConstraints", {constraint}}};
}

json pageJson(int views) {
  json list = json::array();
  json constraints = json::array();
  for (int i = 0; i < views; ++i) {
    list.push_back(viewJson(i));
    // Repeats the constraint of the view just pushed, so the page's own list holds one entry per
    // view, in view order, and equals what the views carry.
    constraints.push_back(list.back()["viewConstraints"][0]);
  }
  return {{"portrait",
           {{"viewID", "page"},
            {"viewConstraints", constraints},
            {"views", list},
            {"isOverriden", false},
            {"scrollable", false},
            {"backgroundColor", "#FFFFFFFF"},
            {"requirements", json::array()},
            {"capabilities", json::array()}}}};
}

// The configuration folder on disk, together with the list of its files and their total size,
// which the bare parse and the throughput figures work from. With 40 containers it holds 40 × (10
// pages + 1 container file) + 1 configuration document = 441 files.
struct Folder {
  platform::test::TempDir dir;
  std::vector<fs::path> files;
  std::size_t bytes = 0;

  // Goes through one string so that `bytes` counts exactly what was written; binary mode keeps
  // newline translation from changing that. The unnamed stream closes at the end of its statement,
  // so the file is complete before the next one starts. A file written without this method would
  // be missing from the peer's work.
  void put(const std::string& name, const json& value) {
    const std::string text = value.dump();
    std::ofstream(dir / name, std::ios::binary) << text;
    files.push_back(dir / name);
    bytes += text.size();
  }

  Folder() {
    // One page's text serves all 400 page files, so they differ in name only.
    const std::string page = pageJson(12).dump();
    json containers = json::array();
    json targets = json::object();
    std::string rootId;
    for (int c = 0; c < kContainers; ++c) {
      char uuid[40];
      // Container 0 ends in 000000000001 and container 39 in 000000000040, clear of the 1…, 2… and
      // 3… endings used for the graph, the document and the pack below. The text is 36 characters
      // plus the terminator, within the 40 of the buffer.
      std::snprintf(uuid, sizeof uuid, "00000000-0000-4000-8000-%012d", c + 1);
      if (c == 0) rootId = uuid;
      json steps = json::array();
      for (int s = 0; s < kStepsPerContainer; ++s) {
        // The letter between the two numbers keeps names unique: container 3, step 2 gives
        // c3m2.json and c3s2.json, and its outer pages are c3fg.json and c3bg.json.
        const std::string moving = "c" + std::to_string(c) + "m" + std::to_string(s) + ".json";
        const std::string still = "c" + std::to_string(c) + "s" + std::to_string(s) + ".json";
        put(moving, json::parse(page));
        put(still, json::parse(page));
        steps.push_back({{"moving_page_filename", moving}, {"static_page_filename", still}});
      }
      const std::string fg = "c" + std::to_string(c) + "fg.json";
      const std::string bg = "c" + std::to_string(c) + "bg.json";
      put(fg, json::parse(page));
      put(bg, json::parse(page));
      const std::string file = "container" + std::to_string(c) + ".json";
      // The "theme" state declared here offers "dark", the value that the display rule of every
      // view in viewJson tests for.
      put(file, {{"uuid", uuid},
                 {"type", "horizontal_multi_page_container"},
                 {"orientation", "portrait"},
                 {"platform_dependant_properties",
                  {{"status_bar_style", "dark"},
                   {"contextual_states", {{{"identifier", "theme"}, {"values", {"light", "dark"}}}}}}},
                 {"swipeable", true},
                 {"foreground_page_filename", fg},
                 {"background_page_filename", bg},
                 {"step_by_step_pages", steps}});
      // The uuid and type repeat those inside the container's file, and the filename leads to it;
      // change them together.
      containers.push_back({{"uuid", uuid}, {"type", "horizontal_multi_page_container"}, {"filename", file}});
      targets["target" + std::to_string(c)] = uuid;
    }
    // Named once because the placement map and the graph's own uuid must agree.
    const std::string graph = "00000000-0000-4000-8000-100000000000";
    // Written last, since it needs the containers, the targets and the root id that the loop has
    // gathered.
    put(orvik::kConfigurationDocumentName, {{"uuid", "00000000-0000-4000-8000-200000000000"},
                                            {"navigation_pack",
                                             {{"uuid", "00000000-0000-4000-8000-300000000000"},
                                              {"placement_key_to_navigation_graph_uuid", {{"main", graph}}}}},
                                            {"navigation_graphs",
                                             {{{"uuid", graph},
                                               {"root_page_container_uuid", rootId},
                                               {"requirements", json::array()},
                                               {"capabilities", json::array()},
                                               {"navigation_target_to_page_container_uuid", targets}}}},
                                            {"page_containers", containers},
                                            {"extra_keys", json::object()}});
  }
};

// Built on the first call and kept for the rest of the run, so both decoding benchmarks read the
// same files.
Folder& folder() {
  static Folder f;
  return f;
}

// Each iteration starts from the files again, so reading them is part of the time, as it is in the
// peer.
void BM_DecodeConfigurationModel(benchmark::State& state) {
  for (auto _ : state) {
    auto config = orvik::decodeConfigurationFolder(folder().dir.path(), orvik::MemberNames::SnakeCase);
    benchmark::DoNotOptimize(config);
  }
  // Total bytes over all iterations, from which the library derives a rate: 10 iterations over 5
  // MB count as 50 MB.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * folder().bytes));
}

// The floor for the decoder: the same files, read whole and parsed into generic JSON values, with
// no model built. Each value is destroyed inside the loop, so freeing it is timed too.
void BM_DecodeConfigurationBareParse(benchmark::State& state) {
  for (auto _ : state) {
    for (const auto& path : folder().files) {
      std::ifstream in(path, std::ios::binary);
      std::stringstream bytes;
      bytes << in.rdbuf();
      const std::string text = bytes.str();
      auto value = json::parse(text);
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * folder().bytes));
}

// Both page benchmarks fetch the page before their loops, so building it is never timed and they
// measure the same content.
std::shared_ptr<const orvik::Page> hundredViewPage() {
  static const auto page = orvik::Page::fromJson(pageJson(100));
  return page;
}

void BM_PageDataWithFlag(benchmark::State& state) {
  const auto page = hundredViewPage();
  for (auto _ : state) {
    auto data = page->pageData();
    benchmark::DoNotOptimize(data);
  }
}

void BM_PageDataOrderedDump(benchmark::State& state) {
  // The tree is made ahead of the loop, leaving only the text output to be timed.
  const auto tree = hundredViewPage()->toJson(orvik::legacyEncodingUserInfo());
  for (auto _ : state) {
    auto text = tree.dump();
    benchmark::DoNotOptimize(text);
  }
}

}  // namespace

// Wall-clock time also counts waiting for the disk. UseRealTime appends "/real_time" to the
// reported name, which is why main looks the results up with that suffix.
BENCHMARK(BM_DecodeConfigurationModel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeConfigurationBareParse)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageDataWithFlag)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PageDataOrderedDump)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Writes the folder before any benchmark starts; otherwise the first one to call it would pay
  // for the writing inside its timed loop.
  folder();
  dotwell::bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto nsOf = [&reporter](const char* name) { return reporter.realNs(name); };
  const auto ratio = [&nsOf](const char* ours, const char* peer) {
    const double a = nsOf(ours), b = nsOf(peer);
    // A reading that is not positive gives 0 instead of a division by zero, so a printed 0.00x
    // means there was no ratio. Otherwise 180 ms against 100 ms gives 1.80x.
    return a > 0 && b > 0 ? a / b : 0.0;
  };
  // Times arrive in nanoseconds, so 1e6 gives milliseconds; for the size it gives decimal
  // megabytes.
  std::printf(
      "configuration of %zu files, %.1f MB: model %.1f ms, bare parse %.1f ms, ratio %.2fx (target at most 2.0)\n",
      folder().files.size(), static_cast<double>(folder().bytes) / 1e6,
      nsOf("BM_DecodeConfigurationModel/real_time") / 1e6, nsOf("BM_DecodeConfigurationBareParse/real_time") / 1e6,
      ratio("BM_DecodeConfigurationModel/real_time", "BM_DecodeConfigurationBareParse/real_time"));
  std::printf("100-view page data: with flag %.1f us, ordered dump %.1f us, ratio %.2fx (target at most 1.5)\n",
              nsOf("BM_PageDataWithFlag/real_time") / 1e3, nsOf("BM_PageDataOrderedDump/real_time") / 1e3,
              ratio("BM_PageDataWithFlag/real_time", "BM_PageDataOrderedDump/real_time"));
  // The targets are only printed: nothing in main compares a ratio with them or turns a miss into
  // a failure.
  return reporter.exitCode();
}
