#include <Services/StateStore.h>

#include <Services/SafeFiles.h>
#include <Services/ServicesLog.h>

#include <Platform/Core/Json.h>
#include <Platform/SQL/Database.h>
#include <Platform/SQL/Migrator.h>
#include <Platform/SQL/SQLError.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <system_error>

namespace dotwell::services {

namespace fs = std::filesystem;
using nlohmann::json;
using platform::sql::Database;
using platform::sql::Row;

namespace {

// How a collection's value maps onto its rows.
enum class Shape { List, Map, Value };

const char* shapeText(Shape shape) {
  switch (shape) {
    case Shape::List:
      return "list";
    case Shape::Map:
      return "map";
    case Shape::Value:
      return "value";
  }
  return "value";
}

Shape shapeOf(const json& value) {
  if (value.is_array()) return Shape::List;
  if (value.is_object()) return Shape::Map;
  return Shape::Value;
}

// Earlier folders' JSON files could reach this size (the old cap was 64 MiB; a grown one is read
// whole once, at import).
constexpr std::size_t kMaxImportedFileBytes = std::size_t{1} << 30;
constexpr std::size_t kReaders = 4;

bool plainName(std::string_view name) {
  return !name.empty() && name.front() != '.' && name.size() <= 128 &&
         std::all_of(name.begin(), name.end(), [](char c) {
           return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                  c == '.';
         });
}

std::string checkedName(std::string_view name) {
  if (!plainName(name)) throw StateError("not a state file name: " + std::string(name));
  return std::string(name);
}

bool isConfiguration(std::string_view name) {
  const auto& files = StateStore::configurationFiles();
  return std::find(files.begin(), files.end(), name) != files.end();
}

std::string tableOf(const std::string& name) { return platform::sql::quoteIdentifier("c:" + name); }

std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

json parseRow(const std::string& text) { return json::parse(text); }

void openPrivately(const fs::path& folder, const char* name) {
  FileHandle file = openBeneath(folder, name, O_RDWR | O_CREAT);
  if (!file.isOpen()) {
    throw StateError(std::string("cannot open ") + name +
                     " in the state folder: " + std::generic_category().message(errno));
  }
}

}  // namespace

struct StateStore::Impl {
  fs::path folder;
  std::mutex writerMutex;
  Database writer;
  std::mutex readersMutex;
  std::vector<std::unique_ptr<Database>> idleReaders;
  std::shared_mutex shapesMutex;
  std::map<std::string, Shape, std::less<>> shapes;  // the collections that exist

  explicit Impl(fs::path f) : folder(std::move(f)), writer(openWriter(folder)) {
    writer.executeScript("PRAGMA synchronous=FULL");
    migrate();
    for (const auto& [name, shape] : writer.query("SELECT name, shape FROM collections", [](const Row& row) {
           const std::string text = row.get<std::string>(1);
           return std::pair{row.get<std::string>(0), text == "list"  ? Shape::List
                                                     : text == "map" ? Shape::Map
                                                                     : Shape::Value};
         })) {
      shapes[name] = shape;
    }
  }

  static Database openWriter(const fs::path& folder) {
    // Made rw------- before SQLite opens them: it gives the journal files the database's mode. A
    // link in their place is refused rather than written through.
    for (const char* name : {kDatabaseFile, "services.sqlite3-wal", "services.sqlite3-shm"})
      openPrivately(folder, name);
    try {
      return Database(folder / kDatabaseFile, {.busyTimeout = std::chrono::milliseconds(10000)});
    } catch (const platform::sql::SQLError& e) {
      throw StateError(std::string("cannot open the state database: ") + e.what());
    }
  }

  void migrate() {
    platform::sql::Migrator migrator;
    migrator.addScript(1, "CREATE TABLE collections (name TEXT PRIMARY KEY, shape TEXT NOT NULL)");
    migrator.add(2, [this](Database& db) { importEarlierFiles(db); });
    migrator.migrate(writer);
  }

