#pragma once
// An account for screens under test and benchmarks: the given account manager, no window to
// present sign-in from, no provider helpers, and its "[Account]" lines dropped.
#include <Community/Account.h>

#include <memory>
#include <string>
#include <utility>

namespace dotwell::test {

inline std::shared_ptr<Account> quietAccount(decltype(AccountDependencies::manager) manager) {
  AccountDependencies d;
  d.manager = std::move(manager);
  d.topMostViewController = [] { return nullptr; };
  d.makeGoogleHelper = [] { return nullptr; };
  d.makeFacebookAdapter = [] { return nullptr; };
  d.console = [](const std::string&) {};
  return Account::make(std::move(d));
}

}  // namespace dotwell::test
