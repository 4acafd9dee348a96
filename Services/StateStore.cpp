/*
 * Keeps named JSON values in one SQLite database, a table per collection, and a few configuration
 * names as plain JSON files in the same folder. The constructor prepares the folder, then opens,
 * checks and migrates the database. After that a call checks its name, takes the file path for a
 * configuration name or looks up the collection's shape, and runs its SQL on a pooled reader or in
 * a transaction of the one writer. Shapes, declared indexes and row counts are shared in memory;
 * withWriter() records new shapes and counts after the commit, so a rollback cannot leave them
 * ahead of the database.
 */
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
#include <limits>
#include <atomic>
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

// These words are stored in the collections table and read back by Impl's constructor, which takes
// any text but "list" and "map" for a single value. Changing a word here would make existing
// databases load with the wrong shape.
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

// Null, strings, numbers and booleans are all single values, kept in one row. An empty array is
// still a list and an empty object still a map.
Shape shapeOf(const json& value) {
  if (value.is_array()) return Shape::List;
  if (value.is_object()) return Shape::Map;
  return Shape::Value;
}

// Earlier folders' JSON files could reach this size (the old cap was 64 MiB; a grown one is read
// whole once, at import).
constexpr std::size_t kMaxImportedFileBytes = std::size_t{1} << 30;
// Bounds the idle connections kept for reuse, not the readers at work: a fifth reader at the same
// time opens its own connection, which is closed on return if four are already idle.
constexpr std::size_t kReaders = 4;
// SQLite's primary result code for a full disk (or database): sqlite3.h stays behind Platform/SQL.
constexpr int kSqliteFull = 13;

// The name becomes a file name, a table name and part of index and trigger names. Slashes and a
// leading dot are refused, so it cannot leave the folder or name a hidden file; a colon is
// refused, so parts joined with colons stay distinct. "abtest_tests.json" passes, "../x" and "a:b"
// do not.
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

// The prefix keeps a collection called "counts" apart from the table of that name, and
// requireOwnSchema() knows collection tables by it. Quoting is needed because names may hold dots
// and dashes.
std::string tableOf(const std::string& name) { return platform::sql::quoteIdentifier("c:" + name); }

// Compact text, with invalid UTF-8 replaced by U+FFFD. With the default handler one bad byte in a
// client's string would throw and lose the whole write.
std::string dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

json parseRow(const std::string& text) { return json::parse(text); }

