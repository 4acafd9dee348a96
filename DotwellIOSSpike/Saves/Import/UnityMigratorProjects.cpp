// Phase two: the old saved drawings become community projects, the drawing in progress carries
// over to the resume key, and players who finished drawings are not taught the basics again.
#include <Saves/Import/UnityMigrator.h>

#include <Saves/Import/ImportLog.h>
#include <Saves/Import/LegacyFiles.h>

#include <Content/MurraBridge.h>
#include <Content/ProjectData.h>

#include <Platform/Core/Uuid.h>
#include <Platform/SQL/Database.h>
#include <Platform/Storage/UserDefaults.h>

#include <fmt/core.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>

#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

namespace dotwell::UnityMigrator {

namespace {

using platform::DefaultsValue;

// Reads the old SQLite database, turns each usable row into a community project through the
// bridge, and marks tutorial features as discovered for players who have finished drawings.
// importProjects notes each old id in user defaults right after handing its project over, and
// afterwards points the resume key at the drawing that was in progress. The two one-time backfills
// wait for the projects-migrated flag and count completion on the bridge's projects, so they see
// the progress the import carried over. Failures leave as exceptions: what was already handed over
// stays recorded, and the backfill flags stay unset.
constexpr std::string_view kResumeKey = "resume_drawing_save_project_in_progress";
// The same key that phase one's featureDiscovery step targets, so the backfills add to the
// imported list. The two constants must stay equal.
constexpr std::string_view kDiscoveredFeaturesKey = "FeatureDiscovery";

// The LEFT JOIN keeps projects that have no list entry; they count as position 0. Positions 5,
// none and 2 come out as 5, 2, none.
constexpr std::string_view kLegacyProjectsQuery =
    "SELECT p.id, p.original_post_id, p.project_type, p.json_data\n"
    "FROM projects p\n"
    "LEFT JOIN projects_list_identifier l ON l.id = p.id\n"
    "WHERE p.json_data IS NOT NULL\n"
    "ORDER BY COALESCE(l.position, 0) DESC";

// The namespace of the imported projects' ids (fixed for good: changing it would import every
// old project again under new ids).
constexpr platform::Uuid::Bytes kImportedProjectNamespace{0x5e, 0x0c, 0x8a, 0x41, 0x9b, 0x27, 0x4f, 0x63,
                                                          0xa1, 0xd4, 0x36, 0x7e, 0xc2, 0x90, 0x1b, 0x58};

constexpr std::string_view kFirstUseFeatures[] = {"FirstDrawingStarted", "FirstDrawingTutorialCompleted",
                                                  "BonusTutorialBucket", "BonusTutorialBomb"};
// Kept apart from the first-use names because both backfills add these three.
constexpr std::string_view kTextureFeatures[] = {"PixelTextureMenu", "PixelTextureMenuSelect", "PixelTextureWand"};

// A column as text the way SQLite hands any value out as text: numbers in decimal, a blob's
// bytes; none for NULL.
std::optional<std::string> legacyColumnText(const platform::sql::Row& row, int index) {
  // SQLite types each value, not the column, so an id may be a number in one row and text in the
  // next. An integer 42 becomes "42", which lets it match ids held as text elsewhere.
  switch (row.type(index)) {
    case platform::sql::ColumnType::Null:
      return std::nullopt;
    case platform::sql::ColumnType::Integer:
      return std::to_string(row.get<std::int64_t>(index));
    case platform::sql::ColumnType::Real:
      return fmt::format("{}", row.get<double>(index));
    case platform::sql::ColumnType::Text:
      return row.get<std::string>(index);
    case platform::sql::ColumnType::Blob: {
      const auto blob = row.get<platform::sql::Blob>(index);
      return std::string(blob.begin(), blob.end());
    }
  }
  // Reached only for a type outside the cases above; it then reads as NULL.
  return std::nullopt;
}

// One finished save is enough, so a book with a single finished page counts, and it counts once
// however many pages are done.
bool isCompleted(const DotwellProject& project) {
  return std::any_of(project.saves.begin(), project.saves.end(),
                     [](const MurraSave& save) { return save.completion >= 1.0; });
}

// The texts of a stored list (other elements and other values read as nothing).
std::set<std::string> storedTextSet(const platform::UserDefaults& defaults, std::string_view key) {
  // A missing key gives an empty set. The set also drops duplicates and sorts, so a list written
  // back from it loses its stored order.
  std::set<std::string> texts;
  if (const auto list = defaults.array(key))
    for (const auto& value : *list)
      if (auto text = value.stringValue()) texts.insert(std::move(*text));
  return texts;
}

// Replaces the whole stored list, so callers must start from the stored set or earlier discoveries
// are lost. The reload comes after the write, so that it can pick up the new list.
void storeFeatureSet(const Environment& env, const std::set<std::string>& features) {
  DefaultsValue::Array list;
  list.reserve(features.size());
  for (const auto& feature : features) list.emplace_back(feature);
  env.defaults->set(kDiscoveredFeaturesKey, DefaultsValue(std::move(list)));
  if (env.reloadDiscoveredFeatures) env.reloadDiscoveredFeatures();
}

// Throws both when no bridge function is set and when it returns null, so the calling step fails
// instead of passing as done.
std::shared_ptr<MurraBridge> requireBridge(const Environment& env) {
  auto bridge = env.bridge ? env.bridge() : nullptr;
  if (!bridge) throw std::runtime_error("no community bridge");
  return bridge;
}

// Reads and rewrites the list for each project instead of once at the end, so a run that stops
// halfway still knows what it handed over.
void rememberImportedOldId(platform::UserDefaults& defaults, const std::string& oldId) {
  DefaultsValue::Array list = defaults.array(kImportedProjectIdsKey).value_or(DefaultsValue::Array{});
  list.emplace_back(oldId);
  defaults.set(kImportedProjectIdsKey, DefaultsValue(std::move(list)));
}

// The data and type of the project an old drawing becomes; none when it cannot be written.
std::optional<std::pair<std::string, std::string_view>> importedProjectData(const ProjectDataContent& decoded,
                                                                            const std::string& origin) {
  // The number of drawings decides the type, not the old row: two or more make a book, exactly one
  // makes a pixel drawing even if the row said book. The list must not be empty, since front()
  // below needs an element; importProjects checks that first.
  if (decoded.drawings.size() >= 2) {
    auto data = DotwellProject::encodeData(decoded.drawings, decoded.title, origin, decoded.saves);
    if (!data) return std::nullopt;
    return std::pair{std::move(*data), project_data::kBookType};
  }
  const DrawingRaw& drawing = decoded.drawings.front();
  MurraDrawingData record{.title = decoded.title,
                          .colors = drawing.colors,
                          .matrix = drawing.matrix,
                          .pixelDrawingId = drawing.id,
                          .promptUsed = decoded.aiPrompt,
                          .originType = origin,
                          .animationFileId = decoded.animationFileId};
  // A single drawing has one progress record, so the first save is used. Without saves the three
  // progress fields keep their defaults.
  if (!decoded.saves.empty()) {
    const MurraSave& save = decoded.saves.front();
    record.progression = save.progression;
    record.completion = save.completion;
    record.completionStatus = save.status;
  }
  auto data = record.toJsonText();
  if (!data) return std::nullopt;
  return std::pair{std::move(*data), project_data::kPixelDrawingType};
}

}  // namespace

// Opening and scanning have separate try blocks so that each gets its own error code. The database
// sits in an optional declared outside both, which keeps it open for the scan.
std::vector<UnityProject> readLegacyProjects(const std::filesystem::path& database) {
  std::optional<platform::sql::Database> db;
  try {
    db.emplace(database, platform::sql::OpenOptions{.mode = platform::sql::OpenMode::ReadOnly});
  } catch (const std::exception&) {
    throwError(2001, "Cannot open murra_database.s3db");
  }
  std::vector<UnityProject> projects;
  try {
    platform::sql::Statement statement = db->prepare(kLegacyProjectsQuery);
    // A scan that stops on an error (a corrupt page, a locked file) is not the end of the list:
    // it fails the step, which runs again at the next launch.
    while (statement.step()) {
      const platform::sql::Row row = statement.row();
      auto id = legacyColumnText(row, 0);
      auto data = legacyColumnText(row, 3);
      // A row without an id could be neither remembered nor given a stable new id. It is passed
      // over here and does not enter the unparsable count.
      if (!id || !data) continue;
      auto originalPostId = legacyColumnText(row, 1);
      // Empty text means the same as NULL: no original post.
      if (originalPostId && originalPostId->empty()) originalPostId.reset();
      projects.push_back(UnityProject{.localId = std::move(*id),
                                      .originalPostId = std::move(originalPostId),
                                      .type = legacyColumnText(row, 2).value_or("pixel_drawing"),
                                      .jsonData = std::move(*data)});
    }
  } catch (const std::exception&) {
    throwError(2002, "Cannot query murra_database.s3db");
  }
  return projects;
}

// The result depends only on the fixed namespace and the bytes of the old id. If a run stops after
// a project is created but before its old id is remembered, the next run hands it over under the
// same id.
std::string importedProjectId(std::string_view oldProjectId) {
  // A version 5 UUID: SHA-1 of the namespace and the name, version and variant bits set.
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  const bool ok = context && EVP_DigestInit_ex(context, EVP_sha1(), nullptr) == 1 &&
                  EVP_DigestUpdate(context, kImportedProjectNamespace.data(), kImportedProjectNamespace.size()) == 1 &&
                  EVP_DigestUpdate(context, oldProjectId.data(), oldProjectId.size()) == 1 &&
                  EVP_DigestFinal_ex(context, digest, &length) == 1 && length >= 16;
  // Freed before the check so the failure path does not leak it; OpenSSL accepts null here.
  EVP_MD_CTX_free(context);
  if (!ok) throw std::runtime_error("SHA-1 is not available");
  platform::Uuid::Bytes bytes{};
  // SHA-1 gives 20 bytes; a UUID keeps the first 16.
  std::copy_n(digest, bytes.size(), bytes.begin());
  // The high four bits become the version: 0xab turns into 0x5b.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x50);
  // The top two bits become the variant: 0xff turns into 0xbf.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
  return platform::Uuid(bytes).toString();
}

void importProjects(const Environment& env) {
  using legacy_files::EntryKind;
  const auto databaseKind = legacy_files::entryKind(env.documents, kDatabaseFile);
  if (databaseKind == EntryKind::Missing) return;
  // A link or anything but a plain file is not opened.
  if (databaseKind != EntryKind::RegularFile) throwError(2001, "Cannot open murra_database.s3db");
  const auto rows = readLegacyProjects(env.documents / std::string(kDatabaseFile));
  // Without rows the step ends well before it asks for the bridge, and the resume file is not
  // read, as no old drawing could match it.
  if (rows.empty()) return;
  const auto bridge = requireBridge(env);
  importLog().info("[UnityMigrator] importing {} local Unity projects", rows.size());

  auto& defaults = *env.defaults;
  // Read once before the loop, so it holds the ids from earlier runs only.
  const std::set<std::string> alreadyImported = storedTextSet(defaults, kImportedProjectIdsKey);
  std::map<std::string, std::string> drawingIdByOldId;
  std::int64_t unparsable = 0;
  for (const UnityProject& row : rows) {
    // Any type other than book, unknown ones included, is decoded as a pixel drawing.
    const std::string_view kind = row.type == project_data::kBookType ? project_data::kBookType
                                                                      : project_data::kPixelDrawingType;
    const ProjectDataContent decoded = decodeProjectData(row.jsonData, kind);
    // Only data that reads as no drawing at all is unparsable; a drawing without cells is imported.
    if (decoded.drawings.empty()) {
      importLog().warning("[UnityMigrator] skipping unparsable project {}", row.localId);
      ++unparsable;
      continue;
    }
    // Tested after decoding, not before, because the drawing id for the resume lookup comes from
    // the decoded data.
    if (alreadyImported.contains(row.localId)) {
      // Handed over by an earlier run: only the resume key still needs it.
      drawingIdByOldId[row.localId] = decoded.drawings.front().id;
      continue;
    }
    const std::string origin = decoded.originType.value_or("catalog");
    auto project = importedProjectData(decoded, origin);
    if (!project) {
      // Never created as "{}": the drawing would be lost in an empty project.
      importLog().warning("[UnityMigrator] skipping unwritable project {}", row.localId);
      ++unparsable;
      continue;
    }
    // Create first, remember second. The other way round, a stop between the two would mark the
    // drawing as imported without a project.
    bridge->executeProjectCreate(project->first, std::string(project->second), importedProjectId(row.localId));
    rememberImportedOldId(defaults, row.localId);
    drawingIdByOldId[row.localId] = decoded.drawings.front().id;
  }

  // Read after the loop, so an unreadable resume file fails the step but not the projects already
  // created. The old project id in it is translated to a drawing id; an id that was skipped or is
  // unknown leaves the resume key alone.
  const auto resume = loadLegacyJSON(env, kResumeFile);
  if (resume)
    if (const auto inProgress = legacy_files::jsonText(*resume, "project_in_progress"))
      if (const auto it = drawingIdByOldId.find(*inProgress); it != drawingIdByOldId.end())
        defaults.setString(kResumeKey, it->second);
  // Thrown last so that one bad row does not hold back the others: with three rows and one
  // unreadable, two are created and the error reports 1.
  if (unparsable > 0) throwError(2003, "Unparsable Unity projects: " + std::to_string(unparsable));
}

void backfillTutorials(const Environment& env) {
  const auto bridge = requireBridge(env);
  const auto projects = bridge->allProjects();
  const auto completed = std::count_if(projects.begin(), projects.end(), isCompleted);
  // Nothing is written, yet backfillTutorialsOnce still sets its flag after this return.
  if (completed == 0) return;
  auto features = storedTextSet(*env.defaults, kDiscoveredFeaturesKey);
  for (const auto feature : kFirstUseFeatures) features.emplace(feature);
  for (const auto feature : kTextureFeatures) features.emplace(feature);
  // With 4 completed projects the player gets the seven listed names and this one; a fifth adds
  // the fireworks too. The count covers every project the bridge returns, not only imported ones.
  if (completed >= 3) features.emplace("BonusTutorialMagicFinger");
  if (completed >= 5) features.emplace("BonusTutorialFireworks");
  storeFeatureSet(env, features);
  importLog().info("[UnityMigrator] tutorials backfilled for a migrated account with {} completed drawings", completed);
}

void backfillTutorialsOnce(const Environment& env) {
  auto& defaults = *env.defaults;
  // Returning here leaves the flag unset, so the question is asked again once the projects have
  // been migrated.
  if (defaults.boolValue(kTutorialsBackfilledKey) || !defaults.boolValue(kProjectsMigratedKey) || !hasLegacyData(env))
    return;
  backfillTutorials(env);
  // Set only after the backfill returns; a missing bridge throws before this line.
  defaults.setBool(kTutorialsBackfilledKey, true);
}

// Has its own flag, so it also runs where the general backfill was done earlier. When both run,
// merging into a set makes the second write add nothing.
void backfillTextureTutorialsOnce(const Environment& env) {
  auto& defaults = *env.defaults;
  if (defaults.boolValue(kTextureTutorialsBackfilledKey) || !defaults.boolValue(kProjectsMigratedKey) ||
      !hasLegacyData(env))
    return;
  const auto projects = requireBridge(env)->allProjects();
  if (std::any_of(projects.begin(), projects.end(), isCompleted)) {
    auto features = storedTextSet(defaults, kDiscoveredFeaturesKey);
    for (const auto feature : kTextureFeatures) features.emplace(feature);
    storeFeatureSet(env, features);
    importLog().info("[UnityMigrator] texture tutorials backfilled for a migrated account");
  }
  // Set even when no project is completed, so drawings finished later do not trigger this
  // backfill.
  defaults.setBool(kTextureTutorialsBackfilledKey, true);
}

}  // namespace dotwell::UnityMigrator
