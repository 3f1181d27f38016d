#include "run/StageThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

// Tasks run one at a time on the stage's own thread, in the order posted; Drain returns only
// once the last one has run; the destructor runs what is still queued.
TEST(StageThreadTest, RunsTasksInOrderAndDrains) {
  std::vector<int> ran;  // written by the stage only, read here after Drain
  std::thread::id stage_id;
  {
    StageThread stage(2);
    for (int i = 0; i < 100; ++i) {
      stage.Post([&, i] {
        stage_id = std::this_thread::get_id();
        std::this_thread::sleep_for(std::chrono::microseconds(i % 7 == 0 ? 300 : 0));
        ran.push_back(i);
      });
    }
    stage.Drain();
    ASSERT_EQ(ran.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
    EXPECT_NE(stage_id, std::this_thread::get_id());
    for (int i = 100; i < 103; ++i) stage.Post([&, i] { ran.push_back(i); });
  }
  EXPECT_EQ(ran.size(), 103u);
  EXPECT_EQ(ran.back(), 102);
}

// Post waits while `max_queued` tasks wait, and goes on once the stage has taken one.
TEST(StageThreadTest, PostWaitsForRoom) {
  StageThread stage(1);
  std::promise<void> started;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> ran{0};
  stage.Post([&] {
    started.set_value();
    released.wait();
    ++ran;
  });
  started.get_future().wait();  // the stage runs the first task: the queue is empty
  stage.Post([&] { ++ran; });   // and now full
  std::atomic<bool> third_posted{false};
  std::thread poster([&] {
    stage.Post([&] { ++ran; });
    third_posted = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(third_posted.load());
  release.set_value();
  poster.join();
  EXPECT_TRUE(third_posted.load());
  stage.Drain();
  EXPECT_EQ(ran.load(), 3);
}

}  // namespace
}  // namespace vantrel