// Members that Match and indexes name: plain names only, or a path of them through objects
// ("author.profile_id"), since they are spelled into the SQL (as a JSON path that must be literal
// text for a query to find its index).
bool plainMember(std::string_view member) {
  if (member.empty() || member.size() > 128) return false;
  // For "author.profile_id" the first round checks "author" and moves start to 7, the second
  // checks "profile_id", finds no further dot and accepts. "a..b" and "a." both come to an empty
  // name and are refused.
  std::size_t start = 0;
  while (true) {
    const auto dot = member.find('.', start);
    const auto name = member.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    const bool plain = !name.empty() && name.size() <= 64 && std::all_of(name.begin(), name.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
    if (!plain) return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

std::string checkedMember(std::string_view member) {
  if (!plainMember(member)) throw std::invalid_argument("not a plain member name: " + std::string(member));
  return std::string(member);
}

// The member of the row's JSON text `row`, as the indexes hold it and the queries ask for it.
std::string memberExpr(std::string_view member, std::string_view row = "body") {
  // Index definitions and queries both get this text from here: SQLite uses an index on an
  // expression only when the query spells the same expression. "author.profile_id" becomes
  // json_extract(body, '$.author.profile_id').
  return "json_extract(" + std::string(row) + ", '$." + checkedMember(member) + "')";
}

// The order of the members is kept, so "a,b" and "b,a" are different indexes. Member names cannot
// contain a comma, which makes the joined text unambiguous as part of a name and as the members
// column of counts.
std::string joined(const std::vector<std::string>& members) {
  std::string text;
  for (const auto& member : members) text += (text.empty() ? "" : ",") + member;
  return text;
}

// The key a counted index counts a row under: its members' values as one JSON array.
std::string countKeyExpr(const std::vector<std::string>& members, std::string_view row) {
  // For members a and b and a record {"a":"x"} the key is ["x",null]. countMatching() builds its
  // key with json_array() too, so both sides produce the same text.
  std::string expr = "json_array(";
  for (std::size_t i = 0; i < members.size(); ++i) expr += (i == 0 ? "" : ", ") + memberExpr(members[i], row);
  return expr + ")";
}

// Trigger bodies cannot hold bound parameters, so names go into them as literals, with each quote
// doubled.
std::string textLiteral(std::string_view text) {
  std::string literal = "'";
  for (char c : text) literal += c == '\'' ? std::string("''") : std::string(1, c);
  return literal + "'";
}

void openPrivately(const fs::path& folder, const char* name) {
  FileHandle file = openBeneath(folder, name, O_RDWR | O_CREAT);
  if (!file.isOpen()) {
    throw StateError(std::string("cannot open ") + name +
                     " in the state folder: " + std::generic_category().message(errno));
  }
}

}  // namespace

// Locks are taken in one direction: a thread in withWriter() may take shapesMutex, but none waits
// for writerMutex while holding shapesMutex. The reader pool has a lock of its own, held just
// while a connection is taken or given back and not while a query runs.
struct StateStore::Impl {
  fs::path folder;
  std::mutex writerMutex;
  // Declared after folder, since its initializer opens the database in that folder.
  Database writer;
  std::mutex readersMutex;
  std::vector<std::unique_ptr<Database>> idleReaders;
  std::shared_mutex shapesMutex;
  std::map<std::string, Shape, std::less<>> shapes;  // the collections that exist
  struct Index {
    std::vector<std::string> members;
    bool counted = false;
  };
  // Declarations live in memory and are made again after each start; the indexes and triggers they
  // led to stay in the database.
  std::map<std::string, std::vector<Index>, std::less<>> indexes;  // declared, by collection (shapesMutex)

  // Migration runs before the shapes are read, because the collections table does not exist in a
  // new database until then. Full synchronous mode makes SQLite sync its files at commit, so a
  // change reported as kept does not rest in the system's cache.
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
    // A database that is there already is checked first, as it is (reached without a link).
    if (FileHandle existing = openBeneath(folder, kDatabaseFile, O_RDONLY); existing.isOpen()) {
      struct stat info {};
      // An empty file is a valid new SQLite database with no schema to check, which is also what
      // an earlier start leaves when it stops right after creating the files.
      if (::fstat(existing.get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        requireOwnSchema(folder / kDatabaseFile);
    }
    for (const char* name : {kDatabaseFile, "services.sqlite3-wal", "services.sqlite3-shm"})
      openPrivately(folder, name);
    try {
      // A lock held by another connection is waited for up to ten seconds before the operation
      // fails as busy.
      return Database(folder / kDatabaseFile, {.busyTimeout = std::chrono::milliseconds(10000)});
    } catch (const platform::sql::SQLError& e) {
      throw StateError(std::string("cannot open the state database: ") + e.what());
    }
  }

  // The newest schema version this build writes; its tables are checked before anything else
  // opens the database, so one it did not write is refused as it is (no step run, no version or
  // journal mode set).
  static constexpr int kSchemaVersion = 3;

  // Refuses (StateError) a database whose version or tables are not what these services write.
  static void requireOwnSchema(const fs::path& file) {
    int version = 0;
    std::map<std::string, std::vector<std::string>> tables;
    try {
      // Read-only, so that looking at a foreign database cannot change it. The connection closes
      // at the end of the block, before the writer is opened.
      Database db(file, {.mode = platform::sql::OpenMode::ReadOnly, .busyTimeout = std::chrono::milliseconds(10000)});
      version = db.userVersion();
      for (const auto& table : db.query("SELECT name FROM sqlite_master WHERE type = 'table'",
                                        [](const Row& row) { return row.get<std::string>(0); })) {
        tables[table] = db.columnNames(table);
      }
    } catch (const platform::sql::SQLError& e) {
      throw StateError(std::string("cannot read the state database: ") + e.what());
    }
    // Always throws, and the checks below rely on it: expect() uses the table it looked for
    // without a second test once refuse() has been passed.
    const auto refuse = [&](const std::string& why) {
      throw StateError("the state database (version " + std::to_string(version) +
                       ") was not written by these services and is left as it is: " + why);
    };
    if (version > kSchemaVersion) refuse("a newer version");
    // Compares the column names in order as well as by name, so a table with the right columns in
    // another order is refused.
    const auto expect = [&](const char* table, std::vector<std::string> columns) {
      const auto found = tables.find(table);
      if (found == tables.end()) refuse(std::string("no table ") + table);
      if (found->second != columns) refuse(std::string("the table ") + table + " has other columns");
    };
    // Which tables must exist follows the migration steps: collections comes with version 1 and
    // counts with version 3. A version 2 database passes without counts and gets it from
    // migrate(). A new step that adds a table needs its line here and in the list below.
    if (version >= 1) expect("collections", {"name", "shape"});
    if (version >= 3) expect("counts", {"collection", "members", "key", "n"});
    for (const auto& [table, columns] : tables) {
      const bool ours = table == "collections" || table == "counts" || table == "sqlite_sequence" ||
                        (table.starts_with("c:") && columns == std::vector<std::string>{"seq", "key", "body"});
      // At version 0 no step has run, so any table but SQLite's own sequence table shows that
      // something else wrote the file. Later, a table is accepted when it is a known one or has
      // the prefix and the three columns of a collection.
      if (!ours || (version == 0 && table != "sqlite_sequence")) refuse("the table " + table);
    }
  }

  void migrate() {
    platform::sql::Migrator migrator;
    migrator.addScript(1, "CREATE TABLE collections (name TEXT PRIMARY KEY, shape TEXT NOT NULL)");
    // Runs before step 3 has made the counts table. That works because no index can have been
    // declared while the constructor runs, so createTable() sets up no counting trigger during the
    // import.
    migrator.add(2, [this](Database& db) { importEarlierFiles(db); });
    // How many records of a collection hold each value of a counted index's members, kept by
    // triggers in the transaction that changes them.
    migrator.addScript(3,
                       "CREATE TABLE counts (collection TEXT NOT NULL, members TEXT NOT NULL, key TEXT NOT NULL, "
                       "n INTEGER NOT NULL, PRIMARY KEY (collection, members, key)) WITHOUT ROWID");
    migrator.migrate(writer);
  }

  // The first start over a folder of JSON files: each one becomes a collection. Runs in the
  // migration's transaction, so an import cut short is done again whole on the next start.
  void importEarlierFiles(Database& db) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // Configuration names stay files and are read as such. The extension test also passes over
      // the database's own files and anything moved aside as ".unreadable".
      if (it->path().extension() != ".json" || !plainName(name) || isConfiguration(name)) continue;
      if (it->is_symlink(ec) || !it->is_regular_file(ec)) continue;
      files.push_back(it->path());
    }
    // Directory order is arbitrary; sorting makes the import run in the same order each time.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
      const std::string name = path.filename().string();
      bool tooLarge = false;
      const auto text = readBeneath(folder, name, kMaxImportedFileBytes, &tooLarge);
      std::optional<json> value;
      if (text) value = platform::json::tryParse(*text, kMaxImportedFileBytes);
      // Empty both when the file could not be read within the cap and when its text is not JSON.
      // Such a file does not stop the import: "events.json" becomes "events.json.unreadable", and
      // its collection simply does not exist.
      if (!value) {
        std::error_code moved;
        fs::rename(path, folder / (name + ".unreadable"), moved);
        servicesLog().error("state: {} could not be read and was moved aside to {}.unreadable; the rest was imported",
                            name, name);
        continue;
      }
      // Goes the same way as a later write(), so the shape follows from the value. The imported
      // file itself is left in the folder.
      storeWhole(db, name, *value);
      shapes[name] = shapeOf(*value);
    }
  }

  // ---- rows ------------------------------------------------------------------------------

  // The index over `index.members` of the list table of `name`, and for a counted one the
  // triggers that keep its counts; the rows already there are indexed and counted now.
  static void createIndex(Database& db, const std::string& name, const Index& index) {
    // Called for a list table that has just been made and for one already there when the index is
    // declared. Both happen in a transaction, so the index, the triggers and the first counts
    // appear together or not at all.
    const std::string table = tableOf(name);
    const std::string members = joined(index.members);
    std::string exprs;
    for (const auto& member : index.members) exprs += (exprs.empty() ? "" : ", ") + memberExpr(member);
    // The declaration is repeated on each start, hence IF NOT EXISTS. For members a and b of
    // "events.json" the index is called "i:events.json:a,b".
    db.executeScript("CREATE INDEX IF NOT EXISTS " + platform::sql::quoteIdentifier("i:" + name + ":" + members) +
                     " ON " + table + " (" + exprs + ")");
    if (!index.counted) return;
    // The insert trigger stands for the whole set: the three triggers and the first count are made
    // in one transaction, so when this one exists the counts are already being kept and must not
    // be built again.
    const std::string inserted = "n+:" + name + ":" + members;
    const bool counting = db.queryOne(
                                "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND name = ?",
                                [](const Row&) { return true; }, inserted)
                              .value_or(false);
    if (counting) return;
    const std::string where = "collection = " + textLiteral(name) + " AND members = " + textLiteral(members) +
                              " AND key = ";
    // The first record with a key inserts a row with n at 1, and each further one takes the
    // conflict branch. Three records with the same members leave one row with n at 3.
    const std::string add = "INSERT INTO counts (collection, members, key, n) VALUES (" + textLiteral(name) + ", " +
                            textLiteral(members) + ", " + countKeyExpr(index.members, "NEW.body") +
                            ", 1) ON CONFLICT (collection, members, key) DO UPDATE SET n = n + 1;";
    const std::string oldKey = countKeyExpr(index.members, "OLD.body");
    // A count that reaches 0 loses its row, so the table holds just the values that occur and
    // countMatching() can take a missing row as zero.
    const std::string remove = "UPDATE counts SET n = n - 1 WHERE " + where + oldKey + "; DELETE FROM counts WHERE " +
                               where + oldKey + " AND n <= 0;";
    db.executeScript("CREATE TRIGGER " + platform::sql::quoteIdentifier(inserted) + " AFTER INSERT ON " + table +
                     " BEGIN " + add + " END");
    db.executeScript("CREATE TRIGGER " + platform::sql::quoteIdentifier("n-:" + name + ":" + members) +
                     " AFTER DELETE ON " + table + " BEGIN " + remove + " END");
    // Fires only when the edit changes the key, so editing other members writes nothing to counts.
    // Moving a record from ["x"] to ["y"] lowers the first count and raises the second. IS NOT is
    // used because it compares without yielding NULL.
    db.executeScript("CREATE TRIGGER " + platform::sql::quoteIdentifier("n~:" + name + ":" + members) +
                     " AFTER UPDATE OF body ON " + table + " WHEN " + oldKey + " IS NOT " +
                     countKeyExpr(index.members, "NEW.body") + " BEGIN " + remove + " " + add + " END");
    // Clears rows left from an earlier set of triggers, then counts what the table holds now.
    // GROUP BY 3 means the third selected column, the key. Without this first count, records older
    // than the triggers would be missing and their removal would go unmatched.
    db.execute("DELETE FROM counts WHERE collection = ? AND members = ?", name, members);
    db.execute("INSERT INTO counts (collection, members, key, n) SELECT ?, ?, " + countKeyExpr(index.members, "body") +
                   ", count(*) FROM " + table + " GROUP BY 3",
               name, members);
  }

  // Returns a copy, so the caller can run SQL over the indexes without holding the lock that
  // addIndex() needs.
  std::vector<Index> indexesOf(std::string_view name) {
    std::shared_lock lock(shapesMutex);
    auto found = indexes.find(name);
    return found == indexes.end() ? std::vector<Index>{} : found->second;
  }

  // Declared indexes are made here because addIndex() may be called before its collection exists.
  // Maps and single values get none of them.
  void createTable(Database& db, const std::string& name, Shape shape) {
    makeTable(db, name, shape);
    if (shape == Shape::List) {
      for (const auto& index : indexesOf(name)) createIndex(db, name, index);
    }
  }

  static void makeTable(Database& db, const std::string& name, Shape shape) {
    const std::string table = tableOf(name);
    // AUTOINCREMENT keeps SQLite from giving the seq of a deleted row to a new one. Seq order is
    // therefore the order of insertion, and a seq handed out by forEachRecord() cannot come to
    // mean another record.
    db.executeScript("CREATE TABLE IF NOT EXISTS " + table +
                     " (seq INTEGER PRIMARY KEY AUTOINCREMENT, key TEXT, body TEXT NOT NULL)");
    // Only members of a map have keys: a list's rows (every appended event) then update no index.
    if (shape == Shape::Map) {
      // updateMember() and member() find their row by this index, and writeMembers() cannot do
      // without it: its ON CONFLICT(key) needs a unique index on the column.
      db.executeScript("CREATE UNIQUE INDEX IF NOT EXISTS " + platform::sql::quoteIdentifier("k:" + name) + " ON " +
                       table + " (key)");
    }
    // An existing collection gets its new shape here when a write turns, say, a list into a map.
    // The table itself stays the same, since all shapes share its columns.
    db.execute(
        "INSERT INTO collections (name, shape) VALUES (?, ?) ON CONFLICT(name) DO UPDATE SET shape = excluded.shape",
        name, shapeText(shape));
  }

  static void insertRow(Database& db, const std::string& table, const std::optional<std::string>& key,
                        const json& value) {
    db.execute("INSERT INTO " + table + " (key, body) VALUES (?, ?)", key, dump(value));
  }

  // Replaces the collection with `value` (all rows anew).
  void storeWhole(Database& db, const std::string& name, const json& value) {
    // The table may be new, or hold rows of another shape, so it is made or adapted first and
    // emptied next. The new rows get seqs above the old ones. Runs within the caller's
    // transaction, so readers do not see the emptied table.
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

  // What a collection held before a change. For a list seqs[i] is the row of value[i], which lets
  // storeChanges() turn positions back into rows; for a map seqs stays empty.
  struct Loaded {
    json value;
    std::vector<std::int64_t> seqs;  // of a list's elements, in order
  };

  static Loaded load(Database& db, const std::string& name, Shape shape) {
    Loaded loaded;
    const std::string table = tableOf(name);
    if (shape == Shape::Map) {
      loaded.value = json::object();
      // No ORDER BY is needed: a JSON object here sorts its members by key whatever order the rows
      // come in.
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
        // A single value has one row. If there were none, the value would stay null.
        loaded.value = parseRow(row.get<std::string>(1));
      }
    }
    return loaded;
  }

  // Writes what differs between `before` (as loaded) and `after`.
  void storeChanges(Database& db, const std::string& name, const Loaded& before, Shape shape, const json& after) {
    // A single value has nothing to compare part by part, and rows of one shape cannot be edited
    // into another, so both cases are written whole.
    if (shapeOf(after) != shape || shape == Shape::Value) {
      storeWhole(db, name, after);
      return;
    }
    const std::string table = tableOf(name);
    if (shape == Shape::Map) {
      // Keys that are gone are deleted first; the loop after it inserts new keys and updates those
      // whose value differs. A member that is equal costs no write.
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
    // Take old [a,b,c,d] and new [c,d,e]: c is found at 2, so dropped is 2 and the rows of a and b
    // go. c and d then pair up unchanged, and e is inserted: one delete and one insert instead of
    // a rewrite.
    std::size_t dropped = 0;
    if (!after.empty() && !old.empty() && old[0] != after[0]) {
      // Stands when the new first element is nowhere in the old list, for instance because the
      // first element was edited. Every old row then goes and the new list is inserted whole: more
      // writes, but the same result.
      dropped = old.size();
      for (std::size_t i = 1; i < old.size(); ++i) {
        if (old[i] == after[0]) {
          dropped = i;
          break;
        }
      }
    }
    // An empty new list has no first element to look for, so the search above is skipped and
    // everything is dropped here. This also keeps the pairing below from starting.
    if (after.empty()) dropped = old.size();
    // A range over seq suffices because the rows were loaded in seq order: the dropped elements
    // are those up to seqs[dropped - 1].
    if (dropped > 0) db.execute("DELETE FROM " + table + " WHERE seq <= ?", before.seqs[dropped - 1]);
    std::size_t i = 0;
    for (; i < after.size() && dropped + i < old.size(); ++i) {
      if (old[dropped + i] != after[i]) {
        db.execute("UPDATE " + table + " SET body = ? WHERE seq = ?", dump(after[i]), before.seqs[dropped + i]);
      }
    }
    // Old elements left over once the new list has run out. With old [a,b,c] and new [a,b] the
    // pairing ends at i = 2, and rows from seqs[2] on are deleted. The test also keeps the index
    // within seqs.
    if (dropped + i < old.size()) db.execute("DELETE FROM " + table + " WHERE seq >= ?", before.seqs[dropped + i]);
    for (; i < after.size(); ++i) insertRow(db, table, std::nullopt, after[i]);
  }

  std::optional<Shape> shapeOfCollection(std::string_view name) {
    std::shared_lock lock(shapesMutex);
    auto found = shapes.find(name);
    if (found == shapes.end()) return std::nullopt;
    return found->second;
  }

  // Called after a commit, so other threads do not learn of a collection whose table might still
  // be rolled back.
  void noteShape(const std::string& name, Shape shape) {
    std::unique_lock lock(shapesMutex);
    shapes[name] = shape;
  }

  // ---- connections -----------------------------------------------------------------------

  template <typename F>
  auto withReader(F&& fn) {
    // Takes an idle connection or opens one, runs the query without any lock of the pool, and
    // gives the connection back. What fn returns must own its data, since another thread may be
    // using the connection right afterwards.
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
    // Gives the connection back also when fn throws. Declared after reader, it is destroyed first,
    // while reader still holds the connection; one not taken back because enough are idle is
    // closed when reader goes.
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
  std::atomic<bool> failCommits{false};

  template <typename F>
  void withWriter(F&& fn) {
    // Held through the whole transaction, callbacks included, and not recursive: a change, check
    // or make function that calls a writing method of the same store would wait for itself.
    std::lock_guard lock(writerMutex);
    const auto dataVersion =
        writer.queryOne("PRAGMA data_version", [](const Row& row) { return row.get<std::int64_t>(0); }).value_or(0);
    if (dataVersion != seenDataVersion) listRows.clear();
    seenDataVersion = dataVersion;
    // Filled in by fn and applied after the commit. Inside the transaction they are just
    // intentions: noting a shape early would let a reader query a table that a rollback then takes
    // away.
    std::optional<std::pair<std::string, Shape>> changedShape;
    std::optional<std::pair<std::string, std::int64_t>> rowsAfter;
    try {
      writer.transaction([&] {
        // total_changes() counts the rows changed over the connection's life, so an unequal value
        // after fn means this transaction wrote something. It is asked for only while failures are
        // being simulated.
        const auto changesBefore = failCommits ? totalChanges() : 0;
        fn(writer, changedShape, rowsAfter);
        // As a full disk does: a transaction that wrote nothing still commits.
        if (failCommits && totalChanges() != changesBefore)
          throw platform::sql::SQLError(kSqliteFull, "COMMIT: database or disk is full");
      });
    } catch (const platform::sql::SQLError& error) {
      listRows.clear();
      // Rolled back whole: the request that asked for it must not be told it was kept.
      throw StateError(std::string("the change could not be kept: ") + error.what(),
                       error.code() == kSqliteFull ? 507 : 503);
    } catch (...) {
      // Also reached when a callback throws to refuse a change. The exception goes on to the
      // caller as it is, so a check can use its own type. Clearing the counts loses nothing but a
      // recount.
      listRows.clear();
      throw;
    }
    if (changedShape) noteShape(changedShape->first, changedShape->second);
    if (rowsAfter) listRows[rowsAfter->first] = rowsAfter->second;
  }

  std::int64_t totalChanges() {
    return writer.queryOne("SELECT total_changes()", [](const Row& row) { return row.get<std::int64_t>(0); })
        .value_or(0);
  }

  // How many rows the list table of `name` holds: as counted by the writer, else counted now.
  std::int64_t rowsOf(Database& db, const std::string& name) {
    // Must run inside withWriter(), whose lock guards the map. The count includes the
    // transaction's own changes only if they came after this call and the caller adds them, which
    // is why the append methods carry their own total on.
    if (auto known = listRows.find(name); known != listRows.end()) return known->second;
    return db.queryOne("SELECT count(*) FROM " + tableOf(name), [](const Row& row) { return row.get<std::int64_t>(0); })
        .value_or(0);
  }

  // How many records of the list collection `name` match: from a counted index over exactly the
  // matched members when there is one (one row read however many match), else counted now.
  std::size_t countMatching(Database& db, const std::string& name, const Match& match);

  // Deletes the oldest `drop` of the `rows` rows of the list table of `name`.
  static void dropOldest(Database& db, const std::string& name, std::int64_t rows, std::int64_t drop) {
    const std::string table = tableOf(name);
    // Needs its own case: with OFFSET at or past the number of rows the subquery below gives NULL,
    // and "seq < NULL" would delete nothing.
    if (drop >= rows) {
      db.execute("DELETE FROM " + table);
      return;
    }
    // One seek for the first row kept, then the oldest rows before it go as a range.
    db.execute("DELETE FROM " + table + " WHERE seq < (SELECT seq FROM " + table + " ORDER BY seq LIMIT 1 OFFSET ?)",
               drop);
  }
};

// Names kept as JSON files instead of tables. The methods that append, index or edit records
// refuse them, read() and write() go to the file, and the import passes them over.
const std::vector<std::string_view>& StateStore::configurationFiles() {
  static const std::vector<std::string_view> files = {"abtest_tests.json", "ads_script.json", "ledger_rules.json",
                                                      "account_partners.json"};
  return files;
}

StateStore::StateStore(fs::path folder) : folder_(std::move(folder)) {
  // The records hold per-user state and digests of credentials: the folder and its files are
  // the server's alone.
  try {
    // Comes before everything else, as the clean-up, the database and the configuration files all
    // need the folder.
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

// Defined here because destroying the unique_ptr needs the complete Impl.
StateStore::~StateStore() = default;

void StateStore::failCommitsForTesting(bool fail) { impl_->failCommits = fail; }

std::optional<json> StateStore::read(std::string_view fileName) const {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) {
    bool tooLarge = false;
    errno = 0;
    const auto text = readBeneath(folder_, name, kMaxConfigurationBytes, &tooLarge);
    if (!text) {
      // Three outcomes are kept apart: a file over the cap and one that is there but cannot be
      // read both throw, and just a missing one gives nullopt. Otherwise a caller could take an
      // unreadable file for an absent one and write a fresh one over it.
      if (tooLarge)
        throw StateError("state file " + name + " is larger than " + std::to_string(kMaxConfigurationBytes) + " bytes");
      std::error_code ec;
      // symlink_status() looks at the entry itself, so a link whose target is missing still counts
      // as present and is reported.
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
  // A collection that was never written has no shape and no table, so there is nothing to query.
  if (!shape) return std::nullopt;
  return impl_->withReader([&](Database& db) { return Impl::load(db, name, *shape).value; });
}

void StateStore::write(std::string_view fileName, const json& value) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) {
    try {
      // Written atomically, so a reader finds the old text or the new one, not part of it. The
      // text is indented and keeps the member order for people who edit these files.
      writeBeneathAtomically(
          folder_, name,
          platform::json::write(value, {.prettyPrinted = true, .sortedKeys = false, .escapeSlashes = false}) + "\n");
    } catch (const std::exception& e) {
      throw StateError(e.what());
    }
    return;
  }
  impl_->withWriter([&](Database& db, auto& changedShape, auto&) {
    // The rows are replaced, so the writer's count no longer holds. Should the transaction fail,
    // the missing entry merely leads to a recount.
    impl_->listRows.erase(name);
    impl_->storeWhole(db, name, value);
    changedShape.emplace(name, shapeOf(value));
  });
}

void StateStore::update(std::string_view fileName, const std::function<void(json&)>& change) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) {
    // A file that does not exist reaches the callback as null, the same value a missing collection
    // gives below.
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
    // A copy, because the loaded value is compared with the result: first to see whether anything
    // changed, then to find the rows that did.
    json value = before.value;
    change(value);
    // An equal value writes nothing, and a missing collection left at null is not created.
    if (shape ? value == before.value : value.is_null()) return;
    // A new collection has no rows to compare with, and a changed shape needs all rows anew. Both
    // also have to be noted as a shape after the commit, which storeChanges() does not do.
    if (!shape || shapeOf(value) != *shape) {
      impl_->storeWhole(db, name, value);
      changedShape.emplace(name, shapeOf(value));
      return;
    }
    impl_->storeChanges(db, name, before, *shape, value);
  });
}