  // The first start over a folder of JSON files: each one becomes a collection. Runs in the
  // migration's transaction, so an import cut short is done again whole on the next start.
  void importEarlierFiles(Database& db) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (it->path().extension() != ".json" || !plainName(name) || isConfiguration(name)) continue;
      if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
      files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
      const std::string name = path.filename().string();
      bool tooLarge = false;
      const auto text = readBeneath(folder, name, kMaxImportedFileBytes, &tooLarge);
      std::optional<json> value;
      if (text) value = platform::json::tryParse(*text, kMaxImportedFileBytes);
      if (!value) {
        std::error_code moved;
        fs::rename(path, folder / (name + ".unreadable"), moved);
        servicesLog().error("state: {} could not be read and was moved aside to {}.unreadable; the rest was imported",
                            name, name);
        continue;
      }
      storeWhole(db, name, *value);
      shapes[name] = shapeOf(*value);
    }
  }

  // ---- rows ------------------------------------------------------------------------------

  static void createTable(Database& db, const std::string& name, Shape shape) {
    const std::string table = tableOf(name);
    db.executeScript("CREATE TABLE IF NOT EXISTS " + table +
                     " (seq INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT, body TEXT NOT NULL)");
    // Only members of a map have keys: a list's rows (every appended event) then update no index.
    if (shape == Shape::Map) {
      db.executeScript("CREATE UNIQUE INDEX IF NOT EXISTS " + platform::sql::quoteIdentifier("k:" + name) + " ON " +
                       table + " (key)");
    }
    db.execute(
        "INSERT INTO collections (name, shape) VALUES (?, ?) ON CONFLICT(name) DO UPDATE SET shape = excluded.shape",
        name, shapeText(shape));
  }

  static void insertRow(Database& db, const std::string& table, const std::optional<std::string>& key,
                        const json& value) {
    db.execute("INSERT INTO " + table + " (key, body) VALUES (?, ?)", key, dump(value));
  }

  // Replaces the collection with `value` (all rows anew).
  static void storeWhole(Database& db, const std::string& name, const json& value) {
    const Shape shape = shapeOf(value);
    createTable(db, name, shape);
    const std::string table = tableOf(name);
    db.execute("DELETE FROM " + table);
    if (shape == Shape::List) {
      for (const auto& element : value) insertRow(db, table, std::nullopt, element);
    } else if (shape == Shape::Map) {
      for (const auto& [key, member] : value.items()) insertRow(db, table, key, member);
    } else {
      insertRow(db, table, std::nullopt, value);
    }
  }

  struct Loaded {
    json value;
    std::vector<std::int64_t> seqs;  // of a list's elements, in order
  };

  static Loaded load(Database& db, const std::string& name, Shape shape) {
    Loaded loaded;
    const std::string table = tableOf(name);
    if (shape == Shape::Map) {
      loaded.value = json::object();
      auto statement = db.prepare("SELECT key, body FROM " + table);
      while (statement.step()) {
        const Row row = statement.row();
        loaded.value[row.get<std::string>(0)] = parseRow(row.get<std::string>(1));
      }
      return loaded;
    }
    auto statement = db.prepare("SELECT seq, body FROM " + table + " ORDER BY seq");
    if (shape == Shape::List) loaded.value = json::array();
    while (statement.step()) {
      const Row row = statement.row();
      loaded.seqs.push_back(row.get<std::int64_t>(0));
      if (shape == Shape::List) {
        loaded.value.push_back(parseRow(row.get<std::string>(1)));
      } else {
        loaded.value = parseRow(row.get<std::string>(1));
      }
    }
    return loaded;
  }

  // Writes what differs between `before` (as loaded) and `after`.
  static void storeChanges(Database& db, const std::string& name, const Loaded& before, Shape shape,
                           const json& after) {
    if (shapeOf(after) != shape || shape == Shape::Value) {
      storeWhole(db, name, after);
      return;
    }
    const std::string table = tableOf(name);
    if (shape == Shape::Map) {
      for (const auto& [key, member] : before.value.items()) {
        if (!after.contains(key)) db.execute("DELETE FROM " + table + " WHERE key = ?", key);
      }
      for (const auto& [key, member] : after.items()) {
        auto old = before.value.find(key);
        if (old == before.value.end()) {
          insertRow(db, table, key, member);
        } else if (*old != member) {
          db.execute("UPDATE " + table + " SET body = ? WHERE key = ?", dump(member), key);
        }
      }
      return;
    }
    // A list: most changes drop the oldest elements, append, or edit some in place. The old
    // elements before the one the new list starts with are taken as dropped; the rest pair up
    // by position.
    const json& old = before.value;
    std::size_t dropped = 0;
    if (!after.empty() && !old.empty() && old[0] != after[0]) {
      dropped = old.size();
      for (std::size_t i = 1; i < old.size(); ++i) {
        if (old[i] == after[0]) {
          dropped = i;
          break;
        }
      }
    }
    if (after.empty()) dropped = old.size();
    if (dropped > 0) db.execute("DELETE FROM " + table + " WHERE seq <= ?", before.seqs[dropped - 1]);
    std::size_t i = 0;
    for (; i < after.size() && dropped + i < old.size(); ++i) {
      if (old[dropped + i] != after[i]) {
        db.execute("UPDATE " + table + " SET body = ? WHERE seq = ?", dump(after[i]), before.seqs[dropped + i]);
      }
    }
    if (dropped + i < old.size()) db.execute("DELETE FROM " + table + " WHERE seq >= ?", before.seqs[dropped + i]);
    for (; i < after.size(); ++i) insertRow(db, table, std::nullopt, after[i]);
  }

  std::optional<Shape> shapeOfCollection(std::string_view name) {
    std::shared_lock lock(shapesMutex);
    auto found = shapes.find(name);
    if (found == shapes.end()) return std::nullopt;
    return found->second;
  }

  void noteShape(const std::string& name, Shape shape) {
    std::unique_lock lock(shapesMutex);
    shapes[name] = shape;
  }

  // ---- connections -----------------------------------------------------------------------

  template <typename F>
  auto withReader(F&& fn) {
    std::unique_ptr<Database> reader;
    {
      std::lock_guard lock(readersMutex);
      if (!idleReaders.empty()) {
        reader = std::move(idleReaders.back());
        idleReaders.pop_back();
      }
    }
    if (!reader) {
      reader = std::make_unique<Database>(folder / kDatabaseFile,
                                          platform::sql::OpenOptions{.mode = platform::sql::OpenMode::ReadWrite,
                                                                     .busyTimeout = std::chrono::milliseconds(10000)});
    }
    struct GiveBack {
      Impl& impl;
      std::unique_ptr<Database>& reader;
      ~GiveBack() {
        std::lock_guard lock(impl.readersMutex);
        if (impl.idleReaders.size() < kReaders) impl.idleReaders.push_back(std::move(reader));
      }
    } giveBack{*this, reader};
    return fn(*reader);
  }

  // How many rows each list table holds, as far as the writer has counted them, so the newest-N
  // bound deletes just the rows beyond it instead of walking the table on every append. Only the
  // writer reads or changes it (under writerMutex); a change that is not an append forgets its
  // collection's count, and a transaction that fails, or a commit by another connection (another
  // process on the same folder), forgets them all.
  std::map<std::string, std::int64_t, std::less<>> listRows;
  std::int64_t seenDataVersion = -1;

  template <typename F>
  void withWriter(F&& fn) {
    std::lock_guard lock(writerMutex);
    const auto dataVersion =
        writer.queryOne("PRAGMA data_version", [](const Row& row) { return row.get<std::int64_t>(0); }).value_or(0);
    if (dataVersion != seenDataVersion) listRows.clear();
    seenDataVersion = dataVersion;
    std::optional<std::pair<std::string, Shape>> changedShape;
    std::optional<std::pair<std::string, std::int64_t>> rowsAfter;
    try {
      writer.transaction([&] { fn(writer, changedShape, rowsAfter); });
    } catch (...) {
      listRows.clear();
      throw;
    }
    if (changedShape) noteShape(changedShape->first, changedShape->second);
    if (rowsAfter) listRows[rowsAfter->first] = rowsAfter->second;
  }

  // Appending `added` rows to the list table of `name` left it with the rows counted before plus
  // those; deletes the oldest beyond `maxRecords` and gives how many remain.
  std::int64_t boundRows(Database& db, const std::string& name, std::size_t added, std::size_t maxRecords) {
    const std::string table = tableOf(name);
    std::int64_t rows = 0;
    if (auto known = listRows.find(name); known != listRows.end()) {
      rows = known->second + static_cast<std::int64_t>(added);
    } else {
      rows = db.queryOne("SELECT count(*) FROM " + table, [](const Row& row) {
                 return row.get<std::int64_t>(0);
               }).value_or(0);
    }
    const auto bound = static_cast<std::int64_t>(maxRecords);
    if (rows > bound) {
      db.execute("DELETE FROM " + table + " WHERE seq IN (SELECT seq FROM " + table + " ORDER BY seq LIMIT ?)",
                 rows - bound);
      rows = bound;
    }
    return rows;
  }
};

