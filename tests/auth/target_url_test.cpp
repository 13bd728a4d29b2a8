#include "auth/target_url.h"

#include <gtest/gtest.h>

#include "auth/exchange_error.h"
#include "auth/server_exchange.h"
#include "tests/support/throws_with_message.h"

namespace vq {
namespace {

TEST(TargetUrl, SplitsWhatTheRequestNeeds) {
    struct Case {
        const char* url;
        std::string host_header, host_name, target, path;
        int port;
    };
    const std::vector<Case> cases = {
        {"http://gate.corp.local/kvr.php", "gate.corp.local", "gate.corp.local", "/kvr.php",
         "/kvr.php", 80},
        {"http://Gate.Corp.Local:8080/vq/kvr.php?a=1&b", "Gate.Corp.Local:8080", "gate.corp.local",
         "/vq/kvr.php?a=1&b", "/vq/kvr.php", 8080},
        {"HTTP://10.0.0.1:80/kvr.php", "10.0.0.1", "10.0.0.1", "/kvr.php", "/kvr.php", 80},
        {"http://user:secret@host/kvr.php#top", "host", "host", "/kvr.php", "/kvr.php", 80},
        {"http://[::1]:81/kvr.php", "[::1]:81", "::1", "/kvr.php", "/kvr.php", 81},
        {"http://host", "host", "host", "/", "/", 80},
        // A base URL without its final "/" glues the script name to the host name.
        {"http://gate.corp.localkvr.php", "gate.corp.localkvr.php", "gate.corp.localkvr.php", "/",
         "/", 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const TargetUrl url = ParseTargetUrl(c.url);
        EXPECT_EQ(url.HostHeader(), c.host_header);
        EXPECT_EQ(url.host_name, c.host_name);
        EXPECT_EQ(url.target, c.target);
        EXPECT_EQ(url.path, c.path);
        EXPECT_EQ(url.port, c.port);
    }
    EXPECT_EQ(ScriptUrl(u"http://gate/vq/"), "http://gate/vq/kvr.php");
}

TEST(TargetUrl, UnusableUrlsFailWithAText) {
    for (const char* url :
         {"https://gate/kvr.php", "ftp://gate/kvr.php", "gate/kvr.php", "", "http:///kvr.php",
          "http://gate:99999/kvr.php", "http://ga te/kvr.php"}) {
        SCOPED_TRACE(url);
        EXPECT_THROW(ParseTargetUrl(url), ExchangeError);
    }
    EXPECT_THAT([] { return ParseTargetUrl("https://gate/kvr.php"); },
                test::ThrowsWithMessage<ExchangeError>(
                    "Схема «https» в адресе «https://gate/kvr.php» не поддерживается: "
                    "клиент работает только по http"));
}

TEST(TargetUrl, LocationIsResolvedAgainstTheCurrentUrl) {
    const TargetUrl current = ParseTargetUrl("http://gate:8080/vq/kvr.php?x=1");
    struct Case {
        const char* location;
        std::string resolved;
    };
    const std::vector<Case> cases = {
        {"/auth/kvr.php", "http://gate:8080/auth/kvr.php"},
        {"other.php?y=2", "http://gate:8080/vq/other.php?y=2"},
        {"../up.php", "http://gate:8080/up.php"},
        {"http://second/kvr.php", "http://second/kvr.php"},
        {"//third:81/p", "http://third:81/p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        EXPECT_EQ(ResolveLocation(current, c.location).text, c.resolved);
    }
    EXPECT_THROW(ResolveLocation(current, "https://gate/kvr.php"), ExchangeError);
    EXPECT_THROW(ResolveLocation(current, "mailto:admin@corp"), ExchangeError);
    EXPECT_THROW(ResolveLocation(current, "http://bad host/"), ExchangeError);
}

}  // namespace
}  // namespace vq