void StateStore::appendRecord(std::string_view fileName, const json& record, std::size_t maxRecords) {
  appendRecords(fileName, std::vector<json>{record}, maxRecords);
}

void StateStore::appendRecords(std::string_view fileName, const std::vector<json>& records, std::size_t maxRecords) {
  appendRows(
      fileName, records.size(), [&](std::size_t i, std::string& row) { row = dump(records[i]); }, maxRecords);
}

namespace {

// The envelope's text without its closing brace, then the member: each row is one object that
// parses back to the envelope with the element added.
std::string wrappingPrefix(const json& envelope, std::string_view member) {
  // The member must be absent from the envelope, or each row's text would hold the same key twice.
  if (!envelope.is_object() || envelope.contains(member))
    throw std::invalid_argument("a wrapped append takes an object without the member");
  // The envelope is turned into text once per batch. For {"user":"u1"} and member "event" the
  // prefix is {"user":"u1","event": and a row is that, the element's text and a closing brace. An
  // empty envelope gives no comma.
  std::string prefix = dump(envelope);
  prefix.pop_back();
  if (!envelope.empty()) prefix += ',';
  prefix += dump(json(std::string(member)));
  prefix += ':';
  return prefix;
}

void writeWrapped(std::string& row, const std::string& prefix, std::string_view element) {
  row += prefix;
  row += element;
  row += '}';
}

}  // namespace

