#include <Platform/Storage/UserDefaults.h>

#include <Platform/Storage/StorageLog.h>
#include <Platform/Storage/AtomicFile.h>
#include <Platform/Storage/Container.h>
#include <Platform/Storage/DamagedFile.h>
#include <Platform/Storage/PropertyList.h>
#include <Platform/Storage/StorageFull.h>

#include <Platform/Core/Clock.h>
#include <Platform/Core/Executor.h>

#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <functional>
#include <ctime>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace platform {

namespace {

namespace fs = std::filesystem;

void checkSuiteName(const std::string& name) {
  bool valid = !name.empty() && name.size() <= 200 && name.front() != '.';
  for (char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                         c == '-' || c == '_';
    valid = valid && allowed;
  }
  if (!valid) throw std::invalid_argument("invalid user-defaults suite name");
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<double> parseReal(std::string_view text) {
  text = trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::int64_t truncated(double value) {
  if (std::isnan(value)) return 0;
  // Clamped: converting an out-of-range double to an integer is undefined.
  if (value >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
  std::string_view digits = trimmed(text);
  if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (ec == std::errc() && end == digits.data() + digits.size() && !digits.empty()) return value;
  if (auto real = parseReal(text)) return truncated(*real);
  return std::nullopt;
}

// Set once the process has begun to exit: from then on a failed write is not logged, as the
// logging may already be gone.
std::atomic<bool> processExiting{false};

struct ObserverEntry {
  std::uint64_t id;
  UserDefaults::Observer callback;
  std::atomic<bool> active{true};
};

// One thread writes the suites of the process, started by the first change of any suite and kept
// for the life of the process: a store costs no thread of its own, and a start-up that makes its
// stores does not wait for a thread to start each time. Writes run one after another in the order
// they were asked for. A forked child has no copy of its parent's thread, and the copies of its
// parent's lock and condition may be in a state only the parent's threads could end: the child
// gets a writer of its own, made anew at its first write, and what its parent had queued is left
// to the parent. The child's writer is made there and not in an at-fork handler: a handler runs
// while the allocator and other libraries' locks may still be held by the forking thread's
// neighbours (the sanitizers' allocator, a library forking to start a helper), so it must neither
// allocate nor lock.
class SuiteWriter {
 public:
  static SuiteWriter& forThisProcess() {
    const pid_t self = ::getpid();
    SuiteWriter* seen = current().load(std::memory_order_acquire);
    for (;;) {
      if (seen != nullptr && seen->process_ == self) return *seen;
      auto* made = new SuiteWriter(self);
      // Another thread of this process may have made one first: then that one serves.
      if (current().compare_exchange_strong(seen, made, std::memory_order_acq_rel)) return *made;
      delete made;
    }
  }

  void enqueue(std::function<void()> write) {
    std::lock_guard lock(mutex_);
    if (!thread_) thread_ = std::make_unique<std::thread>([this] { run(); });
    queue_.push_back(std::move(write));
    wake_.notify_one();
  }

 private:
  explicit SuiteWriter(pid_t process) : process_(process) {}

  // Never destroyed: suites may still be flushed while statics go away at exit, and a child's
  // copy of its parent's writer cannot be (its thread is not there to join).
  static std::atomic<SuiteWriter*>& current() {
    static std::atomic<SuiteWriter*> writer{nullptr};
    return writer;
  }

  [[noreturn]] void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return !queue_.empty(); });
      std::function<void()> write = std::move(queue_.front());
      queue_.pop_front();
      lock.unlock();
      write();
      write = nullptr;  // what it holds goes before the lock is taken again
      lock.lock();
    }
  }

  const pid_t process_;  // the process whose thread this writer starts
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;  // guarded by mutex_
  std::unique_ptr<std::thread> thread_;      // guarded by mutex_
};

}  // namespace

struct UserDefaults::Impl : std::enable_shared_from_this<UserDefaults::Impl> {
  std::string suite;
  fs::path folder;
  fs::path file;
  /// A second copy of the suite, written after the file: the suite holds what the person earned
  /// (coins, streaks, consents), and a damaged file must not take it all.
  fs::path previous;
  // Where earlier versions kept the copy (and where it stays when no other folder is given).
  fs::path previousBeside;

  mutable std::mutex mutex;
  DefaultsValue::Dictionary values;
  DefaultsValue::Dictionary registered;

  std::mutex observersMutex;
  std::multimap<std::string, std::shared_ptr<ObserverEntry>> observers;
  std::uint64_t nextObserverId = 1;

  std::optional<DefaultsValue> effectiveLocked(const std::string& key) const {
    if (auto it = values.find(key); it != values.end()) return it->second;
    if (auto it = registered.find(key); it != registered.end()) return it->second;
    return std::nullopt;
  }

