// The local account service's codes under guessing, what it keeps across a restart, cross-app
// sign-in from configured partner tokens, and the sign-in stand-ins' identity tokens.
#include "LedgerAccountTestRig.h"
#include "StoredBytes.h"

#include <Platform/Core/Sha256.h>

#include <Platform/TestSupport/TempDir.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace dotwell::services::test {
namespace {

using nlohmann::json;

// Sends account requests through the rig and judges them by status, by the "kind" in the reply, by
// the mailed codes and by what lies in the state folder. Most tests build up counted failures or
// requests and then check who is held and who is not, so the order of calls decides the expected
// status. A caller is told apart by app key, installation id and network address, and the tests
// vary one of these at a time or in pairs. Waits end by advancing the rig's clock, and restart()
// shows what was kept on disk.
const json kIdentity = {{"app_key", "dotwell-dev"}, {"device_type", "ios"}, {"installation_id", "i-1"}};

// update() overwrites members that are already there, so an installation_id or app_key passed in
// the body is lost. Tests that act as another client set those members on the result instead.
json withIdentity(json body) {
  body.update(kIdentity);
  return body;
}

class AccountCodesAndRestartTests : public LedgerAccountTestRig {
 protected:
  /// Asks for a one-time code for `email` and returns the mailed code.
  std::string oneTimeCode(const std::string& email) {
    // EXPECT is used because a fatal ASSERT can only stand in a function that returns void. After
    // a refused request the helper therefore goes on and reads whatever mail the address already
    // has.
    EXPECT_EQ(
        send("POST", "/account/mail/one-time-code/request", {{"app_key", "dotwell-dev"}, {"email", email}}).status,
        200);
    return mailbox_->latest(email, "one_time_code").value().code;
  }
  // Submits as installation i-1 from the rig's default network address; tests that need another
  // sender call send() themselves.
  Response submitOneTimeCode(const std::string& email, const std::string& code) {
    return send("POST", "/account/mail/one-time-code/submit", withIdentity({{"email", email}, {"code", code}}));
  }
  // Never returns the code it was given: "123456" yields "000000", and "000000" yields "000001".
  static std::string wrongCode(const std::string& code) { return code == "000000" ? "000001" : "000000"; }
};

TEST_F(AccountCodesAndRestartTests, FiveWrongOneTimeCodesSpendTheCodeAndAFreshOneWorks) {
  const std::string email = "ann@example.com";
  const std::string code = oneTimeCode(email);
  // Counting from 1 makes the last wrong try the one that reports the spent code. With a limit of
  // five, tries 1 to 4 answer "invalid_code" and try 5 already answers "too_many_attempts".
  for (int attempt = 1; attempt <= AccountModule::kMaxWrongCodeAttempts; ++attempt) {
    const Response wrong = submitOneTimeCode(email, wrongCode(code));
    EXPECT_EQ(wrong.status, 404) << "the status the client reads as an invalid code";
    EXPECT_EQ(parsed(wrong)["kind"],
              attempt < AccountModule::kMaxWrongCodeAttempts ? "invalid_code" : "too_many_attempts");
  }
  const Response late = submitOneTimeCode(email, code);
  EXPECT_EQ(late.status, 404);
  EXPECT_EQ(parsed(late)["kind"], "too_many_attempts") << "the right code no longer works, and the answer says why";

  // The inner call runs first, so the code submitted is the one just mailed and not the spent one.
  const Response fresh = submitOneTimeCode(email, oneTimeCode(email));
  EXPECT_EQ(fresh.status, 200) << fresh.body;
}

TEST_F(AccountCodesAndRestartTests, WrongCodesCountPerAddressNotPerConnectionOrOtherAddress) {
  // Both codes are requested before the guessing starts, so bob's is outstanding the whole time
  // cid's is being spent.
  const std::string bob = oneTimeCode("bob@example.com");
  const std::string cid = oneTimeCode("cid@example.com");
  for (int attempt = 0; attempt < AccountModule::kMaxWrongCodeAttempts; ++attempt) {
    // Each request is its own connection: the count still adds up.
    EXPECT_EQ(submitOneTimeCode("cid@example.com", wrongCode(cid)).status, 404);
  }
  EXPECT_EQ(submitOneTimeCode("bob@example.com", bob).status, 200) << "another address's code is untouched";
  // Even the right code is refused now, which proves that the separate requests were added up for
  // cid.
  EXPECT_EQ(parsed(submitOneTimeCode("cid@example.com", cid))["kind"], "too_many_attempts");
}

TEST_F(AccountCodesAndRestartTests, CodesWithoutAnAddressAreSpentByWrongGuessesToo) {
  // A password-reset code: the request names no address, so every guess counts against it.
  ASSERT_EQ(
      send("POST", "/account/mail/register", withIdentity({{"email", "dee@example.com"}, {"password", "password-1"}}))
          .status,
      200);
  ASSERT_EQ(
      send("POST", "/account/mail/reset-password/request", {{"app_key", "dotwell-dev"}, {"email", "dee@example.com"}})
          .status,
      200);
  const std::string code = mailbox_->latest("dee@example.com", "password_reset").value().code;
  // The body holds a code and a new password but no email, so the service cannot tell from the
  // request whose code is meant.
  auto reset = [&](const std::string& text) {
    return send("POST", "/account/mail/reset-password/submit",
                withIdentity({{"code", text}, {"password", "password-2"}}));
  };
  for (int attempt = 0; attempt < AccountModule::kMaxWrongCodeAttempts; ++attempt)
    EXPECT_EQ(reset("guess").status, 404);
  // The real code is refused although none of the guesses said it was aimed at dee's account.
  EXPECT_EQ(parsed(reset(code))["kind"], "too_many_attempts");
}

TEST_F(AccountCodesAndRestartTests, RestartKeepsAccountsTokensAndCodesAsDigestsOnly) {
  const Response signUp = send("POST", "/account/mail/register",
                               withIdentity({{"email", "eve@example.com"}, {"password", "password-1"}}));
  ASSERT_EQ(signUp.status, 200);
  const std::string access = parsed(signUp)["access_token"];
  const std::string refresh = parsed(signUp)["refresh_token"];
  const std::string code = oneTimeCode("eve@example.com");
  // This one wrong try before the restart is part of the count checked at the end of the test.
  ASSERT_EQ(submitOneTimeCode("eve@example.com", wrongCode(code)).status, 404);

  const std::string kept = storedBytes(dir_ / "state");
  // Finding the address first shows that the bytes read are really the account data. Without it,
  // the searches below would also pass on an empty string.
  ASSERT_NE(kept.find("eve@example.com"), std::string::npos) << "the account is kept";
  // The code quoted: six bare digits could stand in a timestamp or a digest by chance.
  for (const std::string& secret : {access, refresh, "\"" + code + "\"", std::string("password-1")}) {
    EXPECT_EQ(kept.find(secret), std::string::npos) << "no secret in the clear";
  }
  // The mask keeps the permission bits for owner, group and others, and the comparison is exact:
  // read and write for the owner, nothing for anyone else.
  EXPECT_EQ(platform::test::modeOf(dir_ / "state" / StateStore::kDatabaseFile) & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // A six-digit code is tried in a moment against its row by whoever holds the key.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "state" / "account_code_key")) << "the codes' key is not kept";

  restart();
  // The access token was issued before the restart, so it can only be accepted from what was kept.
  const Response state = send("GET", "/account/state", nullptr, access);
  ASSERT_EQ(state.status, 200) << state.body;
  EXPECT_EQ(parsed(state)["email"]["email"], "eve@example.com");
  EXPECT_EQ(
      send("POST", "/account/mail/login", withIdentity({{"email", "eve@example.com"}, {"password", "password-1"}}))
          .status,
      200);
  EXPECT_EQ(send("POST", "/account/token/refresh", {{"refresh_token", refresh}}).status, 200);
  // With a limit of five, one try was used before the restart, this loop makes three more that
  // answer "invalid_code", and the call after it is the fifth. Had the restart cleared the count,
  // that call would answer "invalid_code" as well.
  for (int attempt = 1; attempt < AccountModule::kMaxWrongCodeAttempts - 1; ++attempt) {
    EXPECT_EQ(parsed(submitOneTimeCode("eve@example.com", wrongCode(code)))["kind"], "invalid_code");
  }
  EXPECT_EQ(parsed(submitOneTimeCode("eve@example.com", wrongCode(code)))["kind"], "too_many_attempts")
      << "the wrong attempts before the restart still count";
}

TEST_F(AccountCodesAndRestartTests, UnreadableKeptStateIsLeftAloneAndTheServiceStartsEmpty) {
  anonymousToken();
  // The text written next is valid JSON of the wrong shape, a string where a list belongs. The
  // braces around the stream close it before the restart, so the service finds the complete text.
  const auto file = dir_ / "state" / AccountModule::kStateFile;
  { std::ofstream(file, std::ios::trunc) << R"({"accounts": "not a list"})"; }
  restart();
  anonymousToken();
  // Checked after a new token was handed out, so neither the start nor the first sign-up that
  // follows may write over the file.
  EXPECT_EQ(platform::test::fileText(file), R"({"accounts": "not a list"})");
}

TEST_F(AccountCodesAndRestartTests, CrossAppSignInAcceptsListedPartnerTokensOnly) {
  auto connect = [&](const std::string& token) {
    return send("POST", "/account/cross-auth/connect", withIdentity({{"partner_token", token}}));
  };
  EXPECT_EQ(connect("p-1").status, 501) << "no partner listed";

  // There is no restart after this write, so the list has to take effect on a running service.
  store_->write(AccountModule::kPartnersFile, {{"partner_tokens", {{{"token", "p-1"}}}}});
  const Response first = connect("p-1");
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(parsed(connect("p-1"))["user_id"], parsed(first)["user_id"]) << "the same partner identity, the same user";
  // Once a partner is listed, an unlisted token gets 417 and no longer the 501 that stands for
  // having no partners at all.
  const Response unknown = connect("p-2");
  EXPECT_EQ(unknown.status, 417);
  EXPECT_TRUE(parsed(unknown).contains("kind"));
  EXPECT_TRUE(parsed(unknown).contains("message"));

  // A string where the list belongs must be reported as a server error and not be taken for an
  // empty list, which would answer 501.
  store_->write(AccountModule::kPartnersFile, {{"partner_tokens", "p-1"}});
  EXPECT_EQ(connect("p-1").status, 500);
}

TEST_F(AccountCodesAndRestartTests, StandInTokensMustNameTheProviderTheyAreSentTo) {
  auto signIn = [&](const std::string& provider, const std::string& token) {
    return send("POST", "/account/provider/" + provider + "/token", withIdentity({{"provider_token", token}}));
  };
  const Response first = signIn("google", "local.google.kim");
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(parsed(signIn("google", "local.google.kim"))["user_id"], parsed(first)["user_id"]);
  EXPECT_EQ(parsed(signIn("google", "local.google.kim~a-nonce"))["user_id"], parsed(first)["user_id"])
      << "a nonce claim is not part of the identity";
  // Three ways to fail: a google token sent to the apple route, an empty name, and a name with a
  // slash in it.
  EXPECT_EQ(signIn("apple", "local.google.kim").status, 422);
  EXPECT_EQ(signIn("google", "local.google.").status, 422);
  EXPECT_EQ(signIn("google", "local.google.a/b").status, 422);
  EXPECT_EQ(signIn("google", "any-other-token").status, 200) << "tokens of other forms keep working";
}

TEST_F(AccountCodesAndRestartTests, GuessingCodesIsBoundedPerAddressWhateverTheCodes) {
  // Fresh codes do not give fresh guesses: requests and wrong codes are limited per address.
  const std::string email = "fay@example.com";
  auto request = [&] {
    return send("POST", "/account/mail/one-time-code/request", {{"app_key", "dotwell-dev"}, {"email", email}});
  };
  int requested = 0;
  int wrong = 0;
  // Each round asks for a new code and then uses up a full set of wrong tries, with the clock
  // never advanced. With a limit of five that makes 100 submissions.
  for (int round = 0; round < 20; ++round) {
    if (request().status == 200) ++requested;
    for (int attempt = 0; attempt < AccountModule::kMaxWrongCodeAttempts; ++attempt) {
      const Response answer = submitOneTimeCode(email, "999999");
      // Counts every 404, whether the code was just wrong or already spent. Submissions that are
      // held back get another status and are left out.
      if (answer.status == 404) ++wrong;
    }
  }
  // Both bounds are upper limits, so the test still passes if the back-off becomes stricter.
  EXPECT_LE(requested, 4) << "code requests back off";
  EXPECT_LE(wrong, 12) << "wrong codes back off, counted per address";
  EXPECT_EQ(parsed(request())["kind"], "too_many_requests");
  EXPECT_EQ(request().status, 429);

  // Another address is not held up, and the app's own flow (one code, one submission) works.
  const std::string other = oneTimeCode("gus@example.com");
  EXPECT_EQ(submitOneTimeCode("gus@example.com", other).status, 200);
  // After the backoff the address can sign in again.
  clock_->advance(std::chrono::hours(2));
  // Works only if two hours clear both waits, the one on requests and the one on wrong codes,
  // since the inner call needs a new code to be mailed.
  EXPECT_EQ(submitOneTimeCode(email, oneTimeCode(email)).status, 200);
}

TEST_F(AccountCodesAndRestartTests, ACodeIsBoundToTheAddressItWasMailedTo) {
  const std::string bob = oneTimeCode("bob@example.com");
  EXPECT_EQ(submitOneTimeCode("cid@example.com", bob).status, 404) << "bob's code is no code of cid's";
  // Comes after the refused try for cid, so it also shows that the try did not use up bob's code.
  EXPECT_EQ(submitOneTimeCode("bob@example.com", bob).status, 200);
}

TEST_F(AccountCodesAndRestartTests, WrongPasswordsLockTheAddressAndTheRightOneWaitsToo) {
  const json credentials = withIdentity({{"email", "hal@example.com"}, {"password", "password-1"}});
  ASSERT_EQ(send("POST", "/account/mail/register", credentials).status, 200);
  json wrong = credentials;
  wrong["password"] = "password-2";
  int refused = 0;
  for (int attempt = 0; attempt < 30; ++attempt) {
    const Response answer = send("POST", "/account/mail/login", wrong);
    // Early tries are answered as wrong and later ones are held, so both statuses are allowed;
    // where the change happens is left open here.
    EXPECT_TRUE(answer.status == 401 || answer.status == 429) << answer.status;
    if (answer.status == 401) {
      EXPECT_EQ(parsed(answer)["kind"], "invalid_credentials");
    }
    ++refused;
  }
  EXPECT_EQ(send("POST", "/account/mail/login", credentials).status, 429) << "the right password waits out the lock";
  json unknown = credentials;
  unknown["email"] = "nobody@example.com";
  // Same installation as the locked tries, yet the answer is 401 and not 429, so the lock belongs
  // to hal's address and not to the client as a whole.
  const Response noAccount = send("POST", "/account/mail/login", unknown);
  EXPECT_EQ(noAccount.status, 401);
  EXPECT_EQ(parsed(noAccount)["message"], "Incorrect email or password") << "the same answer for an unknown address";
  clock_->advance(std::chrono::hours(2));
  EXPECT_EQ(send("POST", "/account/mail/login", credentials).status, 200);
  EXPECT_EQ(refused, 30);
}

TEST_F(AccountCodesAndRestartTests, SomeoneWhoKnowsOnlyTheAddressCannotKeepItsOwnerOut) {
  const json owner = withIdentity({{"email", "ivy@example.com"}, {"password", "password-1"}});
  ASSERT_EQ(send("POST", "/account/mail/register", owner).status, 200);
  // This sign-in makes installation i-1 a known one for the account. The check after the guessing
  // depends on it: an installation that never signed in is made to wait there.
  ASSERT_EQ(send("POST", "/account/mail/login", owner).status, 200) << "the owner's installation signs in";
  // Another installation (every local client shares 127.0.0.1) guesses, a new installation id
  // for every guess so no one client is held for long.
  int refused = 0;
  for (int attempt = 0; attempt < 200; ++attempt) {
    json guess = owner;
    guess["password"] = "guess-" + std::to_string(attempt);
    // The ids cycle through seven values, thief-0 to thief-6, so each one makes 28 or 29 of the
    // 200 guesses.
    guess["installation_id"] = "thief-" + std::to_string(attempt % 7);
    const Response answer = send("POST", "/account/mail/login", guess);
    ASSERT_TRUE(answer.status == 401 || answer.status == 429) << answer.status;
    if (answer.status == 429) ++refused;
  }
  EXPECT_GT(refused, 100) << "guessing from many installations is slowed for the address";
  EXPECT_EQ(send("POST", "/account/mail/login", owner).status, 200) << "the owner's installation is not held";
  json fresh = owner;
  fresh["installation_id"] = "owner-new-phone";
  // The owner has just signed in successfully, and a new installation is still held, so that
  // success must not lift the wait for everyone else.
  EXPECT_EQ(send("POST", "/account/mail/login", fresh).status, 429) << "an unknown one waits, minutes at most";
  // One second more than five minutes; the wait for the address must be over by then.
  clock_->advance(std::chrono::seconds(301));
  EXPECT_EQ(send("POST", "/account/mail/login", fresh).status, 200);
}

TEST_F(AccountCodesAndRestartTests, AStrangersFailuresNeverKeepTheOwnerOutWhileTheyStaySlow) {
  // A stranger who knows only the address guesses for an hour and a half (a try every 25 s, the
  // clock moving on), from one installation or from a new one each time, from the owner's network
  // address or from another; then the owner signs in from the installation it used before or from
  // a new one. The owner's first tries from a new installation are held only where the stranger
  // made itself new installations on the owner's own network address.
  struct Case {
    // One scenario: how the stranger behaves, where it calls from, whether the owner returns on
    // the installation it used before, and the status the owner must get.
    const char* name;
    bool strangerMintsInstallations;
    const char* strangerNetwork;
    bool ownerKnownInstallation;
    int ownerStatus;
  };
  // The rows pair up by stranger, and only the last expects 429. There the owner's new
  // installation looks just like those the stranger made up on the same network address.
  const Case cases[] = {
      {"one installation, owner's network; known installation", false, "10.0.0.1", true, 200},
      {"one installation, owner's network; new installation", false, "10.0.0.1", false, 200},
      {"new installations, another network; known installation", true, "10.0.0.2", true, 200},
      {"new installations, another network; new installation", true, "10.0.0.2", false, 200},
      {"new installations, owner's network; known installation", true, "10.0.0.1", true, 200},
      {"new installations, owner's network; new installation", true, "10.0.0.1", false, 429},
  };
  const std::string ownerNetwork = "10.0.0.1";
  int caseNumber = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new address for each case keeps the failures counted against one owner from falling on the
    // next.
    const std::string email = "owner-" + std::to_string(++caseNumber) + "@example.com";
    const json owner = withIdentity({{"email", email}, {"password", "password-1"}});
    ASSERT_EQ(send("POST", "/account/mail/register", owner, {}, ownerNetwork).status, 200);
    // Signing in with i-1 from the owner's network is what the cases with a known installation
    // build on.
    ASSERT_EQ(send("POST", "/account/mail/login", owner, {}, ownerNetwork).status, 200);
    int checked = 0;
    for (int attempt = 0; attempt < 200; ++attempt) {
      json guess = owner;
      guess["password"] = "guess-" + std::to_string(attempt);
      // Minted ids include the case number and the attempt, so none is seen twice; otherwise all
      // 200 guesses come from the one id "thief".
      guess["installation_id"] = c.strangerMintsInstallations
                                     ? "thief-" + std::to_string(caseNumber) + "-" + std::to_string(attempt)
                                     : "thief";
      const Response answer = send("POST", "/account/mail/login", guess, {}, c.strangerNetwork);
      ASSERT_TRUE(answer.status == 401 || answer.status == 429) << answer.status;
      // A 401 means the guess was answered as wrong, a 429 that it was put off, so this counts the
      // guesses that got through.
      if (answer.status == 401) ++checked;
      // 200 steps of 25 seconds make 5000 seconds, about 83 minutes. Waits can run out between
      // tries, which is how a patient guesser gets more than the first few through.
      clock_->advance(std::chrono::seconds(25));
    }
    EXPECT_LE(checked, 60) << "the stranger's guesses stay slow";
    json mine = owner;
    // The number in the name keeps the owner's new installation new in each case, even after an
    // earlier case has signed in with one.
    if (!c.ownerKnownInstallation) mine["installation_id"] = "owner-new-phone-" + std::to_string(caseNumber);
    EXPECT_EQ(send("POST", "/account/mail/login", mine, {}, ownerNetwork).status, c.ownerStatus);
    // The network addresses and the id "thief" come back in later cases, so waits tied to them
    // must end before the next one starts.
    clock_->advance(std::chrono::hours(2));
  }
}

TEST_F(AccountCodesAndRestartTests, CodesWorkOnlyFromTheClientThatAskedAndOthersCannotHoldItsRequests) {
  const std::string email = "kit@example.com";
  // These bodies name no installation, so for code requests the client is known by its app key and
  // network address alone.
  const json ownersApp = {{"app_key", "dotwell-dev"}, {"email", email}};
  json strangersApp = ownersApp;
  strangersApp["app_key"] = "another-app";
  // Someone else asks for the owner's codes, from another app on the same machine and from
  // another machine, until they are refused.
  for (int attempt = 0; attempt < 6; ++attempt) {
    send("POST", "/account/mail/one-time-code/request", strangersApp, {}, "10.0.0.1");
    send("POST", "/account/mail/one-time-code/request", ownersApp, {}, "10.0.0.2");
  }
  // The stranger's app shares the owner's network address and is refused. The next request, from
  // that same address with the owner's app key, must still go through.
  EXPECT_EQ(send("POST", "/account/mail/one-time-code/request", strangersApp, {}, "10.0.0.1").status, 429);
  ASSERT_EQ(send("POST", "/account/mail/one-time-code/request", ownersApp, {}, "10.0.0.1").status, 200)
      << "the owner's app asks as often as its own requests allow";
  // The mailbox also holds codes mailed for the strangers' requests, so this has to be read
  // straight after the owner's own request to get the right one.
  const std::string code = mailbox_->latest(email, "one_time_code").value().code;

  // Wrong codes from elsewhere neither spend the owner's code nor hold its app.
  for (int attempt = 0; attempt < 3 * AccountModule::kMaxWrongCodeAttempts; ++attempt) {
    json wrong = withIdentity({{"email", email}, {"code", wrongCode(code)}});
    wrong["installation_id"] = "thief";
    send("POST", "/account/mail/one-time-code/submit", wrong, {}, "10.0.0.2");
    // The second submission comes from the owner's network address with another app key, so each
    // of the two differs from the owner's client in a different way.
    wrong["app_key"] = "another-app";
    send("POST", "/account/mail/one-time-code/submit", wrong, {}, "10.0.0.1");
  }
  json stolen = withIdentity({{"email", email}, {"code", code}});
  stolen["installation_id"] = "thief";
  // Only success is ruled out, because after so many wrong tries the stranger may be told that the
  // code is wrong or be told to wait.
  EXPECT_NE(send("POST", "/account/mail/one-time-code/submit", stolen, {}, "10.0.0.2").status, 200)
      << "the right code from another machine is no code";
  // Sent last, so it shows that neither the wrong codes nor the stranger's try with the right one
  // used the code up.
  const Response mine = send("POST", "/account/mail/one-time-code/submit",
                             withIdentity({{"email", email}, {"code", code}}), {}, "10.0.0.1");
  EXPECT_EQ(mine.status, 200) << mine.body;
}

TEST_F(AccountCodesAndRestartTests, EachLocalAppHasItsOwnCodeRequests) {
  // Every app on the machine shares its network address; each names its own app key.
  const std::string email = "lea@example.com";
  const auto request = [&](const char* app) {
    return send("POST", "/account/mail/one-time-code/request", {{"app_key", app}, {"email", email}}).status;
  };
  // Three free an hour: the fourth is answered and starts the wait.
  for (int attempt = 0; attempt < 4; ++attempt) ASSERT_EQ(request("app-a"), 200);
  // This is the fifth request. The fourth is still answered, so the back-off shows one call later
  // than the number of free requests suggests.
  EXPECT_EQ(request("app-a"), 429) << "one app's requests back off";
  EXPECT_EQ(request("app-b"), 200) << "another app's are its own";
  // No sign-up was made for this address, so the answers to the first four calls are not checked.
  // What counts is that app-c's fifth is held on each route while app-d's first is not.
  for (const char* route : {"/account/mail/reset-password/request", "/account/mail/confirmation/request"}) {
    for (int attempt = 0; attempt < 4; ++attempt) send("POST", route, {{"app_key", "app-c"}, {"email", email}});
    EXPECT_EQ(send("POST", route, {{"app_key", "app-c"}, {"email", email}}).status, 429) << route;
    EXPECT_NE(send("POST", route, {{"app_key", "app-d"}, {"email", email}}).status, 429) << route;
  }
}

TEST_F(AccountCodesAndRestartTests, WrongOldPasswordsOfAPasswordChangeBackOff) {
  const json credentials = withIdentity({{"email", "max@example.com"}, {"password", "password-1"}});
  const Response signedUp = send("POST", "/account/mail/register", credentials);
  ASSERT_EQ(signedUp.status, 200);
  const std::string token = parsed(signedUp)["access_token"];
  const auto change = [&](const char* old) {
    return send("PUT", "/account/mail/password", withIdentity({{"old_password", old}, {"password", "password-2"}}),
                token)
        .status;
  };
  int refused = 0;
  // Of 40 wrong tries at least 30 must be held, so no more than ten old passwords are ever
  // answered as wrong.
  for (int attempt = 0; attempt < 40; ++attempt) refused += change("wrong-password") == 429 ? 1 : 0;
  EXPECT_GE(refused, 30) << "past the free tries every change waits";
  EXPECT_EQ(change("password-1"), 429) << "the right one waits out the lock too";
  clock_->advance(std::chrono::seconds(301));
  // Uses the same access token as before, so the failed changes must not have ended the session.
  EXPECT_EQ(change("password-1"), 200);
}

TEST_F(AccountCodesAndRestartTests, SignUpsFromOneClientBackOff) {
  const auto signUp = [&](const std::string& installation, const std::string& from) {
    return send("POST", "/account/anonymous/register",
                {{"app_key", "dotwell-dev"}, {"device_type", "ios"}, {"installation_id", installation}}, {}, from)
        .status;
  };
  // The cap of 1000 ends the loop even if no back-off ever comes; the test then fails on the count
  // instead of running on.
  int made = 0;
  while (made < 1000 && signUp("i-1", "10.0.0.1") == 200) ++made;
  // Fifty are free, the 51st is still made and sets the wait, and the 52nd is refused and ends the
  // loop without being counted.
  EXPECT_EQ(made, 51) << "one client's sign-ups back off (50 free, the next starts the wait)";
  // The network address is the same, so the installation id is what separates the two clients
  // here.
  EXPECT_EQ(signUp("i-2", "10.0.0.1"), 200) << "another client is not held";
  clock_->advance(std::chrono::hours(2));
  EXPECT_EQ(signUp("i-1", "10.0.0.1"), 200);
}

TEST_F(AccountCodesAndRestartTests, WrongCodesFromOneLocalClientLeaveTheOthersTheirCodes) {
  ASSERT_EQ(
      send("POST", "/account/mail/register", withIdentity({{"email", "joy@example.com"}, {"password", "password-1"}}))
          .status,
      200);
  ASSERT_EQ(
      send("POST", "/account/mail/reset-password/request", {{"app_key", "dotwell-dev"}, {"email", "joy@example.com"}})
          .status,
      200);
  const std::string code = mailbox_->latest("joy@example.com", "password_reset").value().code;
  // Another installation on the same machine sends connection codes that are all wrong.
  for (int attempt = 0; attempt < 120; ++attempt) {
    json wrong = withIdentity({{"code", "nope-" + std::to_string(attempt)}});
    wrong["installation_id"] = "other-app";
    // Like the password reset, this request names no address, so a wrong code sent here could be
    // charged to any outstanding code. The test makes sure that joy's reset code does not pay for
    // it.
    const int status = send("POST", "/account/connection-code/submit", wrong).status;
    ASSERT_TRUE(status == 404 || status == 429) << status;
  }
  json wrong = withIdentity({{"code", "nope"}});
  wrong["installation_id"] = "other-app";
  EXPECT_EQ(send("POST", "/account/connection-code/submit", wrong).status, 429) << "that client waits";
  // Sent as i-1 from the same default network address as the client that now waits, so the
  // installation id alone keeps the two apart.
  const Response reset = send("POST", "/account/mail/reset-password/submit",
                              withIdentity({{"code", code}, {"password", "password-2"}}));
  EXPECT_EQ(reset.status, 200) << "this client's right code still works: " << reset.body;
}

TEST_F(AccountCodesAndRestartTests, PasswordsAreSlowSaltedHashesAndEarlierDigestsMoveToThem) {
  // An account of an earlier folder (all accounts in one record), with the old salted SHA-256 digest.
  const std::string salt = "legacy-salt";
  // The old digest is the hex SHA-256 of salt, colon and password, here "legacy-salt:password-1".
  // The record has no "password_hash" member, so the service must also cope with its absence.
  const json earlier = {{"accounts",
                         {{{"user_id", "u-legacy"},
                           {"status", "active"},
                           {"verified", true},
                           {"email", "old@example.com"},
                           {"password_salt", salt},
                           {"password_digest", platform::hex(platform::sha256(salt + ":password-1"))},
                           {"providers", json::array()},
                           {"partner_identities", json::array()}}}},
                        {"connections", json::array()},
                        {"codes", json::array()},
                        {"migrated_tokens", json::object()}};
  // Written before the restart so that the service finds the old record when it starts.
  store_->write(AccountModule::kStateFile, earlier);
  restart();

  ASSERT_EQ(
      send("POST", "/account/mail/register", withIdentity({{"email", "ida@example.com"}, {"password", "password-1"}}))
          .status,
      200);
  // The old account has not signed in yet, so the hash found here comes from ida's sign-up.
  EXPECT_NE(storedBytes(dir_ / "state").find("$argon2id$"), std::string::npos);
  const json login = withIdentity({{"email", "old@example.com"}, {"password", "password-1"}});
  const Response first = send("POST", "/account/mail/login", login);
  // The password is known in the clear only during a sign-in, so this is where a new hash can be
  // made to replace the digest.
  ASSERT_EQ(first.status, 200) << first.body;
  EXPECT_EQ(parsed(first)["user_id"], "u-legacy");
  const json account = store_->member(AccountModule::kEntitiesFile, "account/u-legacy").value();
  EXPECT_EQ(account["password_digest"], "") << "the old digest is gone";
  // rfind with position 0 can only match at the start, so this tests for a prefix.
  EXPECT_EQ(account["password_hash"].get<std::string>().rfind("$argon2id$", 0), 0u);
  restart();
  // Shows that the new hash was stored and is used after a start, now that the digest that
  // accepted the first sign-in has been emptied.
  EXPECT_EQ(send("POST", "/account/mail/login", login).status, 200);
  EXPECT_EQ(
      send("POST", "/account/mail/login", withIdentity({{"email", "ida@example.com"}, {"password", "password-1"}}))
          .status,
      200)
      << "both kept, one member each";
}

}  // namespace
}  // namespace dotwell::services::test