void StateStore::appendWrapped(std::string_view fileName, const json& envelope, std::string_view member,
                               const json& elements, std::size_t maxRecords) {
  if (!elements.is_array()) throw std::invalid_argument("appendWrapped takes an array of elements");
  const std::string prefix = wrappingPrefix(envelope, member);
  // Each element is dumped when its turn comes, straight into the row buffer, instead of first
  // building a vector of wrapped objects.
  appendRows(
      fileName, elements.size(), [&](std::size_t i, std::string& row) { writeWrapped(row, prefix, dump(elements[i])); },
      maxRecords);
}

// Takes the elements as JSON text and copies them in without parsing. Each must be one complete
// JSON value, since the row is parsed when it is read and its members are extracted by indexes and
// queries.
void StateStore::appendWrappedTexts(std::string_view fileName, const json& envelope, std::string_view member,
                                    std::span<const std::string_view> elementTexts, std::size_t maxRecords) {
  const std::string prefix = wrappingPrefix(envelope, member);
  appendRows(
      fileName, elementTexts.size(),
      [&](std::size_t i, std::string& row) { writeWrapped(row, prefix, elementTexts[i]); }, maxRecords);
}

// The common end of the plain and wrapped appends: writeRow fills the text of row i into an empty
// buffer. The whole batch is one transaction, so either all its records are kept or none.
void StateStore::appendRows(std::string_view fileName, std::size_t count,
                            const std::function<void(std::size_t, std::string& row)>& writeRow,
                            std::size_t maxRecords) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file, not a list");
  impl_->withWriter([&](Database& db, auto& changedShape, auto& rowsAfter) {
    // Looked up under the writer's lock, so two first appends in this process cannot both find the
    // collection missing.
    const auto shape = impl_->shapeOfCollection(name);
    if (shape && *shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
    if (!shape) {
      impl_->createTable(db, name, Shape::List);
      changedShape.emplace(name, Shape::List);
    }
    // A bound past what a row count can be is none (cast as it is, it would read as negative).
    const auto bound = static_cast<std::int64_t>(
        std::min<std::size_t>(maxRecords, static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max())));
    const auto adding = static_cast<std::int64_t>(count);
    std::int64_t rows = impl_->rowsOf(db, name);
    // The oldest rows the batch pushes past the bound go first, so the pages they free take the
    // new rows in the same transaction: a commit then writes about as many pages as the rows it
    // adds (deleted after the inserts, nearly twice as many).
    if (rows > 0 && rows > bound - adding) {
      // With 98 rows, a bound of 100 and 5 to add, room is needed for all but 95, so 3 go and the
      // total ends at 100. With 2 rows, a bound of 3 and 5 to add, the difference is 4, more than
      // there are, so min() limits it to 2.
      const std::int64_t drop = std::min(rows, rows - (bound - adding));
      Impl::dropOldest(db, name, rows, drop);
      rows -= drop;
    }
    auto insert = db.prepare("INSERT INTO " + tableOf(name) + " (key, body) VALUES (NULL, ?)");
    std::string row;  // one buffer for every row's text
    for (std::size_t i = 0; i < count; ++i) {
      row.clear();
      writeRow(i, row);
      insert.bindAll(row);
      insert.run();
      // Makes the prepared statement ready for the next row, so the SQL is compiled once for the
      // batch.
      insert.reset();
    }
    rows += adding;
    // A batch larger than the bound keeps only its own newest.
    if (rows > bound) {
      // Reached when the batch alone exceeds the bound, the earlier rows being gone by then. With
      // a bound of 3 and a batch of 5, the batch's first 2 are deleted again and 3 remain.
      Impl::dropOldest(db, name, rows, rows - bound);
      rows = bound;
    }
    // Handing the total on lets the next append skip the count(*) over the table.
    rowsAfter.emplace(name, rows);
  });
}

