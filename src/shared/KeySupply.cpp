#include "shared/KeySupply.h"

#include "core/Errors.h"
#include "shared/GostHash.h"

TKeySupply::TKeySupply(TRandomCore::TCounter counter, size_t capacity, int workers)
    : capacity_(capacity), refillAt_(capacity / 2) {
  Assert(capacity > 0 && workers > 0, "TKeySupply.Create: no capacity or no worker\r\n");
  // libgcrypt must be initialised before a second thread uses it.
  InitialiseGostHash();
  try {
    for (int i = 0; i < workers; ++i) workers_.emplace_back([this, counter] { Run(counter); });
  } catch (...) {
    // A thread that could not be started leaves the ones that were to be stopped.
    Stop();
    throw;
  }
}

TKeySupply::~TKeySupply() { Stop(); }

void TKeySupply::Stop() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  roomMade_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

std::string TKeySupply::Take() {
  std::unique_lock lock(mutex_);
  keyMade_.wait(lock, [this] { return !keys_.empty() || failure_; });
  if (keys_.empty()) std::rethrow_exception(failure_);
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  const bool refill = NeedsRefill();
  lock.unlock();
  if (refill) roomMade_.notify_all();
  return key;
}

size_t TKeySupply::Ready() const {
  const std::lock_guard lock(mutex_);
  return keys_.size();
}

void TKeySupply::Run(TRandomCore::TCounter counter) {
  try {
    TRandomCore generator(std::move(counter));
    std::unique_lock lock(mutex_);
    for (;;) {
      // Woken once per half queue, not per key: a wake-up for every take cost the
      // taker a system call each.
      roomMade_.wait(lock, [this] { return stopping_ || NeedsRefill(); });
      while (!stopping_ && keys_.size() + making_ < capacity_) {
        // Made outside the lock: the taker only waits for the queue, never for a hash.
        ++making_;
        lock.unlock();
        std::string key = generator.GetRandomString(TRandomCore::kKeyLength);
        lock.lock();
        --making_;
        keys_.push_back(std::move(key));
        keyMade_.notify_one();
      }
      if (stopping_) return;
    }
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      if (!failure_) failure_ = std::current_exception();
      stopping_ = true;
    }
    roomMade_.notify_all();
    keyMade_.notify_all();
  }
}
