/*
 * Keeps sent mails in a deque under one mutex, oldest in front, and hands out copies, so results
 * stay valid while other threads deliver.
 */
#include <Services/Mailbox.h>

#include <algorithm>
#include <cctype>

namespace dotwell::services {

namespace {

bool sameAddress(const std::string& a, const std::string& b) {
  // Addresses of different length compare unequal. The unsigned char parameters matter because
  // tolower is undefined for negative values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

void Mailbox::deliver(SentMail mail) {
  std::lock_guard lock(mutex_);
  mails_.push_back(std::move(mail));
  while (mails_.size() > kMaxMails) mails_.pop_front();
}

std::vector<SentMail> Mailbox::mails() const {
  std::lock_guard lock(mutex_);
  return {mails_.begin(), mails_.end()};
}

std::optional<SentMail> Mailbox::latest(const std::string& to, const std::string& kind) const {
  std::lock_guard lock(mutex_);
  for (auto it = mails_.rbegin(); it != mails_.rend(); ++it) {
    if (it->kind == kind && sameAddress(it->to, to)) return *it;
  }
  return std::nullopt;
}

}  // namespace dotwell::services
