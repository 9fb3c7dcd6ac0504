// Web requests against a real HTTP server on 127.0.0.1, awaited by routines.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/hash128.h"
#include "engine/net/web_request.h"
#include "tests/support/engine_test.h"
#include "tools/ads_server/http_server.h"

namespace {

using engine::EWebRequestResult;
using engine::WebRequest;
using engine::WebRequestOptions;

class WebRequestTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    WebRequest::SetBackend(engine::MakeCurlWebBackend());
    // Port 0 lets the system choose a free port, so tests have to take the address from BaseUrl()
    // or port().
    ASSERT_TRUE(_server.Start(0));
  }
  void TearDown() override {
    // Some tests stop the server themselves, so Stop() is called a second time here and must allow
    // that.
    _server.Stop();
    EngineTest::TearDown();
  }

  // Sends the request from a routine and runs frames until it is done.
  std::shared_ptr<WebRequest> Fetch(std::shared_ptr<WebRequest> request) {
    bool resumed = false;
    // The request and the flag are passed as parameters, not captured: parameters are copied into
    // the coroutine frame, so the routine holds its own reference to the request.
    auto run = [](std::shared_ptr<WebRequest> r, bool* flag) -> engine::Routine {
      co_await r->Send();
      *flag = true;
    };
    engine::StartRoutine(run(request, &resumed));
    // Frames must keep running for the routine to resume. The sleeps alone allow about 6 seconds,
    // well beyond the slowest route, and the limit turns a request that never ends into a failure
    // instead of a hang.
    for (int i = 0; i < 3000 && !resumed; ++i) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(resumed) << request->url();
    return request;
  }

  // Each path stands for one kind of reply. /slow waits 1500 ms, longer than the 400 ms a test
  // allows, and the transfer of /cut has to fail before its 1000 bytes are complete.
  static adsserver::HttpResponse Route(const adsserver::HttpRequest& request) {
    const std::string& p = request.path;
    if (p == "/text") return {200, "text/plain", "hello"};
    if (p == "/500") return {500, "text/plain", "boom"};
    if (p == "/slow") return {200, "text/plain", "late", 1500};
    if (p == "/cut") return {200, "application/json", std::string(1000, 'x'), 0, 100};
    if (p == "/big") return {200, "application/octet-stream", std::string(5000, 'b')};
    if (p == "/html") return {200, "text/html", "<html></html>"};
    return {404, "text/plain", "not found"};
  }
  adsserver::HttpServer _server{Route};
};

TEST_F(WebRequestTest, TextArrivesOnTheMainThreadThroughARoutine) {
  auto r = Fetch(WebRequest::Get(_server.BaseUrl() + "/text"));
  EXPECT_EQ(r->result(), EWebRequestResult::Success);
  EXPECT_EQ(r->text(), "hello");
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_TRUE(r->error().empty());
}

// The result tells where a request failed: an HTTP error status is a ProtocolError, a timeout or
// broken transfer a ConnectionError, and a reply refused for its size or type a
// DataProcessingError. Even a 500 that came with a body must leave data() empty, so callers cannot
// mistake an error page for content.
TEST_F(WebRequestTest, FaultsFailWithAReasonAndNoBody) {
  WebRequestOptions shortWait;
  shortWait.totalTimeoutMs = 400;
  WebRequestOptions smallCap;
  smallCap.maxBytes = 1000;
  WebRequestOptions jsonOnly;
  jsonOnly.acceptContentTypes = "application/json";
  struct Case {
    std::string path;
    WebRequestOptions options;
    EWebRequestResult result;
    std::string errorPart;
  } cases[] = {
      {"/missing", {}, EWebRequestResult::ProtocolError, "404"},
      {"/500", {}, EWebRequestResult::ProtocolError, "500"},
      {"/slow", shortWait, EWebRequestResult::ConnectionError, "timed out"},
      {"/cut", {}, EWebRequestResult::ConnectionError, ""},
      {"/big", smallCap, EWebRequestResult::DataProcessingError, "larger than 1000"},
      {"/html", jsonOnly, EWebRequestResult::DataProcessingError, "content type"},
  };
  for (const auto& c : cases) {
    auto r = Fetch(WebRequest::Get(_server.BaseUrl() + c.path, c.options));
    EXPECT_EQ(r->result(), c.result) << c.path << ": " << r->error();
    EXPECT_NE(r->error().find(c.errorPart), std::string::npos) << c.path << ": " << r->error();
    EXPECT_TRUE(r->data().empty()) << c.path;
  }
}

