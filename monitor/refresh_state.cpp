#include "monitor/refresh_state.h"

namespace tarnvik {

RefreshState& Refresh() {
  static RefreshState state;
  return state;
}

void ResetExtremes(RefreshState& r) {
  r.MaxSwapSize = 0;
  r.MinSwapSize = kNoMinimum;
  r.ShownExtremes = {};  // the log's Clear empties the line
}

}  // namespace tarnvik
