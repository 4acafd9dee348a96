#pragma once
// Where the local services' mails go: the confirmation, password-reset, one-time-code and
// magic-link mails of the account service. There is no mail transport offline, so the mails stay
// in memory for the life of the server, and the process that runs the server (a test, say) reads
// them as a user would read their inbox. Mails are never logged or written to disk; only the
// newest kMaxMails are kept.
#include <cstddef>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace dotwell::services {

/// One sent mail. Pure value.
struct SentMail {
  std::string to;
  /// "confirmation", "password_reset", "one_time_code" or "magic_link".
  std::string kind;
  /// The code the mail carries (the magic link's code for a magic link).
  std::string code;
  /// The link a magic-link or confirmation mail points to, when the request named one.
  std::optional<std::string> link;
  bool operator==(const SentMail&) const = default;
};

/// Any thread.
class Mailbox {
 public:
  static constexpr std::size_t kMaxMails = 100;

  void deliver(SentMail mail);
  /// Every kept mail, oldest first.
  std::vector<SentMail> mails() const;
  /// The newest mail of `kind` to `to` (addresses compare case-insensitively).
  std::optional<SentMail> latest(const std::string& to, const std::string& kind) const;

 private:
  mutable std::mutex mutex_;
  std::deque<SentMail> mails_;
};

}  // namespace dotwell::services
