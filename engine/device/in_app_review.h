#pragma once
// The store's in-app review: request a review flow, then launch it with the information the
// request returned; each step finishes later (routines wait on isDone) and reports an error
// code. On desktop there is no store: both steps finish at once with PlayStoreNotFound.
#include <memory>

namespace engine {

enum class EReviewErrorCode {
  NoError = 0,
  PlayStoreNotFound = 1,
  NoActiveReviewInfo = 2,
  ErrorRequestingFlow = 3,
  ErrorLaunchingFlow = 4,
};

struct ReviewInfo {
  int id = 0;
};

struct ReviewOperation {
  bool isDone = false;
  EReviewErrorCode error = EReviewErrorCode::NoError;
  // Set by a successful request, read by the launch.
  std::shared_ptr<ReviewInfo> info;
};

class IInAppReview {
 public:
  virtual ~IInAppReview() = default;
  virtual std::shared_ptr<ReviewOperation> RequestReviewFlow() = 0;
  virtual std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) = 0;
};

// Desktop: no store to ask.
class DesktopInAppReview : public IInAppReview {
 public:
  std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) override;
};

// Answers chosen by tests; counts the calls.
class NullInAppReview : public IInAppReview {
 public:
  EReviewErrorCode requestError = EReviewErrorCode::NoError;
  EReviewErrorCode launchError = EReviewErrorCode::NoError;
  int requests = 0;
  int launches = 0;
  std::shared_ptr<ReviewOperation> RequestReviewFlow() override;
  std::shared_ptr<ReviewOperation> LaunchReviewFlow(const std::shared_ptr<ReviewInfo>& info) override;
};

class InAppReview {
 public:
  // The installed client; the desktop one unless another was installed.
  static IInAppReview& Get();
  static void Install(std::unique_ptr<IInAppReview> review);
  static void Reset();
};

}  // namespace engine
