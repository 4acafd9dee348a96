/*
 * Serves the coin endpoints by turning each request into one change of one user's wallet. A
 * handler first resolves the bearer token's user and checks the body, then hands a change function
 * to withWallet, which reads the rules and runs that function inside a single StateStore update.
 * The free-coins calls go through a further step that finds the rule before the wallet is touched.
 * Claim times are kept in the wallet beside the balance, so coins and waiting time change
 * together.
 */
#include <Services/LedgerModule.h>

#include <Services/JsonInput.h>
#include <Services/StateStore.h>

#include <Platform/Core/Clock.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <functional>
#include <limits>
#include <optional>

namespace dotwell::services {

namespace {

using nlohmann::json;

/// Longest currency id and item name accepted.
constexpr std::size_t kMaxNameLength = 256;
/// Bounds of configured amounts, so that no sum can leave 64 bits.
constexpr std::int64_t kMaxConfiguredAmount = 1'000'000'000'000;

// Values from a rules file have passed readRules: the amount is at least 1, while an interval of 0
// lets a user claim again at once.
struct FreeCoinsRule {
  std::int64_t amount = 0;
  std::int64_t intervalSeconds = 0;
};

// Both members are JSON objects whose amounts readRules has checked, so later code reads them
// without checking types again.
struct Rules {
  json startingBalance;  // currency -> amount
  json freeCoins;        // app key -> currency -> rule
};

// Whole seconds since the clock's epoch, the unit in which claim and purchase times are stored.
std::int64_t nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(platform::Clock::shared().now().time_since_epoch()).count();
}

// The type test comes first because get would throw on a string or null. An unsigned number too
// large for 64 signed bits reads as negative, so it fails the minimum, which callers set to 0 or
// 1: 18446744073709551615 reads as -1.
std::int64_t configuredAmount(const json& value, const std::string& where, std::int64_t minimum) {
  if (!value.is_number_integer() || value.get<std::int64_t>() < minimum ||
      value.get<std::int64_t>() > kMaxConfiguredAmount) {
    throw StateError(std::string(LedgerModule::kRulesFile) + ": " + where + " must be an integer from " +
                     std::to_string(minimum) + " to " + std::to_string(kMaxConfiguredAmount));
  }
  return value.get<std::int64_t>();
}

/// The configured rules, checked; the built-in ones when the file does not exist.
Rules readRules(const StateStore& state) {
  const auto file = state.read(LedgerModule::kRulesFile);
  if (!file) {
    // nlohmann turns a braced list of pairs that each begin with a string into an object, so this
    // has the same nesting as the file.
    return Rules{{{LedgerModule::kDefaultCurrency, LedgerModule::kDefaultStartingBalance}},
                 {{LedgerModule::kDefaultAppKey,
                   {{LedgerModule::kDefaultCurrency,
                     {{"amount", LedgerModule::kDefaultFreeCoins},
                      {"interval_seconds", LedgerModule::kDefaultIntervalSeconds}}}}}}};
  }
  const std::string name = LedgerModule::kRulesFile;
  if (!file->is_object()) throw StateError(name + " must hold an object");
  // The built-in rules stand in only for an absent file. A file that leaves out a member gets an
  // empty object for it: no starting coins, or no free-coins rule at all.
  Rules rules{file->value("starting_balance", json::object()), file->value("free_coins", json::object())};
  if (!rules.startingBalance.is_object()) throw StateError(name + ": \"starting_balance\" must be an object");
  for (const auto& [currency, amount] : rules.startingBalance.items()) {
    configuredAmount(amount, "starting_balance." + currency, 0);
  }
  if (!rules.freeCoins.is_object()) throw StateError(name + ": \"free_coins\" must be an object");
  for (const auto& [appKey, currencies] : rules.freeCoins.items()) {
    if (!currencies.is_object()) throw StateError(name + ": free_coins." + appKey + " must be an object");
    for (const auto& [currency, rule] : currencies.items()) {
      const std::string where = "free_coins." + appKey + "." + currency;
      if (!rule.is_object()) throw StateError(name + ": " + where + " must be an object");
      // A missing member becomes null here, which configuredAmount refuses, so both numbers are
      // mandatory in every rule.
      configuredAmount(rule.value("amount", json()), where + ".amount", 1);
      configuredAmount(rule.value("interval_seconds", json()), where + ".interval_seconds", 0);
    }
  }
  return rules;
}

std::optional<FreeCoinsRule> ruleFor(const Rules& rules, const std::string& appKey, const std::string& currency) {
  auto app = rules.freeCoins.find(appKey);
  if (app == rules.freeCoins.end()) return std::nullopt;
  auto rule = app->find(currency);
  if (rule == app->end()) return std::nullopt;
  // The const operator[] needs the key to exist. readRules guarantees that for both members, so a
  // Rules value built elsewhere must do the same.
  return FreeCoinsRule{(*rule)["amount"].get<std::int64_t>(), (*rule)["interval_seconds"].get<std::int64_t>()};
}

/// The user's wallet record (null when there is none yet), made with the starting balance.
json& walletOf(json& wallet, const Rules& rules) {
  // The starting balance is copied in once, at the user's first call of any kind. Later edits of
  // the rules leave existing wallets as they are.
  if (wallet.is_null()) {
    wallet = {{"balance", rules.startingBalance}, {"claims", json::object()}, {"purchases", json::array()}};
  }
  return wallet;
}

/// The bearer token's user; 401 in the body shape the ledger client ignores but people read.
std::string userOf(const Request& request, const BearerUserLookup& users) {
  auto user = bearerUserOf(request, users);
  if (!user) throw HttpError(401, "a bearer token of a signed-in account is required");
  return *user;
}

// The object test must precede the member test, which works on an object's members. The allowed
// list only rules out extras; callers check that the members they need are present.
json readBody(const Request& request, std::initializer_list<std::string_view> allowed) {
  request.requireJsonContentType();
  json body = request.jsonBody();
  requireObject(body, "body");
  requireOnlyMembers(body, allowed, "body");
  return body;
}

/// The free-coins rule of the route's app key and the body's currency; 417 without one.
std::pair<std::string, FreeCoinsRule> freeCoinsRequest(const Request& request, const Rules& rules) {
  const json body = readBody(request, {"currency"});
  const std::string currency = requireText(body, "currency", "body", kMaxNameLength);
  auto rule = ruleFor(rules, request.param("appKey"), currency);
  if (!rule) throw HttpError(417, "no free coins rule for this app and currency");
  return {currency, *rule};
}

/// Seconds until the next claim of `key` is allowed (0: now).
std::int64_t secondsToWait(const json& wallet, const std::string& key, const FreeCoinsRule& rule, std::int64_t now) {
  auto claims = wallet.find("claims");
  if (claims == wallet.end() || !claims->is_object()) return 0;
  auto last = claims->find(key);
  if (last == claims->end() || !last->is_number_integer()) return 0;
  // With a last claim at 1000, an interval of 86400 and now at 1600, the wait is 1000 + 86400 -
  // 1600 = 85800. Once the interval has passed the sum is zero or negative and max makes it 0.
  // Only the claim time is stored, so a changed interval also applies to claims already made.
  return std::max<std::int64_t>(0, last->get<std::int64_t>() + rule.intervalSeconds - now);
}

}  // namespace

