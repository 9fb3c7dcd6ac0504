/*
 * Completes every transfer as a ConnectionError inside Begin, so WebRequest::Send finds it done
 * and skips its wait, and reports the network as down.
 */
#include "engine/net/web_request.h"

namespace engine {

namespace {
class NullWebBackend final : public IWebBackend {
 public:
  void Begin(std::shared_ptr<WebTransfer> transfer) override {
    transfer->result = EWebRequestResult::ConnectionError;
    transfer->error = "network unavailable";
    transfer->done = true;
  }
  bool InternetReachable() override { return false; }
};
}  // namespace

std::unique_ptr<IWebBackend> MakeNullWebBackend() { return std::make_unique<NullWebBackend>(); }

}  // namespace engine