  // Throws PropertyListError before anything is written when the suite cannot be encoded.
  std::string encodeLocked() const { return PropertyList::toBinary(DefaultsValue(values)); }

  // The pending write. Every change bumps `changes` and queues the suite with the process's
  // writer unless it is queued already; the write takes the values as they are when it runs, so
  // changes made meanwhile go out together in one write. `written` is the last change a finished
  // write (or a failed one, which the next change retries) accounts for.
  std::condition_variable writeDone;
  std::uint64_t changes = 0;
  std::uint64_t written = 0;
  bool queued = false;
  bool writing = false;
  // A write refused for lack of space is tried again after this long.
  static constexpr std::chrono::seconds kRetryInterval{5};
  bool retryScheduled = false;
  // The process whose writer the suite's changes went to; none before the first change.
  pid_t writerProcess = 0;

  ~Impl() { stopWriter(); }

  void markChangedLocked() {
    ++changes;
    // A forked child's copy of a write its parent queued or had under way is the parent's.
    if (writerProcess != ::getpid()) {
      writerProcess = ::getpid();
      queued = false;
      writing = false;
    }
    if (!queued) {
      queued = true;
      SuiteWriter::forThisProcess().enqueue([self = shared_from_this()] { self->writePending(); });
    }
  }

  void writePending() {
    std::unique_lock lock(mutex);
    queued = false;
    if (changes == written) {
      writeDone.notify_all();
      return;
    }
    const std::uint64_t upTo = changes;
    std::string encoded;
    try {
      encoded = encodeLocked();
    } catch (const PropertyListError&) {
      // Every value was checked when it was set; kept so a bad value can never stop the writes.
      written = upTo;
      writeDone.notify_all();
      return;
    }
    writing = true;
    lock.unlock();
    const bool lackedSpace = !save(encoded);
    lock.lock();
    writing = false;
    written = upTo;
    writeDone.notify_all();
    // What the disk had no room for stays in memory and is written again until it fits; waiters
    // (flush, quit) are not held up by a full disk meanwhile.
    if (lackedSpace && !retryScheduled) {
      retryScheduled = true;
      Clock::shared().schedule(kRetryInterval, ioPool(), [weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self) return;
        std::lock_guard held(self->mutex);
        self->retryScheduled = false;
        self->markChangedLocked();
      });
    }
  }

  /// False when the disk had no room for the suite.
  bool save(const std::string& encoded) const {
    try {
      writeFileAtomically(file, encoded);
      // After the file: a kill between the two leaves the file new and the copy one write older.
      if (previous != previousBeside) createPrivateFolder(previous.parent_path());
      writeFileAtomically(previous, encoded);
      if (previous != previousBeside) {
        std::error_code stale;
        fs::remove(previousBeside, stale);  // an earlier version's copy, older than this one now
      }
    } catch (const StorageError& error) {
      // A folder that is gone (a test's, a container being removed) has no one left to tell.
      std::error_code ec;
      if (processExiting.load() || !fs::is_directory(folder, ec)) return true;
      storageLog().error("could not save defaults suite {}: {}", suite, error.what());
      return !StorageFull::isLackOfSpace(error.code());
    }
    return true;
  }

  void flush() {
    std::unique_lock lock(mutex);
    if (writerProcess != ::getpid()) return;  // nothing changed in this process
    const std::uint64_t target = changes;
    writeDone.wait(lock, [&] { return written >= target; });
  }

  // Writes what is pending and waits for it (and for a write under way) to end.
  void stopWriter() {
    std::unique_lock lock(mutex);
    if (writerProcess != ::getpid()) return;
    writeDone.wait(lock, [&] { return written >= changes && !writing; });
  }

  void load() {
    bool absent = false;
    if (auto read = readCopy(file, absent)) {
      values = std::move(*read);
      return;
    }
    // The file is damaged (set aside) or gone: the copy beside it holds the suite as of the last
    // write, or the one before.
    bool copyAbsent = false;
    auto read = readCopy(previous, copyAbsent);
    if (!read && copyAbsent && previous != previousBeside) read = readCopy(previousBeside, copyAbsent);
    if (read) {
      if (!absent) storageLog().warning("defaults suite {} read from its previous copy", suite);
      values = std::move(*read);
    }
  }

  /// The suite `path` holds; none when it is absent (`absent` set) or damaged (then set aside).
  std::optional<DefaultsValue::Dictionary> readCopy(const fs::path& path, bool& absent) const {
    std::optional<std::string> content;
    try {
      content = readFile(path, kMaxFileBytes);
    } catch (const StorageError& error) {
      moveAside(path, error.what());
      return std::nullopt;
    }
    if (!content) {
      absent = true;
      return std::nullopt;
    }
    try {
      DefaultsValue parsed = PropertyList::parse(*content, kMaxFileBytes);
      if (!parsed.isDictionary()) {
        moveAside(path, "top level is a " + std::string(typeName(parsed)) + ", not a dictionary");
        return std::nullopt;
      }
      return *parsed.dictionaryValue();
    } catch (const PropertyListError& error) {
      moveAside(path, error.what());
    }
    return std::nullopt;
  }

  // Keeps the unreadable file for inspection; the suite starts from its other copy, or empty.
  void moveAside(const fs::path& path, const std::string& reason) const {
    setAsideDamaged(path, "defaults suite " + suite + ": " + reason);
  }

  void notify(const std::string& key, const std::optional<DefaultsValue>& value) {
    std::vector<std::shared_ptr<ObserverEntry>> targets;
    {
      std::lock_guard lock(observersMutex);
      auto [begin, end] = observers.equal_range(key);
      for (auto it = begin; it != end; ++it) targets.push_back(it->second);
    }
    for (const auto& entry : targets) {
      if (entry->active.load()) entry->callback(value);
    }
  }
};

