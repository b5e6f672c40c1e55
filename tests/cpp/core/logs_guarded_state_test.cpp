/*
 * Checks that an exception thrown while the state is held marks it as broken for good.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/guarded_state.h"

TEST(GuardedState, AThrowingHolderBreaksTheStateAndLaterOperationsAreSkipped) {
  vellumdex::GuardedState<int> state(1);
  EXPECT_TRUE(state.with([](int& v) { v += 1; }));
  EXPECT_FALSE(state.broken());

  // The exception stops inside the guard; the caller goes on.
  EXPECT_FALSE(state.with([](int& v) {
    v += 10;
    throw std::runtime_error("holder failed");
  }));
  EXPECT_TRUE(state.broken());

  bool ran = false;
  EXPECT_FALSE(state.with([&](int& v) { ran = true; v = 0; }));
  EXPECT_FALSE(ran);
  // 1 + 1 + 10 = 12: the change made before the throw is not rolled back, and the skipped call did
  // not set 0.
  EXPECT_EQ(state.value_without_lock(), 12);
}
