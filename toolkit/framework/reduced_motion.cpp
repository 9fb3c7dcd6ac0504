#include "toolkit/framework/reduced_motion.h"

#include "toolkit/framework/engine_reset.h"

namespace vardeno::tools {
namespace {

// A fresh engine (a test) starts with full motion until the preference is applied again.
[[maybe_unused]] const bool RESET_HOOKED = (OnEngineReset([] { ReducedMotion::Set(false); }), true);

}  // namespace
}  // namespace vardeno::tools