DefaultsObservation& DefaultsObservation::operator=(DefaultsObservation&& other) noexcept {
  if (this != &other) {
    cancel();
    cancel_ = std::move(other.cancel_);
    other.cancel_ = nullptr;
  }
  return *this;
}

void DefaultsObservation::cancel() {
  if (cancel_) {
    auto cancel = std::move(cancel_);
    cancel_ = nullptr;
    cancel();
  }
}

UserDefaults& UserDefaults::standard() { return *suite(std::string(kStandardSuite)); }

namespace {

struct SuiteRegistry {
  std::mutex mutex;
  std::map<std::pair<fs::path, std::string>, std::shared_ptr<UserDefaults>> suites;
};

// Kept for the life of the program: references handed out by standard() stay valid. Its suites
// are never destroyed, so what they hold pending is written when the process exits normally
// (quietly: the logging may be gone by then); the app flushes them itself before that.
SuiteRegistry& suiteRegistry() {
  static SuiteRegistry* registry = [] {
    auto* made = new SuiteRegistry();
    std::atexit([] {
      processExiting.store(true);
      UserDefaults::flushAllSuites();
    });
    return made;
  }();
  return *registry;
}

}  // namespace

std::shared_ptr<UserDefaults> UserDefaults::suite(std::string name) {
  checkSuiteName(name);
  fs::path folder = Container::shared().preferences();
  auto& registry = suiteRegistry();
  std::lock_guard lock(registry.mutex);
  auto& slot = registry.suites[{folder, name}];
  // The copy lives outside the preferences folder: a file or a link in that folder's place takes
  // the folder's files with it when it is set aside, and the copy is what brings the settings
  // (consent, onboarding, what was earned) back.
  if (!slot)
    slot = std::make_shared<UserDefaults>(name, folder, Container::shared().applicationSupport() / "Preferences");
  return slot;
}

void UserDefaults::flushAllSuites() {
  std::vector<std::shared_ptr<UserDefaults>> suites;
  {
    auto& registry = suiteRegistry();
    std::lock_guard lock(registry.mutex);
    for (const auto& [where, suite] : registry.suites) suites.push_back(suite);
  }
  for (const auto& suite : suites) suite->flush();
}

UserDefaults::UserDefaults(std::string suiteName, fs::path folder, std::optional<fs::path> copyFolder)
    : impl_(std::make_shared<Impl>()) {
  checkSuiteName(suiteName);
  createPrivateFolder(folder);
  impl_->suite = std::move(suiteName);
  impl_->folder = std::move(folder);
  impl_->file = impl_->folder / (impl_->suite + ".plist");
  impl_->previousBeside = impl_->folder / (impl_->suite + ".plist.previous");
  impl_->previous = copyFolder ? *copyFolder / (impl_->suite + ".plist.previous") : impl_->previousBeside;
  impl_->load();
}

UserDefaults::~UserDefaults() { impl_->stopWriter(); }

void UserDefaults::flush() { impl_->flush(); }

const std::string& UserDefaults::suiteName() const { return impl_->suite; }
fs::path UserDefaults::filePath() const { return impl_->file; }

void UserDefaults::set(std::string_view key, DefaultsValue value) {
  const std::string name(key);
  std::optional<DefaultsValue> notice;
  {
    std::lock_guard lock(impl_->mutex);
    auto& values = impl_->values;
    // Refused here, before anything changes, rather than by the write later on.
    PropertyList::checkWritable(name, value);
    auto& stored = values.insert_or_assign(name, std::move(value)).first->second;
    impl_->markChangedLocked();
    notice = stored;
  }
  impl_->notify(name, notice);
}

std::optional<DefaultsValue> UserDefaults::object(std::string_view key) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->effectiveLocked(std::string(key));
}

bool UserDefaults::boolValue(std::string_view key) const {
  auto value = object(key);
  if (!value) return false;
  if (auto b = value->boolValue()) return *b;
  if (auto i = value->integerValue()) return *i != 0;
  if (auto r = value->realValue()) return *r != 0.0;
  return false;
}