const std::vector<std::string_view>& StateStore::configurationFiles() {
  static const std::vector<std::string_view> files = {"abtest_tests.json", "ads_script.json", "ledger_rules.json",
                                                      "account_partners.json"};
  return files;
}

StateStore::StateStore(fs::path folder) : folder_(std::move(folder)) {
  // The records hold per-user state and digests of credentials: the folder and its files are
  // the server's alone.
  try {
    makePrivateFolder(folder_);
  } catch (const std::exception& e) {
    throw StateError(std::string("cannot create the state folder: ") + e.what());
  }
  if (const auto removed = removeInterruptedWrites(folder_); removed > 0) {
    servicesLog().info("state: removed {} temporary files of interrupted writes", removed);
  }
  try {
    impl_ = std::make_unique<Impl>(folder_);
  } catch (const platform::sql::SQLError& e) {
    throw StateError(std::string("cannot open the state database: ") + e.what());
  }
}

StateStore::~StateStore() = default;

std::optional<json> StateStore::read(std::string_view fileName) const {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) {
    bool tooLarge = false;
    errno = 0;
    const auto text = readBeneath(folder_, name, kMaxConfigurationBytes, &tooLarge);
    if (!text) {
      if (tooLarge)
        throw StateError("state file " + name + " is larger than " + std::to_string(kMaxConfigurationBytes) + " bytes");
      std::error_code ec;
      if (fs::exists(fs::symlink_status(folder_ / name, ec))) throw StateError("cannot read state file " + name);
      return std::nullopt;
    }
    try {
      return platform::json::parse(*text, kMaxConfigurationBytes);
    } catch (const platform::json::JsonError& e) {
      throw StateError("state file " + name + " is not valid JSON: " + e.what());
    }
  }
  const auto shape = impl_->shapeOfCollection(name);
  if (!shape) return std::nullopt;
  return impl_->withReader([&](Database& db) { return Impl::load(db, name, *shape).value; });
}

