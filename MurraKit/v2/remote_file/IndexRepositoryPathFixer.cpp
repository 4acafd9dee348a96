/*
 * Wraps another index so that it stores paths relative to the root while callers work with
 * absolute ones. writeIndex shortens an absolute path through relativize; the reads and the flow
 * pass each record through fixForReading, which joins the path to the root again and drops it when
 * the file is missing or lies outside. Stored relative paths therefore stay usable when the root
 * directory moves.
 */
#include <v2/remote_file/IndexRepositoryPathFixer.h>

#include <stdexcept>
#include <system_error>

namespace murra::v2::remote_file {

namespace {

struct Segments {
  bool absolute = false;
  std::vector<std::string> parts;
};

// Cuts a path at its slashes and drops empty and "." parts: "/a//b/./c/" becomes absolute with a,
// b, c. A ".." after another part is kept, not resolved, so "a/../b" has three parts.
Segments split(const std::string& text) {
  Segments out;
  out.absolute = !text.empty() && text.front() == '/';
  std::size_t start = 0;
  // The bound includes text.size() and each round moves start past the slash or the end, so the
  // loop ends: for "a", end is 1 and start becomes 2.
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('/', start), text.size());
    std::string part = text.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // ".." right after the root of an absolute path goes nowhere: "/.." is "/".
    if (part == ".." && out.absolute && out.parts.empty()) continue;
    out.parts.push_back(std::move(part));
  }
  return out;
}

/// True when `path` (absolute) lies in `root` (absolute) once "." and ".." are resolved lexically.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& root) {
  // Compared part by part, not as text, so "/data/files2" is not inside "/data/files". Normalising
  // first makes "/data/files/../x" count as "/data/x", which is outside. The root itself counts as
  // inside.
  const auto normalPath = path.lexically_normal();
  const auto normalRoot = root.lexically_normal();
  auto p = normalPath.begin();
  for (auto r = normalRoot.begin(); r != normalRoot.end(); ++r) {
    if (r->empty()) continue;  // trailing separator of the root
    if (p == normalPath.end() || *p != *r) return false;
    ++p;
  }
  return true;
}

}  // namespace

IndexRepositoryPathFixer::IndexRepositoryPathFixer(std::shared_ptr<core::RepositoryDevTool> devTool,
                                                   std::filesystem::path rootDir,
                                                   std::shared_ptr<IndexRepository> wrapped)
    : IndexRepository(std::move(devTool)), root_(std::move(rootDir)), wrapped_(std::move(wrapped)) {}

// Drops the common leading parts, then climbs once for each root part left over. With root
// "/data/files", "/data/files/a/b.jpg" gives "a/b.jpg" and "/data/other/x" gives "../other/x"; the
// second is stored as well, but fixForReading later finds it outside the root and drops it.
std::string IndexRepositoryPathFixer::relativize(const std::string& path, const std::string& root) {
  const Segments p = split(path);
  const Segments r = split(root);
  if (p.absolute != r.absolute) {
    throw std::invalid_argument("Paths of different roots cannot be relative to each other: " + path + " and " + root);
  }
  std::size_t k = 0;
  while (k < p.parts.size() && k < r.parts.size() && p.parts[k] == r.parts[k]) ++k;
  if (k == p.parts.size() && k == r.parts.size()) return ".";
  // A ".." left in the root cannot be climbed back out of, since the text does not tell which
  // directory it left.
  for (std::size_t i = k; i < r.parts.size(); ++i) {
    if (r.parts[i] == "..")
      throw std::invalid_argument("Impossible relative path to resolve: " + path + " and " + root);
  }
  std::string out;
  auto append = [&out](const std::string& part) {
    if (!out.empty()) out += '/';
    out += part;
  };
  for (std::size_t i = k; i < r.parts.size(); ++i) append("..");
  for (std::size_t i = k; i < p.parts.size(); ++i) append(p.parts[i]);
  return out;
}

// Gives the record with an absolute path to an existing file under the root, or with no path.
// Without one the entry looks as if it had not been downloaded, so DownloadQueue will fetch it
// again when its id is offered.
IndexRepository::RawIndex IndexRepositoryPathFixer::fixForReading(RawIndex index) const {
  if (!index.internalPath) return index;
  std::filesystem::path path(*index.internalPath);
  if (path.is_relative()) {
    // Joined by text, without normalisation.
    std::string joined = root_.string();
    if (joined.empty() || joined.back() != '/') joined += '/';
    const Segments segments = split(*index.internalPath);
    for (std::size_t i = 0; i < segments.parts.size(); ++i) {
      if (i > 0) joined += '/';
      joined += segments.parts[i];
    }
    path = joined;
  }
  // With ec a failed status call does not throw; the entry loses its path and the read goes on.
  std::error_code ec;
  const bool exists = std::filesystem::exists(std::filesystem::status(path, ec));
  if (ec || !exists || !isInside(path, root_)) {
    index.internalPath.reset();
  } else {
    index.internalPath = path.string();
  }
  return index;
}

void IndexRepositoryPathFixer::clear() { wrapped_->clear(); }

void IndexRepositoryPathFixer::del(const models::LocalId& localId) { wrapped_->del(localId); }

platform::Flow<std::optional<IndexRepository::RawIndex>> IndexRepositoryPathFixer::indexFlow(
    const models::LocalId& localId) {
  // The mapping holds a plain pointer to this object, so the flow may be collected only while this
  // repository lives.
  return wrapped_->indexFlow(localId).map([this](std::optional<RawIndex> index) -> std::optional<RawIndex> {
    if (!index) return std::nullopt;
    return fixForReading(std::move(*index));
  });
}

std::vector<IndexRepository::RawIndex> IndexRepositoryPathFixer::readAll() {
  auto all = wrapped_->readAll();
  for (auto& index : all) index = fixForReading(std::move(index));
  return all;
}

std::vector<IndexRepository::RawIndex> IndexRepositoryPathFixer::readGarbageableIndexes() {
  auto all = wrapped_->readGarbageableIndexes();
  // Garbage whose file is missing or outside the root arrives without a path, so the collector
  // deletes just its record.
  for (auto& index : all) index = fixForReading(std::move(index));
  return all;
}

std::optional<IndexRepository::RawIndex> IndexRepositoryPathFixer::readIndex(const models::LocalId& localId) {
  auto index = wrapped_->readIndex(localId);
  if (index) index = fixForReading(std::move(*index));
  return index;
}

std::optional<IndexRepository::RawIndex> IndexRepositoryPathFixer::readIndexFromRemoteId(
    const models::RemoteId& remoteId) {
  auto index = wrapped_->readIndexFromRemoteId(remoteId);
  if (index) index = fixForReading(std::move(*index));
  return index;
}

void IndexRepositoryPathFixer::writeIndex(const RawIndex& index) {
  // A relative path is taken as already relative to the root, because reading joins it to the
  // root.
  if (!index.internalPath || std::filesystem::path(*index.internalPath).is_relative()) {
    wrapped_->writeIndex(index);
    return;
  }
  RawIndex stored = index;
  // relativize may throw, and it runs before the wrapped write, so a path it refuses leaves the
  // stored record unchanged.
  stored.internalPath = relativize(*index.internalPath, root_.string());
  wrapped_->writeIndex(stored);
}

}  // namespace murra::v2::remote_file