namespace dotwell::services::test {
namespace {

TEST_F(AccountCodesAndRestartTests, EarlierFormsMoveToARowEachAtStartAndKeepWorking) {
  // Only digests of tokens are stored, while requests carry the token itself. The tests therefore
  // put hexDigest("old-access") in the record and later send "old-access".
  const auto hexDigest = [](const std::string& text) { return platform::hex(platform::sha256(text)); };
  // Has no email and empty password fields, so the account can be reached through its tokens
  // alone.
  const json account = {{"user_id", "u-old"},         {"status", "active"},
                        {"verified", false},          {"password_hash", ""},
                        {"password_salt", ""},        {"password_digest", ""},
                        {"providers", json::array()}, {"partner_identities", json::array()}};
  const json connection = {{"connection_id", "c-old"},
                           {"user_id", "u-old"},
                           {"app_key", "dotwell-dev"},
                           {"device_type", "ios"},
                           {"created_at", 1},
                           {"last_seen", 1},
                           {"active", true},
                           {"access_digest", hexDigest("old-access")},
                           {"access_expiry", 4000000000},
                           {"refresh_digest", hexDigest("old-refresh")}};
  // Maps the digest of an earlier refresh token to the user it belongs to.
  const json migrated = {{hexDigest("earlier-refresh"), "u-old"}};
  struct Case {
    const char* what;
    const char* collection;
    json value;
  };
  // The first case is one record with lists for everything. In the second, accounts and
  // connections already have members of their own and only the migrated tokens still share one.
  const Case cases[] = {
      {"every account in one record",
       AccountModule::kStateFile,
       {{"accounts", {account}},
        {"connections", {connection}},
        {"codes", json::array()},
        {"migrated_tokens", migrated}}},
      {"every migrated token in one member",
       AccountModule::kEntitiesFile,
       {{"account/u-old", account}, {"connection/c-old", connection}, {"migrated_tokens", migrated}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In this order: the first case needs a folder without rows, the second replaces them.
    store_->write(c.collection, c.value);
    restart();
    // Moved before any call: each thing a row of its own, the earlier record left as it was.
    const json rows = store_->read(AccountModule::kEntitiesFile).value_or(json());
    // The whole object is compared, so the move must neither add, drop nor change a member of the
    // account.
    EXPECT_EQ(rows.value("account/u-old", json()), account);
    EXPECT_EQ(rows.value("connection/c-old", json()), connection);
    // The digest becomes part of the member name and the value shrinks to the user id, so each
    // token can be looked up by itself.
    EXPECT_EQ(rows.value("migrated/" + hexDigest("earlier-refresh"), json()), "u-old");
    EXPECT_FALSE(rows.contains("migrated_tokens"));
    // Wrapping the constant in a std::string compares the text; two char pointers would be
    // compared by address.
    if (c.collection == std::string(AccountModule::kStateFile)) {
      EXPECT_EQ(store_->read(AccountModule::kStateFile), c.value);
    }
    EXPECT_EQ(send("GET", "/account/state", nullptr, "old-access").status, 200);
    // Both cases use the same earlier token. The second can do so because its write puts the map
    // of migrated tokens back first.
    const Response again = send("POST", "/account/migrate", {{"refresh_token", "earlier-refresh"}});
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(parsed(again)["user_id"], "u-old");
  }
}

TEST_F(AccountCodesAndRestartTests, ConcurrentWrongPasswordsAreEachCountedBeforeTheNextIsChecked) {
  // The hash runs outside the lock; the limit must still see every guess of one address in turn.
  const json credentials = withIdentity({{"email", "kit@example.com"}, {"password", "password-1"}});
  ASSERT_EQ(send("POST", "/account/mail/register", credentials).status, 200);
  json wrong = credentials;
  wrong["password"] = "password-2";
  constexpr int kGuesses = 12;
  // Atomic because all the guessing threads add to these two counters at once.
  std::atomic<int> counted{0};
  std::atomic<int> held{0};
  std::vector<std::thread> guessers;
  for (int i = 0; i < kGuesses; ++i) {
    guessers.emplace_back([&] {
      // The threads only tally the statuses, and the checks follow on the main thread. All guesses
      // come from the same installation and address, so they fall under the same limits.
      const int status = send("POST", "/account/mail/login", wrong).status;
      if (status == 401) ++counted;
      if (status == 429) ++held;
    });
  }
  // The threads hold references to locals of this test, so they must all end before the counters
  // are read and before those locals go away.
  for (auto& guesser : guessers) guesser.join();
  // Exact on purpose: if guesses were checked side by side before being counted, more than six of
  // the twelve would get a 401.
  EXPECT_EQ(counted, 6) << "five free guesses and the one that set the wait";
  // The other six must all be held, which together with the line above rules out any third status.
  EXPECT_EQ(held, kGuesses - 6);
}

}  // namespace
}  // namespace dotwell::services::test
