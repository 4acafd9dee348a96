/*
 * Holds queues of scripted answers by upper-case method and exact path, plus a gate where worker
 * threads can be parked. take() uses up one time of the front answer and removes a queue with its
 * last answer, so no key in the map has an empty queue. At the gate one mutex and one condition
 * variable serve both sides: held workers waiting for a release or close, and a thread waiting
 * until enough of them are held.
 */
#include <Services/ScriptBook.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace dotwell::services {

namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

}  // namespace

void ScriptBook::add(std::string_view method, std::string_view path, ScriptedAnswer answer) {
  if (answer.status < 100 || answer.status > 599) {
    throw std::invalid_argument("scripted status out of range: " + std::to_string(answer.status));
  }
  if (answer.times < 1) throw std::invalid_argument("a script must answer at least one request");
  if (path.empty() || path.front() != '/') throw std::invalid_argument("script path must start with '/'");
  std::lock_guard lock(mutex_);
  scripts_[{upper(method), std::string(path)}].push_back(std::move(answer));
}

std::optional<ScriptedAnswer> ScriptBook::take(std::string_view method, std::string_view path) {
  std::lock_guard lock(mutex_);
  // HEAD is answered like GET, so a GET script covers it.
  const std::string key = method == "HEAD" ? std::string("GET") : upper(method);
  auto it = scripts_.find(std::pair<std::string, std::string>{key, std::string(path)});
  if (it == scripts_.end()) return std::nullopt;
  auto& queue = it->second;
  ScriptedAnswer answer = queue.front();
  // With times at 2 the first take leaves 1 and the answer stays in front; the second leaves 0 and
  // removes it.
  if (--queue.front().times == 0) queue.pop_front();
  if (queue.empty()) scripts_.erase(it);
  answer.times = 1;
  return answer;
}

void ScriptBook::clear() {
  std::lock_guard lock(mutex_);
  scripts_.clear();
}

void ScriptBook::holdUntilReleased() {
  std::unique_lock lock(mutex_);
  if (closed_) return;
  // The wait compares with the release count seen on entry, so a release frees the workers already
  // held, and one arriving later waits for the next.
  const std::uint64_t generation = releases_;
  ++stalled_;
  changed_.notify_all();
  changed_.wait(lock, [&] { return closed_ || releases_ != generation; });
  --stalled_;
  changed_.notify_all();
}

void ScriptBook::releaseStalled() {
  std::lock_guard lock(mutex_);
  ++releases_;
  changed_.notify_all();
}

bool ScriptBook::waitForStalled(std::size_t count, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return stalled_ >= count; });
}

std::size_t ScriptBook::stalledCount() const {
  std::lock_guard lock(mutex_);
  return stalled_;
}

void ScriptBook::close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  changed_.notify_all();
}

}  // namespace dotwell::services
