#include "monitor/refresh_state.h"

namespace tarnvik {

RefreshState& Refresh() {
  static RefreshState state;
  return state;
}

void ResetExtremes(RefreshState& r) {
  r.MaxSwapSize = 0;
  r.MinSwapSize = kNoMinimum;
}

}  // namespace tarnvik
