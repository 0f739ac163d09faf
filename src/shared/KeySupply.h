#pragma once

#include "shared/RandomCore.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

// New row keys made ahead of demand on a worker thread, so that hashing them does
// not hold up the thread that takes them. Each key is TRandomCore's text of
// kKeyLength characters from a generator that belongs to the worker and is
// stirred there with its own counter readings; the worker never touches the
// user interface.
class TKeySupply {
 public:
  static constexpr size_t kDefaultCapacity = 64;

  // Starts the worker, which keeps up to `capacity` keys ready. `counter` is read
  // on the worker only.
  explicit TKeySupply(TRandomCore::TCounter counter = HighResolutionCounter, size_t capacity = kDefaultCapacity);
  // Stops the worker, also when it waits for room, and waits for it to end.
  ~TKeySupply();
  TKeySupply(const TKeySupply&) = delete;
  TKeySupply& operator=(const TKeySupply&) = delete;

  // The next key, in the order the worker made them; waits while none is ready.
  // When the worker failed, the keys it made before are handed out first, then
  // every take throws its error.
  std::string Take();

 private:
  void Run(TRandomCore::TCounter counter);

  const size_t capacity_;
  std::mutex mutex_;
  std::condition_variable keyMade_;
  std::condition_variable roomMade_;
  std::deque<std::string> keys_;
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::thread worker_;
};
