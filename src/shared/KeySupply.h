#pragma once

#include "shared/RandomCore.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// New row keys made ahead of demand on worker threads, so that hashing them does
// not hold up the thread that takes them. Each key is TRandomCore's text of
// kKeyLength characters from a generator that belongs to one worker and is
// stirred there with its own counter readings; no worker touches the user
// interface.
class TKeySupply {
 public:
  static constexpr size_t kDefaultCapacity = 64;

  // Starts `workers` threads, which fill a queue of `capacity` keys and fill it up
  // again once half of them are taken. `counter` is read on the workers only (by
  // all of them when there are several).
  explicit TKeySupply(TRandomCore::TCounter counter = HighResolutionCounter, size_t capacity = kDefaultCapacity,
                      int workers = 1);
  // Stops the workers, also when they wait for room, and waits for them to end.
  ~TKeySupply();
  TKeySupply(const TKeySupply&) = delete;
  TKeySupply& operator=(const TKeySupply&) = delete;

  // The next key, in the order the keys were made; waits while none is ready.
  // When a worker failed, every worker stops, the keys made before are handed out
  // first, then every take throws its error.
  std::string Take();
  // How many keys are made and waiting to be taken.
  size_t Ready() const;

 private:
  void Run(TRandomCore::TCounter counter);
  void Stop();
  // Half the queue or more is free, counting the keys being made. Under the lock.
  bool NeedsRefill() const { return keys_.size() + making_ <= refillAt_; }

  const size_t capacity_;
  const size_t refillAt_;
  mutable std::mutex mutex_;
  std::condition_variable keyMade_;
  std::condition_variable roomMade_;
  std::deque<std::string> keys_;
  // Keys being made outside the lock, so that the workers together stay in capacity_.
  size_t making_ = 0;
  std::exception_ptr failure_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};
