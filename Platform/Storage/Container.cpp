#include <Platform/Storage/Container.h>

#include <Platform/Storage/DamagedFile.h>
#include <Platform/Storage/StorageError.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDocuments = "Documents";
constexpr std::string_view kLibrary = "Library";
constexpr std::string_view kCaches = "Library/Caches";
constexpr std::string_view kApplicationSupport = "Library/Application Support";
constexpr std::string_view kPreferences = "Library/Preferences";
constexpr std::string_view kCredentials = "Library/Credentials";
constexpr std::string_view kTmp = "tmp";

void createFolderIn(const fs::path& root, const fs::path& folder);

void createAll(const fs::path& root) {
  // Files the app creates by other means than the storage layer (a database, a log) are private
  // too: the process's umask is narrowed once it has a container.
  ::umask(077);
  for (auto sub : {kDocuments, kLibrary, kCaches, kApplicationSupport, kPreferences, kTmp}) {
    createFolderIn(root, root / sub);
  }
  const fs::path credentials = root / kCredentials;
  createFolderIn(root, credentials);
  std::error_code ec;
  fs::permissions(credentials, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) throw StorageError("chmod", credentials, ec.value());
}

bool isPrefix(const fs::path& base, const fs::path& path) {
  auto b = base.begin();
  auto p = path.begin();
  for (; b != base.end(); ++b, ++p) {
    if (b->empty()) continue;  // trailing separator of the base
    if (p == path.end() || *b != *p) return false;
  }
  return true;
}

// One path part that names an entry of its folder: no separator, not "." or "..".
bool containerPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// An absolute path already in normal form: every part a plain name, no trailing separator.
bool containerPlainNormalPath(std::string_view path) {
  if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
  for (std::size_t start = 1; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (!containerPlainName(path.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

// Whether no part of `relative` below `base` is a symbolic link on disk (parts that are not
// there cannot be links); nothing when a part cannot be looked at.
std::optional<bool> noLinkBelow(const fs::path& base, const fs::path& relative) {
  fs::path walked = base;
  for (const auto& part : relative) {
    walked /= part;
    struct stat status {};
    if (::lstat(walked.c_str(), &status) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return true;
      return std::nullopt;
    }
    if (S_ISLNK(status.st_mode)) return false;
  }
  return true;
}

/// Creates `folder` and its missing parents as rwx------. Below `root` (the container's root,
/// empty when there is none), whatever stands where a folder belongs (a file, a link, a device)
/// is set aside as damaged and the folder made anew: left there, it would stop every launch, or
/// lead the app's writes out of its container.
void createFolderIn(const fs::path& root, const fs::path& folder) {
  std::error_code ec;
  const bool inContainer = !root.empty() && folder != root && isPrefix(root, folder);
  const auto status = fs::symlink_status(folder, ec);
  if (fs::is_directory(status)) return;
  if (inContainer && fs::exists(status)) {
    setAsideDamaged(folder, fs::is_symlink(status) ? "a link where a folder belongs" : "not a folder");
  } else if (!inContainer && fs::is_directory(folder, ec)) {
    return;  // outside the container a link to a folder is the user's choice
  }
  if (folder.has_parent_path() && folder.parent_path() != folder) createFolderIn(root, folder.parent_path());
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) throw StorageError("create folder", folder, errno);
  if (!fs::is_directory(folder, ec)) throw StorageError("create folder", folder, ENOTDIR);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
  if (ec) throw StorageError("chmod", folder, ec.value());
}

}  // namespace

bool isInsideContainer(const fs::path& path) {
  fs::path root;
  {
    Container& container = Container::storage();
    std::lock_guard lock(container.mutex_);
    root = container.root_;
  }
  std::error_code ec;
  const fs::path normal = fs::absolute(path, ec).lexically_normal();
  return !root.empty() && normal != root && isPrefix(root, normal);
}

void createPrivateFolder(const fs::path& folder) {
  fs::path root;
  {
    Container& container = Container::storage();
    std::lock_guard lock(container.mutex_);
    root = container.root_;
  }
  createFolderIn(root, fs::absolute(folder).lexically_normal());
}

Container& Container::storage() {
  // Never destroyed: other statics may still write files while the program exits.
  static Container* container = new Container();
  return *container;
}

Container& Container::shared() {
  Container& container = storage();
  std::lock_guard lock(container.mutex_);
  if (container.root_.empty()) {
    fs::path root = defaultRoot();
    createAll(root);
    container.root_ = std::move(root);
  }
  return container;
}

void Container::setUp(fs::path root) {
  if (root.empty()) throw StorageError("set up container", root, EINVAL, "empty root");
  root = fs::absolute(root).lexically_normal();
  createAll(root);

  Container& container = storage();
  std::lock_guard lock(container.mutex_);
  container.root_ = std::move(root);
}

fs::path Container::defaultRoot() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
    fs::path base{xdg};
    // Relative values are invalid by the XDG rules and are ignored.
    if (base.is_absolute()) return base / "dotwell";
  }
  fs::path home;
  if (const char* env = std::getenv("HOME"); env != nullptr && *env != '\0') {
    home = env;
  } else if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir) {
    home = entry->pw_dir;
  } else {
    throw StorageError("find home folder", "~", ENOENT);
  }
  return home / ".local" / "share" / "dotwell";
}

fs::path Container::under(std::string_view relative) const {
  std::lock_guard lock(mutex_);
  return relative.empty() ? root_ : root_ / relative;
}

fs::path Container::root() const { return under({}); }
fs::path Container::documents() const { return under(kDocuments); }
fs::path Container::library() const { return under(kLibrary); }
fs::path Container::caches() const { return under(kCaches); }
fs::path Container::applicationSupport() const { return under(kApplicationSupport); }
fs::path Container::preferences() const { return under(kPreferences); }
fs::path Container::tmp() const { return under(kTmp); }
fs::path Container::credentials() const { return under(kCredentials); }

std::optional<fs::path> confined(const fs::path& base, std::string_view relative) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
  const fs::path rel{relative};
  fs::path result;
  if (containerPlainName(relative) && containerPlainNormalPath(base.native())) {
    // The common case, a file name straight inside a base in normal form, is its own normal
    // form: the lexical checks below would find exactly this.
    result = base / rel;
  } else {
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    for (const auto& part : rel) {
      if (part == "..") return std::nullopt;
    }
    const fs::path normalBase = base.lexically_normal();
    result = (base / rel).lexically_normal();
    if (!isPrefix(normalBase, result) || result.lexically_relative(normalBase) == ".") {
      return std::nullopt;
    }
  }

  // A symbolic link already on disk inside base could still point outside it. Without one below
  // base the lexical answer stands, and base itself (wherever its own links lead) is not walked.
  if (noLinkBelow(base, rel) == true) return result;
  std::error_code ec;
  const fs::path realBase = fs::weakly_canonical(base, ec);
  if (ec) return std::nullopt;
  const fs::path realResult = fs::weakly_canonical(result, ec);
  if (ec || !isPrefix(realBase, realResult)) return std::nullopt;
  return result;
}

}  // namespace platform
