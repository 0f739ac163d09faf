#include "RecordRanges.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// The cores this process may run on (fewer than the machine's when it is pinned).
unsigned UsableCores() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// More threads than this only add memory: the output then waits on its reader.
constexpr unsigned kMostWorkers = 8;

uint32_t RangeCount(uint32_t recordCount, uint32_t rangeSize) {
  return recordCount / rangeSize + (recordCount % rangeSize != 0);
}

TRecordRange RangeAt(uint32_t index, uint32_t recordCount, uint32_t rangeSize) {
  const uint32_t first = index * rangeSize;
  return {first, first + std::min(rangeSize, recordCount - first)};
}

unsigned WorkersFor(uint32_t ranges) { return std::min({UsableCores(), kMostWorkers, ranges}); }

// The writer's threads, told to stop and joined however the writer leaves.
class TWorkers {
 public:
  TWorkers(std::mutex& lock, std::condition_variable& changed, bool& stop)
      : lock_(lock), changed_(changed), stop_(stop) {}
  ~TWorkers() {
    {
      std::lock_guard guard(lock_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& thread : threads_) thread.join();
  }
  template <class Work>
  void Start(unsigned count, Work work) {
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back(work);
  }

 private:
  std::mutex& lock_;
  std::condition_variable& changed_;
  bool& stop_;
  std::vector<std::thread> threads_;
};

}  // namespace

void CheckRecordRanges(uint32_t recordCount, uint32_t rangeSize, const std::function<void(TRecordRange)>& check) {
  const uint32_t ranges = RangeCount(recordCount, rangeSize);
  if (WorkersFor(ranges) <= 1) {
    for (uint32_t index = 0; index < ranges; ++index) check(RangeAt(index, recordCount, rangeSize));
    return;
  }
  std::vector<std::exception_ptr> errors(ranges);
  std::atomic<uint32_t> next = 0;
  // Ranges after one that failed need no work: their errors would come later.
  std::atomic<uint32_t> firstFailed = ranges;
  {
    std::vector<std::jthread> workers;
    for (unsigned i = 0; i < WorkersFor(ranges); ++i)
      workers.emplace_back([&] {
        for (uint32_t index = next++; index < firstFailed; index = next++) {
          try {
            check(RangeAt(index, recordCount, rangeSize));
          } catch (...) {
            errors[index] = std::current_exception();
            for (uint32_t seen = firstFailed; index < seen && !firstFailed.compare_exchange_weak(seen, index);) {
            }
          }
        }
      });
  }
  if (firstFailed < ranges) std::rethrow_exception(errors[firstFailed]);
}

void WriteRecordRangesInOrder(uint32_t recordCount, uint32_t rangeSize,
                              const std::function<void(TRecordRange, std::string&)>& format,
                              const std::function<void(std::string_view)>& sink) {
  const uint32_t ranges = RangeCount(recordCount, rangeSize);
  const unsigned workerCount = WorkersFor(ranges);
  if (workerCount <= 1) {
    std::string text;
    for (uint32_t index = 0; index < ranges; ++index) {
      text.clear();
      format(RangeAt(index, recordCount, rangeSize), text);
      if (!text.empty()) sink(text);
    }
    return;
  }

  // Range i is made in slot i % slots, once the text made there before was handed on.
  struct TSlot {
    std::string text;
    std::exception_ptr error;
    int64_t madeRange = -1;
  };
  std::vector<TSlot> slots(workerCount * 2);
  std::mutex lock;
  std::condition_variable changed;
  bool stop = false;
  uint32_t nextToMake = 0;
  uint32_t handedOn = 0;
  TWorkers workers(lock, changed, stop);
  workers.Start(workerCount, [&] {
    for (;;) {
      uint32_t index;
      {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return stop || nextToMake >= ranges || nextToMake < handedOn + slots.size(); });
        if (stop || nextToMake >= ranges) return;
        index = nextToMake++;
      }
      TSlot& slot = slots[index % slots.size()];
      slot.text.clear();
      slot.error = nullptr;
      try {
        format(RangeAt(index, recordCount, rangeSize), slot.text);
      } catch (...) {
        slot.error = std::current_exception();
      }
      {
        std::lock_guard guard(lock);
        slot.madeRange = index;
      }
      changed.notify_all();
    }
  });
  for (uint32_t index = 0; index < ranges; ++index) {
    TSlot& slot = slots[index % slots.size()];
    {
      std::unique_lock guard(lock);
      changed.wait(guard, [&] { return slot.madeRange == index; });
    }
    if (slot.error) std::rethrow_exception(slot.error);
    if (!slot.text.empty()) sink(slot.text);
    {
      std::lock_guard guard(lock);
      ++handedOn;
    }
    changed.notify_all();
  }
}
