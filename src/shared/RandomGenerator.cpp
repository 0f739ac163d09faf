#include "shared/RandomGenerator.h"

namespace {

void LetMessagesRun() { Ui().ProcessMessages(); }

}  // namespace

TRandom::TRandom() : TRandom(HighResolutionCounter) {}

TRandom::TRandom(TCounter counter) : previousIdleHandler_(CurrentIdleHandler()), core_(std::move(counter)) {
  SetIdleHandler([this](bool& done) { IdleHandler(done); });
}

TRandom::~TRandom() { SetIdleHandler(previousIdleHandler_); }

void TRandom::IdleHandler(bool& done) {
  if (previousIdleHandler_) {
    previousIdleHandler_(done);
  } else {
    done = true;
  }
  // The handler belongs to this instance, which in the program is the process-wide one.
  Stir();
  done = done && IsReady();
}

void TRandom::GetRandomWords(uint32_t* words, int count) { core_.GetRandomWords(words, count, LetMessagesRun); }

std::string TRandom::GetRandomString(int length) { return core_.GetRandomString(length, LetMessagesRun); }

TRandom& RandomGenerator() {
  static TRandom instance;
  return instance;
}

std::string RandomString(int length) { return RandomGenerator().GetRandomString(length); }

std::string RandomKey() { return RandomString(TRandom::kKeyLength); }