TEST_F(WebRequestTest, ServerDownAndForeignSchemesAreConnectionErrors) {
  // Read before stopping, so that the request goes to a port where the server has just stopped
  // listening.
  int port = _server.port();
  _server.Stop();
  auto down = Fetch(WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/text"));
  EXPECT_EQ(down->result(), EWebRequestResult::ConnectionError);
  EXPECT_FALSE(down->error().empty());
  auto file = Fetch(WebRequest::Get("file:///etc/hostname"));
  EXPECT_EQ(file->result(), EWebRequestResult::ConnectionError);
  EXPECT_TRUE(file->data().empty());
}

// The server answers 200, so the transfer itself works; it is the plain text body that cannot
// become a texture, hence a processing error and a null texture.
TEST_F(WebRequestTest, ImageRequestsRefuseBodiesThatAreNotImages) {
  auto r = Fetch(WebRequest::GetTexture(_server.BaseUrl() + "/text"));
  EXPECT_EQ(r->result(), EWebRequestResult::DataProcessingError);
  EXPECT_EQ(r->texture(), nullptr);
}

TEST_F(WebRequestTest, NullBackendFailsAtOnce) {
  WebRequest::SetBackend(engine::MakeNullWebBackend());
  auto r = Fetch(WebRequest::Get(_server.BaseUrl() + "/text"));
  EXPECT_EQ(r->result(), EWebRequestResult::ConnectionError);
  EXPECT_EQ(r->error(), "network unavailable");
  EXPECT_FALSE(WebRequest::InternetReachable());
  // The backend is set for the whole class, not for one request, so the working one is put back.
  WebRequest::SetBackend(engine::MakeCurlWebBackend());
}

TEST_F(WebRequestTest, ReachingAServerConnectsWhileItIsUpAndNothingIsTriedWithoutAnAddress) {
  // The counter is a running total that earlier tests have raised as well, so only the difference
  // counts. The attempt against the stopped server adds one too, which makes two.
  uint64_t before = WebRequest::TransfersStarted();
  auto up = Fetch(WebRequest::Reach(_server.BaseUrl(), 2000));
  EXPECT_EQ(up->result(), EWebRequestResult::Success) << up->error();
  EXPECT_TRUE(_server.RequestedPaths().empty()) << "a reachability check asks the server nothing";
  std::string base = _server.BaseUrl();
  _server.Stop();
  auto down = Fetch(WebRequest::Reach(base, 2000));
  EXPECT_EQ(down->result(), EWebRequestResult::ConnectionError);
  EXPECT_FALSE(down->error().empty());
  EXPECT_EQ(WebRequest::TransfersStarted(), before + 2);
  // No server configured: the check fails at once and no transfer starts.
  auto none = Fetch(WebRequest::Reach(""));
  EXPECT_EQ(none->result(), EWebRequestResult::ConnectionError);
  EXPECT_EQ(WebRequest::TransfersStarted(), before + 2);
}

// The file name keeps its case while the extension is lowered, .PNG to .png. A dot counts only
// inside the last path segment and not at its start, so host names, dir.v2 and .hidden give no
// extension.
TEST(UrlParts, FileNameAndExtensionIgnoreQueryAndHost) {
  EXPECT_EQ(engine::UrlFileName("http://h/a/b/stamp.PNG?x=1#y"), "stamp.PNG");
  EXPECT_EQ(engine::UrlExtension("http://h/a/b/stamp.PNG?x=1#y"), ".png");
  EXPECT_EQ(engine::UrlExtension("http://host.example.com"), "");
  EXPECT_EQ(engine::UrlExtension("http://h/dir.v2/file"), "");
  EXPECT_EQ(engine::UrlExtension("http://h/.hidden"), "");
}

TEST(Hash128, IsTheStableMurmurConstruction) {
  EXPECT_EQ(engine::ComputeHash128("").ToHex(), std::string(32, '0'));
  // Reference values of MurmurHash3_x64_128, seed 0.
  auto hello = engine::ComputeHash128("hello");
  // Pinned to exact values, with the two 64-bit halves checked apart, so a change in the algorithm
  // or a swap of the halves is noticed.
  EXPECT_EQ(hello.low, 0xcbd8a7b341bd9b02ull);
  EXPECT_EQ(hello.high, 0x5b1e906a48ae1d19ull);
  EXPECT_NE(engine::ComputeHash128("The quick brown fox jumps over the lazy dog"),
            engine::ComputeHash128("The quick brown fox jumps over the lazy dog."));
  // 128 bits at four bits per hex digit make 32 characters, whatever the length of the input.
  EXPECT_EQ(engine::ComputeHash128("abc").ToHex().size(), 32u);
}

}  // namespace