LedgerModule::LedgerModule(StateStore& state, BearerUserLookup users) : state_(state), users_(std::move(users)) {}

void LedgerModule::registerRoutes(Router& router) {
  const std::string p = kPrefix;
  // Each handler is one read-modify-write of the user's wallet, its one row of the wallets file:
  // concurrent calls never lose coins, and no call reads or writes another user's wallet.
  auto withWallet = [this](const std::string& user,
                           const std::function<json(json & wallet, const Rules& rules)>& change) {
    try {
      // Read for every call, because any call may be the one that creates the wallet. A rules file
      // that fails its checks therefore fails even a plain balance request.
      const Rules rules = readRules(state_);
      json answer;
      state_.updateMember(kWalletsFile, user, [&](json& wallet) { answer = change(walletOf(wallet, rules), rules); });
      return Response::json(answer);
    } catch (const StateError& error) {
      return Response::error(error.status(), error.what());
    }
  };

  // The handlers copy withWallet, since they run after this function's locals are gone. They also
  // hold this, so the module must outlive the router's use of them.
  router.get(p + "/overview", [this, withWallet](const Request& request) {
    return withWallet(userOf(request, users_), [](json& wallet, const Rules&) {
      return json{{"wallet", wallet["balance"]}};
    });
  });

  router.get(p + "/wallet/balance", [this, withWallet](const Request& request) {
    return withWallet(userOf(request, users_), [](json& wallet, const Rules&) { return wallet["balance"]; });
  });

  router.post(p + "/wallet/purchase", [this, withWallet](const Request& request) {
    const std::string user = userOf(request, users_);
    const json body = readBody(request, {"amount", "currency", "purchase_name"});
    auto amount = body.find("amount");
    // A negative amount would add coins in the subtraction below, so zero and less are refused
    // before the wallet is opened.
    if (amount == body.end() || !amount->is_number_integer() || amount->get<std::int64_t>() <= 0) {
      throw HttpError(400, "body.amount must be a positive integer");
    }
    const std::int64_t coins = amount->get<std::int64_t>();
    const std::string currency = requireText(body, "currency", "body", kMaxNameLength);
    const std::string item = requireText(body, "purchase_name", "body", kMaxNameLength);
    return withWallet(user, [&](json& wallet, const Rules&) {
      // A currency the wallet lacks counts as 0 and so ends in 412. The check precedes the first
      // change, so a refused purchase takes no coins and leaves no entry; with 100 coins, spending
      // 30 leaves 70 and spending 101 is refused.
      const std::int64_t balance = wallet["balance"].value(currency, std::int64_t{0});
      if (balance < coins) throw HttpError(412, "not enough coins");
      wallet["balance"][currency] = balance - coins;
      auto& purchases = wallet["purchases"];
      if (!purchases.is_array()) purchases = json::array();
      purchases.push_back({{"purchase_name", item}, {"currency", currency}, {"amount", coins}, {"at", nowSeconds()}});
      // The newest hundred are enough to read back what happened.
      if (purchases.size() > 100) purchases.erase(purchases.begin());
      return wallet["balance"];
    });
  });

  // The two free-coins calls: the user, then the rule of the app key and currency, then the wallet.
  using FreeCoinsChange = std::function<json(json & wallet, const std::string& claimKey, const std::string& currency,
                                             const FreeCoinsRule& rule)>;
  auto freeCoins = [this, withWallet](const Request& request, const FreeCoinsChange& change) {
    const std::string user = userOf(request, users_);
    std::pair<std::string, FreeCoinsRule> asked;
    try {
      // Looking up the rule before withWallet means a request without one creates no wallet. The
      // rule found here is the one the change uses.
      asked = freeCoinsRequest(request, readRules(state_));
    } catch (const StateError& error) {
      return Response::error(500, error.what());
    }
    // Each app and currency pair has its own timer, for example under "dotwell-dev/dot_well_coin".
    const std::string claimKey = request.param("appKey") + "/" + asked.first;
    return withWallet(user,
                      [&](json& wallet, const Rules&) { return change(wallet, claimKey, asked.first, asked.second); });
  };

  router.post(p + "/wallet/rules/:appKey/free-coins/claim", [freeCoins](const Request& request) {
    return freeCoins(request, [](json& wallet, const std::string& claimKey, const std::string& currency,
                                 const FreeCoinsRule& rule) {
      // One clock reading serves both the wait and the stored claim time, so the next interval
      // starts exactly at the moment that was checked.
      const std::int64_t now = nowSeconds();
      const std::int64_t wait = secondsToWait(wallet, claimKey, rule, now);
      if (wait > 0) {
        // A claim made too early is a normal answer, not an HTTP error, and leaves balance and
        // claim time alone, so asking again does not prolong the wait.
        return json{{"claim_succeed", false}, {"sec_to_wait_before_next_claim", wait}, {"balance", wallet["balance"]}};
      }
      // A currency not yet in the wallet starts from 0. Under the built-in rules a fresh wallet
      // goes from 100 to 110 and the answer gives 86400 seconds to wait.
      wallet["balance"][currency] = wallet["balance"].value(currency, std::int64_t{0}) + rule.amount;
      wallet["claims"][claimKey] = now;
      return json{{"claim_succeed", true},
                  {"sec_to_wait_before_next_claim", rule.intervalSeconds},
                  {"balance", wallet["balance"]}};
    });
  });

  router.post(p + "/wallet/rules/:appKey/free-coins/time-remaining", [freeCoins](const Request& request) {
    return freeCoins(request,
                     [](json& wallet, const std::string& claimKey, const std::string&, const FreeCoinsRule& rule) {
                       // Uses the same calculation as the claim, so both calls agree at any given
                       // second; this one changes neither coins nor claim times.
                       const std::int64_t wait = secondsToWait(wallet, claimKey, rule, nowSeconds());
                       return json{{"can_claim", wait == 0}, {"sec_to_wait_before_next_claim", wait}};
                     });
  });
}

}  // namespace dotwell::services
