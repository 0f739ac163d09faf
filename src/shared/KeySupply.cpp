#include "shared/KeySupply.h"

#include "core/Errors.h"
#include "shared/GostHash.h"

TKeySupply::TKeySupply(TRandomCore::TCounter counter, size_t capacity) : capacity_(capacity) {
  Assert(capacity > 0, "TKeySupply.Create: capacity 0\r\n");
  // libgcrypt must be initialised before a second thread uses it.
  InitialiseGostHash();
  worker_ = std::thread([this, counter = std::move(counter)]() mutable { Run(std::move(counter)); });
}

TKeySupply::~TKeySupply() {
  {
    const std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  roomMade_.notify_one();
  worker_.join();
}

std::string TKeySupply::Take() {
  std::unique_lock lock(mutex_);
  keyMade_.wait(lock, [this] { return !keys_.empty() || failure_; });
  if (keys_.empty()) std::rethrow_exception(failure_);
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  lock.unlock();
  roomMade_.notify_one();
  return key;
}

void TKeySupply::Run(TRandomCore::TCounter counter) {
  try {
    TRandomCore generator(std::move(counter));
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        roomMade_.wait(lock, [this] { return stopping_ || keys_.size() < capacity_; });
        if (stopping_) return;
      }
      // Made outside the lock: the taker only waits for the queue, never for a hash.
      std::string key = generator.GetRandomString(TRandomCore::kKeyLength);
      {
        const std::lock_guard lock(mutex_);
        keys_.push_back(std::move(key));
      }
      keyMade_.notify_one();
    }
  } catch (...) {
    {
      const std::lock_guard lock(mutex_);
      failure_ = std::current_exception();
    }
    keyMade_.notify_one();
  }
}
