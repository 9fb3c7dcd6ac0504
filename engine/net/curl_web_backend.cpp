/*
 * Passes web transfers to a function looked up in an optional module, and answers the reachability
 * question itself from the system's interface list. When the lookup fails, each transfer is
 * completed on the spot with the stored reason, so its waiter is not left hanging.
 */
#include <ifaddrs.h>
#include <net/if.h>

#include <mutex>

#include "engine/core/log.h"
#include "engine/core/optional_module.h"
#include "engine/net/web_request.h"

namespace engine {

namespace {

using BeginFn = void (*)(std::shared_ptr<WebTransfer>);

// The transfers themselves run in the "curl_web" module, opened on the first request; asking
// whether the network is up needs no curl.
class CurlWebBackend final : public IWebBackend {
 public:
  void Begin(std::shared_ptr<WebTransfer> transfer) override {
    // Runs once even if first requests race; a failed lookup is therefore kept and not tried
    // again.
    std::call_once(_opened, [this] {
      _begin = reinterpret_cast<BeginFn>(OptionalModule::Symbol("curl_web", "BrookmereCurlBegin", &_why));
      if (!_begin) Log::Warning("Web requests are unavailable: " + _why);
    });
    if (!_begin) {
      transfer->result = EWebRequestResult::ConnectionError;
      transfer->error = "web requests unavailable: " + _why;
      // Set last, because a reader that sees done goes on to read result and error.
      transfer->done = true;
      return;
    }
    _begin(std::move(transfer));
  }
  bool InternetReachable() override {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
      // An interface without an address has a null ifa_addr, so that test must precede the family
      // check.
      if (!a->ifa_addr || !(a->ifa_flags & IFF_UP) || (a->ifa_flags & IFF_LOOPBACK)) continue;
      up = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
    }
    freeifaddrs(list);
    return up;
  }

 private:
  std::once_flag _opened;
  BeginFn _begin = nullptr;
  std::string _why;
};

}  // namespace

std::unique_ptr<IWebBackend> MakeCurlWebBackend() { return std::make_unique<CurlWebBackend>(); }

}  // namespace engine