void StateStore::write(std::string_view fileName, const json& value) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) {
    try {
      writeBeneathAtomically(
          folder_, name,
          platform::json::write(value, {.prettyPrinted = true, .sortedKeys = false, .escapeSlashes = false}) + "\n");
    } catch (const std::exception& e) {
      throw StateError(e.what());
    }
    return;
  }
  impl_->withWriter([&](Database& db, auto& changedShape, auto&) {
    impl_->listRows.erase(name);
    Impl::storeWhole(db, name, value);
    changedShape.emplace(name, shapeOf(value));
  });
}

void StateStore::update(std::string_view fileName, const std::function<void(json&)>& change) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) {
    json value = read(name).value_or(json());
    change(value);
    write(name, value);
    return;
  }
  impl_->withWriter([&](Database& db, auto& changedShape, auto&) {
    impl_->listRows.erase(name);
    const auto shape = impl_->shapeOfCollection(name);
    Impl::Loaded before;
    if (shape) before = Impl::load(db, name, *shape);
    json value = before.value;
    change(value);
    if (shape ? value == before.value : value.is_null()) return;
    if (!shape || shapeOf(value) != *shape) {
      Impl::storeWhole(db, name, value);
      changedShape.emplace(name, shapeOf(value));
      return;
    }
    Impl::storeChanges(db, name, before, *shape, value);
  });
}