// Turns a missing list into an empty one, for callers that loop over the result. A value that is
// there but is not a list throws instead of passing for empty.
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
    // Reads backwards from the newest row, so the cost follows count and not the size of the list.
    // With rows 1 to 5 and count 2 it reads 5 and 4, and the reversal below returns them oldest
    // first.
    auto statement = db.prepare("SELECT body FROM " + tableOf(name) + " ORDER BY seq DESC LIMIT ?");
    // A count too large for a signed 64-bit number turns negative here, which SQLite takes as no
    // limit.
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
    // Counts rows, so the elements of a list or the members of a map, without parsing a record.
    return static_cast<std::size_t>(db.queryOne("SELECT count(*) FROM " + tableOf(name), [](const Row& row) {
                                        return row.get<std::int64_t>(0);
                                      }).value_or(0));
  });
}

namespace {

// "json_extract(body, '$.a') = ? AND json_extract(body, '$.b') IS NULL ..." with the values bound.
// The paths are spelled out (plain member names only), so that a query finds the index over them.
std::string matchClause(const StateStore::Match& match) {
  // For a = "x" and b without a value the clause is json_extract(body, '$.a') = ? AND
  // json_extract(body, '$.b') IS NULL. The second part holds both for a record without b and for
  // one whose b is null. Values are bound as text, so "5" does not match the number 5.
  std::string where;
  for (const auto& [member, value] : match)
    where += (where.empty() ? "" : " AND ") + memberExpr(member) + (value ? " = ?" : " IS NULL");
  return where;
}

std::string whereClause(const StateStore::Match& match) {
  // An empty match gives no condition and so selects every row. removeRecordsWhere() refuses one
  // for that reason.
  return match.empty() ? std::string() : " WHERE " + matchClause(match);
}

// Has to walk the match in the same order as matchClause(), and to skip the entries without a
// value, which have no placeholder. Returns the next free index: three entries, one without a
// value, take 1 and 2 and give 3.
int bindMatch(platform::sql::Statement& statement, const StateStore::Match& match, int first = 1) {
  int index = first;
  for (const auto& [member, value] : match) {
    if (value) statement.bindText(index++, *value);
  }
  return index;
}

}  // namespace

