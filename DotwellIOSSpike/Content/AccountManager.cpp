/*
 * Keeps the process's one account manager in a slot built on first use, and gives the base class
 * its defaults for sign-in and sign-out, which fail through the completion.
 */
#include <Content/AccountManager.h>
#include <Content/SharedSlot.h>

namespace dotwell {
namespace {
content_detail::SharedSlot<AccountManager>& accountManagerSlot() {
  static content_detail::SharedSlot<AccountManager> s;
  return s;
}
}  // namespace

std::shared_ptr<AccountManager> AccountManager::shared() { return accountManagerSlot().get(); }
void AccountManager::setShared(std::shared_ptr<AccountManager> instance) {
  accountManagerSlot().set(std::move(instance));
}

// The completion runs before this returns, with no conflict handler; provider and token go unread.
void AccountManager::signInFrom(Provider, std::string, SignInCompletion completion) {
  completion(nullptr, std::make_exception_ptr(std::runtime_error("this account manager cannot sign in")));
}

void AccountManager::signOut(ErrorCompletion completion) {
  completion(std::make_exception_ptr(std::runtime_error("this account manager cannot sign out")));
}

}  // namespace dotwell