void StateStore::appendRecord(std::string_view fileName, const json& record, std::size_t maxRecords) {
  appendRecords(fileName, std::vector<json>{record}, maxRecords);
}

void StateStore::appendRecords(std::string_view fileName, const std::vector<json>& records, std::size_t maxRecords) {
  appendRows(
      fileName, records.size(), [&](std::size_t i) { return dump(records[i]); }, maxRecords);
}

void StateStore::appendWrapped(std::string_view fileName, const json& envelope, std::string_view member,
                               const json& elements, std::size_t maxRecords) {
  if (!envelope.is_object() || envelope.contains(member) || !elements.is_array()) {
    throw std::invalid_argument("appendWrapped takes an object without the member and an array of elements");
  }
  // The envelope's text without its closing brace, then the member: each row is one object that
  // parses back to the envelope with the element added.
  std::string prefix = dump(envelope);
  prefix.pop_back();
  if (!envelope.empty()) prefix += ',';
  prefix += dump(json(std::string(member)));
  prefix += ':';
  appendRows(
      fileName, elements.size(),
      [&](std::size_t i) {
        std::string row = prefix;
        row += dump(elements[i]);
        row += '}';
        return row;
      },
      maxRecords);
}

void StateStore::appendRows(std::string_view fileName, std::size_t count,
                            const std::function<std::string(std::size_t)>& rowText, std::size_t maxRecords) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file, not a list");
  impl_->withWriter([&](Database& db, auto& changedShape, auto& rowsAfter) {
    const auto shape = impl_->shapeOfCollection(name);
    if (shape && *shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
    if (!shape) {
      Impl::createTable(db, name, Shape::List);
      changedShape.emplace(name, Shape::List);
    }
    auto insert = db.prepare("INSERT INTO " + tableOf(name) + " (key, body) VALUES (NULL, ?)");
    for (std::size_t i = 0; i < count; ++i) {
      insert.bindAll(rowText(i));
      insert.run();
      insert.reset();
    }
    rowsAfter.emplace(name, impl_->boundRows(db, name, count, maxRecords));
  });
}

json StateStore::records(std::string_view fileName) const {
  auto value = read(fileName);
  if (!value) return json::array();
  if (!value->is_array()) throw StateError("state file " + std::string(fileName) + " does not hold a list");
  return std::move(*value);
}

json StateStore::newestRecords(std::string_view fileName, std::size_t count) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  if (!shape) return records(name);
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  return impl_->withReader([&](Database& db) {
    json newest = json::array();
    auto statement = db.prepare("SELECT body FROM " + tableOf(name) + " ORDER BY seq DESC LIMIT ?");
    statement.bindAll(static_cast<std::int64_t>(count));
    while (statement.step()) newest.push_back(parseRow(statement.row().get<std::string>(0)));
    std::reverse(newest.begin(), newest.end());
    return newest;
  });
}

std::size_t StateStore::count(std::string_view fileName) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  if (!shape) {
    const auto value = read(name);
    return value && (value->is_array() || value->is_object()) ? value->size() : 0;
  }
  return impl_->withReader([&](Database& db) {
    return static_cast<std::size_t>(db.queryOne("SELECT count(*) FROM " + tableOf(name), [](const Row& row) {
                                        return row.get<std::int64_t>(0);
                                      }).value_or(0));
  });
}

namespace {

// "json_extract(body, ?) = ? AND ..." with the paths and values bound, never spliced into the SQL.
std::string whereClause(const StateStore::Match& match) {
  std::string where;
  for (std::size_t i = 0; i < match.size(); ++i)
    where += (i == 0 ? " WHERE " : " AND ") + std::string("json_extract(body, ?) = ?");
  return where;
}

void bindMatch(platform::sql::Statement& statement, const StateStore::Match& match, int first = 1) {
  int index = first;
  for (const auto& [member, value] : match) {
    // Plain names only: they are the modules' own, and any other would need escaping in the path.
    const bool plain = !member.empty() && std::all_of(member.begin(), member.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!plain) throw std::invalid_argument("not a plain member name: " + std::string(member));
    statement.bindText(index++, "$." + std::string(member));
    statement.bindText(index++, value);
  }
}

}  // namespace