// Runs on a reader for countWhere() and on the writer inside a transaction for
// appendRecordCounted(), where it sees that transaction's own state.
std::size_t StateStore::Impl::countMatching(Database& db, const std::string& name, const Match& match) {
  for (const auto& index : indexesOf(name)) {
    // The index must cover exactly the matched members. An index over a and b cannot answer a
    // match on a alone, since its counts are split by b.
    if (!index.counted || index.members.size() != match.size()) continue;
    std::vector<std::optional<std::string_view>> values;
    for (const auto& member : index.members) {
      // Looks members up by name, so a match written as b, a can use the index a, b. A member that
      // is not found ends the loop early, and the shorter list of values then rules the index out.
      auto given = std::find_if(match.begin(), match.end(), [&](const auto& entry) { return entry.first == member; });
      if (given == match.end()) break;
      values.push_back(given->second);
    }
    if (values.size() != index.members.size()) continue;
    // The values go through json_array() in SQLite rather than being quoted here, so that the key
    // gets the same escaping as the one the triggers stored.
    std::string key = "json_array(";
    for (std::size_t i = 0; i < values.size(); ++i) key += i == 0 ? "?" : ", ?";
    auto statement = db.prepare("SELECT n FROM counts WHERE collection = ? AND members = ? AND key = " + key + ")");
    statement.bindText(1, name);
    const std::string members = joined(index.members);
    statement.bindText(2, members);
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (values[i]) {
        // Placeholders 1 and 2 are the collection and the members, so the first value goes to 3.
        statement.bindText(static_cast<int>(i) + 3, *values[i]);
      } else {
        statement.bindNull(static_cast<int>(i) + 3);
      }
    }
    return statement.step() ? static_cast<std::size_t>(statement.row().get<std::int64_t>(0)) : std::size_t{0};
  }
  // No counted index fits, so the matching rows are counted now; a plain index over the members
  // still helps the search.
  auto statement = db.prepare("SELECT count(*) FROM " + tableOf(name) + whereClause(match));
  bindMatch(statement, match);
  return statement.step() ? static_cast<std::size_t>(statement.row().get<std::int64_t>(0)) : std::size_t{0};
}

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
    // Finds the one row by its key, so reading a member does not load the rest of the map.
    auto statement = db.prepare("SELECT body FROM " + tableOf(name) + " WHERE key = ?");
    statement.bindText(1, key);
    if (!statement.step()) return std::nullopt;
    return parseRow(statement.row().get<std::string>(0));
  });
}