std::int64_t UserDefaults::integer(std::string_view key) const {
  auto value = object(key);
  if (!value) return 0;
  if (auto i = value->integerValue()) return *i;
  if (auto r = value->realValue()) return truncated(*r);
  if (auto b = value->boolValue()) return *b ? 1 : 0;
  if (auto s = value->stringValue()) return parseInteger(*s).value_or(0);
  return 0;
}

double UserDefaults::real(std::string_view key) const {
  auto value = object(key);
  if (!value) return 0;
  if (auto r = value->realValue()) return *r;
  if (auto i = value->integerValue()) return static_cast<double>(*i);
  if (auto b = value->boolValue()) return *b ? 1.0 : 0.0;
  if (auto s = value->stringValue()) return parseReal(*s).value_or(0.0);
  return 0;
}

std::optional<std::string> UserDefaults::string(std::string_view key) const {
  auto value = object(key);
  return value ? value->stringValue() : std::nullopt;
}

std::optional<DefaultsValue::Data> UserDefaults::data(std::string_view key) const {
  auto value = object(key);
  return value ? value->dataValue() : std::nullopt;
}

std::optional<DefaultsValue::Date> UserDefaults::date(std::string_view key) const {
  auto value = object(key);
  return value ? value->dateValue() : std::nullopt;
}

std::optional<DefaultsValue::Array> UserDefaults::array(std::string_view key) const {
  auto value = object(key);
  return value ? value->arrayValue() : std::nullopt;
}

std::optional<DefaultsValue::Dictionary> UserDefaults::dictionary(std::string_view key) const {
  auto value = object(key);
  return value ? value->dictionaryValue() : std::nullopt;
}

bool UserDefaults::isInteger(std::string_view key) const {
  auto value = object(key);
  return value && value->isInteger();
}

void UserDefaults::remove(std::string_view key) {
  const std::string name(key);
  std::optional<DefaultsValue> notice;
  {
    std::lock_guard lock(impl_->mutex);
    auto it = impl_->values.find(name);
    if (it == impl_->values.end()) return;
    impl_->values.erase(it);
    impl_->markChangedLocked();
    notice = impl_->effectiveLocked(name);
  }
  impl_->notify(name, notice);
}

void UserDefaults::removeDomain() {
  std::vector<std::pair<std::string, std::optional<DefaultsValue>>> notices;
  {
    std::unique_lock lock(impl_->mutex);
    // A write under way would bring the file back after it is deleted; a pending one is dropped.
    impl_->writeDone.wait(lock, [&] { return !impl_->writing; });
    impl_->written = impl_->changes;
    DefaultsValue::Dictionary removed = std::move(impl_->values);
    impl_->values.clear();
    std::error_code ec;
    fs::remove(impl_->file, ec);
    if (ec) storageLog().error("could not delete defaults suite file {}: {}", impl_->suite, ec.message());
    for (const auto& copy : {impl_->previous, impl_->previousBeside}) {
      fs::remove(copy, ec);
      if (ec) storageLog().error("could not delete defaults suite copy {}: {}", impl_->suite, ec.message());
    }
    for (const auto& [key, value] : removed) notices.emplace_back(key, impl_->effectiveLocked(key));
  }
  for (const auto& [key, value] : notices) impl_->notify(key, value);
}

DefaultsValue::Dictionary UserDefaults::dictionaryRepresentation() const {
  std::lock_guard lock(impl_->mutex);
  DefaultsValue::Dictionary merged = impl_->registered;
  for (const auto& [key, value] : impl_->values) merged.insert_or_assign(key, value);
  return merged;
}

void UserDefaults::registerDefaults(const DefaultsValue::Dictionary& defaults) {
  std::lock_guard lock(impl_->mutex);
  for (const auto& [key, value] : defaults) impl_->registered.insert_or_assign(key, value);
}

DefaultsObservation UserDefaults::observe(std::string_view key, Observer observer) {
  auto entry = std::make_shared<ObserverEntry>();
  entry->callback = std::move(observer);
  std::string name(key);
  {
    std::lock_guard lock(impl_->observersMutex);
    entry->id = impl_->nextObserverId++;
    impl_->observers.emplace(name, entry);
  }
  std::weak_ptr<Impl> weak = impl_;
  return DefaultsObservation([weak, name = std::move(name), entry] {
    entry->active.store(false);
    auto impl = weak.lock();
    if (!impl) return;
    std::lock_guard lock(impl->observersMutex);
    auto [begin, end] = impl->observers.equal_range(name);
    for (auto it = begin; it != end; ++it) {
      if (it->second == entry) {
        impl->observers.erase(it);
        break;
      }
    }
  });
}

}  // namespace platform