std::optional<json> StateStore::member(std::string_view fileName, std::string_view key) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  if (!shape) {
    const auto whole = read(name);
    if (!whole || !whole->is_object() || !whole->contains(key)) return std::nullopt;
    return (*whole)[std::string(key)];
  }
  if (*shape != Shape::Map) throw StateError("state file " + name + " does not hold an object");
  return impl_->withReader([&](Database& db) -> std::optional<json> {
    auto statement = db.prepare("SELECT body FROM " + tableOf(name) + " WHERE key = ?");
    statement.bindText(1, key);
    if (!statement.step()) return std::nullopt;
    return parseRow(statement.row().get<std::string>(0));
  });
}

void StateStore::updateMember(std::string_view fileName, std::string_view key,
                              const std::function<void(json&)>& change) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) {
    update(name, [&](json& whole) {
      if (!whole.is_object()) whole = json::object();
      json value = whole.contains(key) ? whole[std::string(key)] : json();
      change(value);
      if (value.is_null()) {
        whole.erase(std::string(key));
      } else {
        whole[std::string(key)] = std::move(value);
      }
    });
    return;
  }
  impl_->withWriter([&](Database& db, auto& changedShape, auto&) {
    const auto shape = impl_->shapeOfCollection(name);
    if (shape && *shape != Shape::Map) throw StateError("state file " + name + " does not hold an object");
    const std::string table = tableOf(name);
    json value;
    if (shape) {
      auto statement = db.prepare("SELECT body FROM " + table + " WHERE key = ?");
      statement.bindText(1, key);
      if (statement.step()) value = parseRow(statement.row().get<std::string>(0));
    }
    const json before = value;
    change(value);
    if (value == before) return;
    if (!shape) {
      Impl::createTable(db, name, Shape::Map);
      changedShape.emplace(name, Shape::Map);
    }
    if (value.is_null()) {
      db.execute("DELETE FROM " + table + " WHERE key = ?", std::string(key));
    } else if (before.is_null()) {
      db.execute("INSERT INTO " + table + " (key, body) VALUES (?, ?)", std::string(key), dump(value));
    } else {
      db.execute("UPDATE " + table + " SET body = ? WHERE key = ?", dump(value), std::string(key));
    }
  });
}

void StateStore::writeMembers(std::string_view fileName,
                              const std::vector<std::pair<std::string, std::optional<json>>>& changes) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file");
  if (changes.empty()) return;
  impl_->withWriter([&](Database& db, auto& changedShape, auto&) {
    const auto shape = impl_->shapeOfCollection(name);
    if (shape && *shape != Shape::Map) throw StateError("state file " + name + " does not hold an object");
    if (!shape) {
      Impl::createTable(db, name, Shape::Map);
      changedShape.emplace(name, Shape::Map);
    }
    const std::string table = tableOf(name);
    for (const auto& [key, value] : changes) {
      if (value) {
        db.execute(
            "INSERT INTO " + table + " (key, body) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET body = excluded.body",
            key, dump(*value));
      } else {
        db.execute("DELETE FROM " + table + " WHERE key = ?", key);
      }
    }
  });
}

json StateStore::recordsWhere(std::string_view fileName, const Match& match) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  if (!shape) return json::array();
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  return impl_->withReader([&](Database& db) {
    json found = json::array();
    auto statement = db.prepare("SELECT body FROM " + tableOf(name) + whereClause(match) + " ORDER BY seq");
    bindMatch(statement, match);
    while (statement.step()) found.push_back(parseRow(statement.row().get<std::string>(0)));
    return found;
  });
}