void StateStore::updateMember(std::string_view fileName, std::string_view key,
                              const std::function<void(json&)>& change) {
  // The callback gets the member's value, or null when there is none, and leaves null to have it
  // removed.
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) {
    update(name, [&](json& whole) {
      // In a configuration file anything that is not an object gives way to a new one, also null
      // for a missing file. In a collection the same mismatch throws.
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
  // The map's row count may change here without touching listRows, which holds the counts of list
  // tables alone.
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
    // Covers a missing member left at null too, so asking to remove something from a collection
    // that does not exist creates no table.
    if (value == before) return;
    if (!shape) {
      impl_->createTable(db, name, Shape::Map);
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
  // No changes means no transaction, and no empty collection made on the way.
  if (changes.empty()) return;
  impl_->withWriter([&](Database& db, auto& changedShape, auto&) {
    const auto shape = impl_->shapeOfCollection(name);
    if (shape && *shape != Shape::Map) throw StateError("state file " + name + " does not hold an object");
    if (!shape) {
      impl_->createTable(db, name, Shape::Map);
      changedShape.emplace(name, Shape::Map);
    }
    const std::string table = tableOf(name);
    // Applied in the order given within one transaction: of two changes to the same key the later
    // one stands, and a failure undoes them all. Old values are not read, so unlike updateMember()
    // an equal value is written again.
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

void StateStore::addIndex(std::string_view fileName, const std::vector<std::string>& members, bool counted) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file, not a list");
  if (members.empty()) throw std::invalid_argument("an index needs members");
  // Checked before anything is remembered: a bad name kept in the declarations would make each
  // later creation of the table throw.
  for (const auto& member : members) checkedMember(member);
  const Impl::Index index{members, counted};
  {
    // The declaration is made under the lock, which is released before the writer is asked for, in
    // keeping with the lock order. The same declaration made twice stops here.
    std::unique_lock lock(impl_->shapesMutex);
    auto& declared = impl_->indexes[name];
    if (std::any_of(declared.begin(), declared.end(),
                    [&](const Impl::Index& other) { return other.members == members && other.counted == counted; })) {
      return;
    }
    declared.push_back(index);
  }
  // Looked up after declaring. If the list is created between the two steps, createTable() already
  // finds the index and createIndex() is merely asked again, which changes nothing. In the other
  // order that list could be left without it.
  const auto shape = impl_->shapeOfCollection(name);
  if (shape != Shape::List) return;  // made with the table
  impl_->withWriter([&](Database& db, auto&, auto&) { Impl::createIndex(db, name, index); });
}

json StateStore::recordsWhere(std::string_view fileName, const Match& match, std::size_t offset,
                              std::size_t limit) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  // Also the answer for a configuration name: the queries by match work on tables and do not look
  // into files.
  if (!shape) return json::array();
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  return impl_->withReader([&](Database& db) {
    json found = json::array();
    auto statement = db.prepare("SELECT body FROM " + tableOf(name) + whereClause(match) +
                                " ORDER BY seq LIMIT ? OFFSET ?");
    // The limit and offset follow the match's values, so with two values they are placeholders 3
    // and 4. Ordering by seq keeps pages consistent with one another.
    const int next = bindMatch(statement, match);
    constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
    // SQLite reads a negative limit as none, so a limit past the signed range means all remaining
    // rows. The offset is capped instead, as a negative one would be taken as zero.
    statement.bindInt64(next, limit >= kMax ? -1 : static_cast<std::int64_t>(limit));
    statement.bindInt64(next + 1, static_cast<std::int64_t>(std::min(offset, kMax)));
    while (statement.step()) found.push_back(parseRow(statement.row().get<std::string>(0)));
    return found;
  });
}

json StateStore::recordsWhereAny(std::string_view fileName, const std::vector<Match>& alternatives) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  if (!shape || alternatives.empty()) return json::array();
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  std::string where;
  for (const auto& match : alternatives) {
    // An alternative without conditions matches every record, so the others cannot add anything.
    // It would also leave empty parentheses in the SQL.
    if (match.empty()) return records(name);
    where += (where.empty() ? " WHERE (" : " OR (") + matchClause(match) + ")";
  }
  return impl_->withReader([&](Database& db) {
    json found = json::array();
    auto statement = db.prepare("SELECT body FROM " + tableOf(name) + where + " ORDER BY seq");
    int next = 1;
    // The placeholders are numbered through all alternatives, so each one starts where the last
    // ended. As it is a single query, a record that fits two alternatives is returned once, in its
    // place in the list.
    for (const auto& match : alternatives) next = bindMatch(statement, match, next);
    while (statement.step()) found.push_back(parseRow(statement.row().get<std::string>(0)));
    return found;
  });
}

std::size_t StateStore::countWhere(std::string_view fileName, const Match& match) const {
  const std::string name = checkedName(fileName);
  const auto shape = isConfiguration(name) ? std::nullopt : impl_->shapeOfCollection(name);
  if (!shape) return 0;
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  return impl_->withReader([&](Database& db) { return impl_->countMatching(db, name, match); });
}

namespace {

// The oldest record of the list collection `name` that matches (its seq and value), read by the
// writer inside its transaction; nullopt when there is none.
std::optional<std::pair<std::int64_t, json>> oldestMatching(Database& db, const std::string& name,
                                                            const std::optional<Shape>& shape,
                                                            const StateStore::Match& match) {
  if (!shape) return std::nullopt;
  if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
  // Ordered by seq and stopped at the first row, so when several records match it is the one
  // earliest in the list that is taken.
  auto statement = db.prepare("SELECT seq, body FROM " + tableOf(name) + whereClause(match) + " ORDER BY seq LIMIT 1");
  bindMatch(statement, match);
  if (!statement.step()) return std::nullopt;
  return std::pair{statement.row().get<std::int64_t>(0), parseRow(statement.row().get<std::string>(1))};
}

}  // namespace

bool StateStore::updateRecordWhere(std::string_view fileName, const Match& match,
                                   const std::function<void(json&)>& change) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file, not a list");
  bool found = false;
  impl_->withWriter([&](Database& db, auto&, auto&) {
    auto oldest = oldestMatching(db, name, impl_->shapeOfCollection(name), match);
    if (!oldest) return;
    // Tells that a record matched, not that it changed: a callback that leaves it alone still
    // makes the method return true.
    found = true;
    json& value = oldest->second;
    // A copy to compare with, so an unchanged record costs no write. An update keeps the row's
    // seq, and with it the record's place in the list and the list's row count.
    const json before = value;
    change(value);
    if (value != before)
      db.execute("UPDATE " + tableOf(name) + " SET body = ? WHERE seq = ?", dump(value), oldest->first);
  });
  return found;
}

bool StateStore::removeRecordTree(std::string_view fileName, const Match& match, std::string_view idMember,
                                  std::string_view parentMember, const std::function<void(const json&)>& check) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file, not a list");
  bool found = false;
  // Removes the oldest matching record and everything below it, where a child is a record whose
  // parentMember holds its parent's idMember. The rows are first collected and then deleted, all
  // in one transaction.
  impl_->withWriter([&](Database& db, auto&, auto&) {
    const auto oldest = oldestMatching(db, name, impl_->shapeOfCollection(name), match);
    if (!oldest) return;
    found = true;
    const std::string table = tableOf(name);
    const json& record = oldest->second;
    // Runs before any row is deleted, with the record found. Throwing from it leaves the list as
    // it was.
    check(record);
    std::set<std::int64_t> removed{oldest->first};
    Match children;
    // Children share all conditions but the id. For a match of post = "p1" and id = "c1" they are
    // sought with post = "p1" and parent_id = the current parent, so the walk stays within the
    // same post.
    for (const auto& entry : match) {
      if (entry.first != idMember) children.push_back(entry);
    }
    std::string childId;  // the parent whose children the statement looks for: bound as a view of it
    // The entry needs a value from the start, because matchClause() writes "= ?" for a value and
    // IS NULL without one. The real parent is put in before each search.
    children.emplace_back(parentMember, std::string_view());
    auto child = db.prepare("SELECT seq, " + memberExpr(idMember) + " FROM " + table + whereClause(children));
    std::vector<std::string> parents;
    std::set<std::string> seen;
    // Without a text id nothing can refer to the record as its parent, so it is removed alone.
    if (const auto id = record.find(std::string(idMember)); id != record.end() && id->is_string()) {
      parents.push_back(id->get<std::string>());
      seen.insert(parents.back());
    }
    // Goes through the tree with a stack instead of recursion, so a deep thread does not use up
    // the call stack. From c1 with children c2 and c3 it takes c3 and what is below it next, then
    // c2.
    while (!parents.empty()) {
      childId = std::move(parents.back());
      parents.pop_back();
      children.back().second = childId;
      // The statement has to be reset before it can be bound to the next parent; its SQL is
      // compiled once for the whole walk.
      child.reset();
      bindMatch(child, children);
      while (child.step()) {
        const Row row = child.row();
        removed.insert(row.get<std::int64_t>(0));
        // The record itself is already marked for removal; having no text id, it just has no
        // children to follow.
        if (row.type(1) != platform::sql::ColumnType::Text) continue;
        // insert() reports whether the id is new. Records that name each other as parent would
        // otherwise keep the loop going forever.
        if (auto id = row.get<std::string>(1); seen.insert(id).second) parents.push_back(std::move(id));
      }
    }
    auto remove = db.prepare("DELETE FROM " + table + " WHERE seq = ?");
    for (const auto seq : removed) {
      remove.bindAll(seq);
      remove.run();
      remove.reset();
    }
    // The removal changed the number of rows, so the next bounded append has to count afresh.
    impl_->listRows.erase(name);
  });
  return found;
}

std::size_t StateStore::removeRecordsWhere(std::string_view fileName, const Match& match) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file, not a list");
  // An empty match is every record: never what a caller removing some of them means.
  if (match.empty()) throw std::invalid_argument("removing records needs a match");
  std::size_t removed = 0;
  impl_->withWriter([&](Database& db, auto&, auto&) {
    const auto shape = impl_->shapeOfCollection(name);
    if (!shape) return;
    if (*shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
    auto statement = db.prepare("DELETE FROM " + tableOf(name) + whereClause(match));
    bindMatch(statement, match);
    // The number of rows the DELETE took out; it stays 0 when the collection does not exist.
    removed = static_cast<std::size_t>(statement.run());
    impl_->listRows.erase(name);
  });
  return removed;
}

void StateStore::appendRecordChecked(std::string_view fileName, const json& record, const Match& match,
                                     const std::function<void(std::size_t)>& check) {
  appendRecordCounted(
      fileName, match,
      [&](std::size_t matching) {
        // A throw from the check leaves before the insert, so the record is not added. The largest
        // size_t passed as the bound means no bound.
        check(matching);
        return record;
      },
      static_cast<std::size_t>(-1));
}

void StateStore::appendRecordCounted(std::string_view fileName, const Match& match,
                                     const std::function<json(std::size_t matching)>& make, std::size_t maxRecords) {
  const std::string name = checkedName(fileName);
  if (isConfiguration(name)) throw StateError("state file " + name + " is a configuration file, not a list");
  impl_->withWriter([&](Database& db, auto& changedShape, auto& rowsAfter) {
    const auto shape = impl_->shapeOfCollection(name);
    if (shape && *shape != Shape::List) throw StateError("state file " + name + " does not hold a list");
    // Counted in the transaction that inserts, so two requests cannot both see the last free place
    // and both take it. With an empty match make() gets 0, not the size of the list.
    const std::size_t matching = shape && !match.empty() ? impl_->countMatching(db, name, match) : 0;
    // Called before the table is made, so a refusal by exception on a first append leaves no
    // trace.
    const json record = make(matching);
    if (!shape) {
      impl_->createTable(db, name, Shape::List);
      changedShape.emplace(name, Shape::List);
    }
    // Without a bound the rows are not counted (a count of a table not yet counted reads it all).
    const bool bounded = maxRecords < static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
    std::int64_t rows = bounded ? impl_->rowsOf(db, name) : 0;
    db.execute("INSERT INTO " + tableOf(name) + " (key, body) VALUES (NULL, ?)", dump(record));
    if (!bounded) {
      // The list has grown by a row that was not counted, so a total remembered from earlier would
      // be wrong.
      impl_->listRows.erase(name);
      return;
    }
    // With a bound of 100 and 100 rows the insert makes 101, one is dropped and 100 is remembered.
    // Unlike the batch append, the new record is in before the oldest goes.
    ++rows;
    const auto bound = static_cast<std::int64_t>(maxRecords);
    if (rows > bound) {
      Impl::dropOldest(db, name, rows, rows - bound);
      rows = bound;
    }
    rowsAfter.emplace(name, rows);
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
    // The sum over no rows is NULL, which coalesce() in the query turns into 0. A record counts
    // with the length of its stored compact text.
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
    // Records are parsed and passed on one at a time, so a long list is not held in memory whole.
    // The number given with each is its seq, which recordAt() accepts.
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
    // The row may have been removed since its number was handed out. As numbers are not used
    // again, that gives nullopt and not some other record.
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
    // Seqs start at 1, so 0 stands for a list without rows as well as for a missing one. The value
    // is the highest seq present now, so it goes down when the newest record is removed.
    return db
        .queryOne("SELECT coalesce(max(seq), 0) FROM " + tableOf(name),
                  [](const Row& row) { return row.get<std::int64_t>(0); })
        .value_or(0);
  });
}

}  // namespace dotwell::services
