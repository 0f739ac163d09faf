#pragma once

#include "platform/doa/embedded/values/SequenceValue.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Where sequences are kept: the file, by catalog key "OWNER.NAME".
class SequenceStore {
 public:
  struct Block {
    long long first = 0;                          // the first value
    long long increment = 1;                      // the sequence's step
    long long generation = 0;                     // counts the sequences ever created in the file
    std::optional<long long> minValue, maxValue;  // the limits a value may not pass
    long long count = 1;                          // how many values the block holds
    std::optional<SequenceCycle> cycle;           // a sequence that starts again past its limit
  };
  // The server's cache of a sequence: how many values a reservation takes.
  static constexpr long long kDefaultCache = 20;
  // Takes the sequence's cache of values (one without a cache); ORA-02289 when there
  // is no such sequence.
  virtual Block ReserveValues(const std::string& key) = 0;
  // The value the file gives next and the step, nullopt when there is no such sequence.
  virtual std::optional<Block> NextInFile(const std::string& key) = 0;
  // Changes whenever a session commits to the file (this one as well).
  virtual long long DataVersion() = 0;
  virtual bool InTransaction() = 0;

 protected:
  ~SequenceStore() = default;
};

// What a sequence block outside a transaction raises (see SequenceCache::Next).
class ENeedsTransaction : public std::runtime_error {
 public:
  ENeedsTransaction() : std::runtime_error("a new block of sequence values needs a transaction") {}
};

// The values of sequences one session has reserved in the file and not handed out
// yet. nextval takes the next of them; only when none is left does it reserve a
// block in the file (one update and one read of the sequence's row). A reservation
// is part of the transaction that makes it: one undone by a rollback is forgotten,
// so that no number handed out here can be handed out by another session as well.
// A block reserved in a transaction that commits is the session's for good; what is
// left of it when the session ends is a gap, as on the server. A statement undone
// to its savepoint gives its values back, as the file's own update would. A block
// is checked against the file again after a commit to it (another session's could
// have dropped the sequence or made it anew): no value is read from a block of the
// old one.
class SequenceCache {
 public:
  explicit SequenceCache(SequenceStore& store) : store_(store) {}

  // A block is reserved only inside a transaction, whose write lock the session
  // waited for as it began: a query outside one (autocommit) that needs a block
  // fails with ENeedsTransaction, to run again in a transaction of its own.
  long long Next(std::string_view key);
  // True once (and then reset) when Next asked for a transaction since the last call.
  bool TakeTransactionWanted() { return std::exchange(transactionWanted_, false); }

  // The transaction committed: its reservations stay.
  void Committed();
  // The transaction was rolled back: its reservations are undone.
  void RolledBack();
  // Where each block stood when a savepoint was set.
  struct Mark {
    std::string key;
    long long end = 0;
    long long next = 0;
  };
  std::vector<Mark> Marks() const;
  // A rollback to the savepoint of `marks` undid part of the transaction. A block
  // stays only where the file still holds its reservation, and takes up again
  // where it stood at the savepoint.
  void RolledBackToSavepoint(const std::vector<Mark>& marks);
  // Data definition in this session may have dropped or made sequences anew.
  void Clear() { blocks_.clear(); }

 private:
  struct Cached {
    long long next = 0;  // the value to hand out next
    long long end = 0;   // the value after the block: what the file held as next
    long long increment = 1;
    long long generation = 0;
    bool committed = false;
    long long dataVersion = 0;  // the file's as the block was last found good
    std::optional<long long> minValue, maxValue;
    std::optional<SequenceCycle> cycle;
  };
  // Whether the file still holds the block's reservation (nothing undid it, no
  // sequence of that name began again below it).
  bool StillReserved(const std::string& key, const Cached& cached);

  SequenceStore& store_;
  bool transactionWanted_ = false;
  std::map<std::string, Cached, std::less<>> blocks_;
};