std::size_t StateStore::countWhere(std::string_view fileName, const Match& match) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  if (!shape) return 0;
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  return impl_->withReader([&](Database& db) {
    auto statement = db.prepare("SELECT count(*) FROM " + tableOf(name) + whereClause(match));
    bindMatch(statement, match);
    return statement.step() ? static_cast<std::size_t>(statement.row().get<std::int64_t>(0)) : std::size_t{0};
  });
}

bool StateStore::updateRecordWhere(std::string_view fileName, const Match& match,
                                   const std::function<void(json&)>& change) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file, not a list");
  bool found = false;
  impl_->withWriter([&](Database& db, auto&, auto&) {
    const auto shape = impl_->shapeOfCollection(name);
    if (!shape) return;
    if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
    const std::string table = tableOf(name);
    auto statement = db.prepare("SELECT seq, body FROM " + table + whereClause(match) + " ORDER BY seq LIMIT 1");
    bindMatch(statement, match);
    if (!statement.step()) return;
    found = true;
    const auto seq = statement.row().get<std::int64_t>(0);
    json value = parseRow(statement.row().get<std::string>(1));
    const json before = value;
    change(value);
    if (value != before) db.execute("UPDATE " + table + " SET body = ? WHERE seq = ?", dump(value), seq);
  });
  return found;
}

void StateStore::appendRecordChecked(std::string_view fileName, const json& record, const Match& match,
                                     const std::function<void(std::size_t)>& check) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file, not a list");
  impl_->withWriter([&](Database& db, auto& changedShape, auto&) {
    const auto shape = impl_->shapeOfCollection(name);
    if (shape && *shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
    std::size_t matching = 0;
    if (shape) {
      auto statement = db.prepare("SELECT count(*) FROM " + tableOf(name) + whereClause(match));
      bindMatch(statement, match);
      if (statement.step()) matching = static_cast<std::size_t>(statement.row().get<std::int64_t>(0));
    }
    check(matching);
    if (!shape) {
      Impl::createTable(db, name, Shape::List);
      changedShape.emplace(name, Shape::List);
    }
    impl_->listRows.erase(name);
    db.execute("INSERT INTO " + tableOf(name) + " (key, body) VALUES (NULL, ?)", dump(record));
  });
}

std::size_t StateStore::bytesWhere(std::string_view fileName, const Match& match) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  if (!shape) return 0;
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  return impl_->withReader([&](Database& db) {
    // length() of text counts characters; of a blob, bytes.
    auto statement = db.prepare("SELECT coalesce(sum(length(CAST(body AS BLOB))), 0) FROM " + tableOf(name) +
                                whereClause(match));
    bindMatch(statement, match);
    return statement.step() ? static_cast<std::size_t>(statement.row().get<std::int64_t>(0)) : std::size_t{0};
  });
}

void StateStore::forEachRecord(std::string_view fileName,
                               const std::function<void(std::int64_t, const json&)>& visit) const {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file, not a list");
  const auto shape = impl_->shapeOfCollection(name);
  if (!shape) return;
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  impl_->withReader([&](Database& db) {
    auto statement = db.prepare("SELECT seq, body FROM " + tableOf(name) + " ORDER BY seq");
    while (statement.step()) {
      const Row row = statement.row();
      visit(row.get<std::int64_t>(0), parseRow(row.get<std::string>(1)));
    }
  });
}

std::optional<json> StateStore::recordAt(std::string_view fileName, std::int64_t row) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  if (!shape) return std::nullopt;
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  return impl_->withReader([&](Database& db) -> std::optional<json> {
    auto statement = db.prepare("SELECT body FROM " + tableOf(name) + " WHERE seq = ?");
    statement.bindAll(row);
    if (!statement.step()) return std::nullopt;
    return parseRow(statement.row().get<std::string>(0));
  });
}

std::int64_t StateStore::newestRow(std::string_view fileName) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  if (!shape) return 0;
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  return impl_->withReader([&](Database& db) {
    return db
        .queryOne("SELECT coalesce(max(seq), 0) FROM " + tableOf(name),
                  [](const Row& row) { return row.get<std::int64_t>(0); })
        .value_or(0);
  });
}

}  // namespace dotwell::services
