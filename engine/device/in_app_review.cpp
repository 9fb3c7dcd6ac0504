/*
 * Provides the desktop and null review clients and holds the one in use. Both clients answer
 * through Finished, which returns operations already done, so a routine waiting on isDone goes on
 * without a delay.
 */
#include "engine/device/in_app_review.h"

namespace engine {
namespace {

std::shared_ptr<ReviewOperation> Finished(EReviewErrorCode error, std::shared_ptr<ReviewInfo> info = nullptr) {
  auto op = std::make_shared<ReviewOperation>();
  op->isDone = true;
  op->error = error;
  op->info = std::move(info);
  return op;
}

std::unique_ptr<IInAppReview>& Installed() {
  // Created at first use and never deleted, so it stays valid during static teardown.
  static auto* review = new std::unique_ptr<IInAppReview>(std::make_unique<DesktopInAppReview>());
  return *review;
}

}  // namespace

std::shared_ptr<ReviewOperation> DesktopInAppReview::RequestReviewFlow() {
  return Finished(EReviewErrorCode::PlayStoreNotFound);
}
std::shared_ptr<ReviewOperation> DesktopInAppReview::LaunchReviewFlow(const std::shared_ptr<ReviewInfo>&) {
  return Finished(EReviewErrorCode::PlayStoreNotFound);
}

std::shared_ptr<ReviewOperation> NullInAppReview::RequestReviewFlow() {
  ++requests;
  if (requestError != EReviewErrorCode::NoError) return Finished(requestError);
  // The id is the running count of requests, failed ones included: after one failure the first
  // success carries id 2.
  return Finished(EReviewErrorCode::NoError, std::make_shared<ReviewInfo>(ReviewInfo{requests}));
}

std::shared_ptr<ReviewOperation> NullInAppReview::LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) {
  ++launches;
  // A launch without information is counted but reports NoActiveReviewInfo, whatever launchError
  // says.
  if (!info) return Finished(EReviewErrorCode::NoActiveReviewInfo);
  return Finished(launchError);
}

IInAppReview& InAppReview::Get() { return *Installed(); }
void InAppReview::Install(std::unique_ptr<IInAppReview> review) {
  Installed() = review ? std::move(review) : std::make_unique<DesktopInAppReview>();
}
void InAppReview::Reset() { Installed() = std::make_unique<DesktopInAppReview>(); }

}  // namespace engine
