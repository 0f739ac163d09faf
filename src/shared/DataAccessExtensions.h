#pragma once

// What the query helpers need of the program's extended session and data set,
// which live a layer above them: the helpers test for these interfaces instead
// of naming the extended classes.

// A session with its own statement-debugging switch.
class IDebugSwitch {
 public:
  virtual bool DebugStatements() const = 0;

 protected:
  ~IDebugSwitch() = default;
};

// A data set with a modified flag whose changes raise an event.
class IModifiedFlag {
 public:
  virtual bool IsModified() const = 0;
  virtual void SetIsModified(bool value) = 0;

 protected:
  ~IModifiedFlag() = default;
};
