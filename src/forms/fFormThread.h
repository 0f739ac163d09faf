#pragma once

#include <QDialog>
#include <QLabel>
#include <QMovie>
#include <QPointer>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

// The small wait window shown while a long task keeps the user-interface thread
// busy: a text, the moving picture of a sheet flying between two folders and,
// below it, how far the task has come.
class TfrmThread : public QDialog {
 public:
  TfrmThread();

  QLabel* lbMessage;
  QLabel* aniWait;
  QMovie* aniMovie;
  // Empty until the task reports a count.
  QLabel* lbCount;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // The window has no caption bar; it is dragged by its body instead.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  QPoint dragOffset_;
};

// The ticker that lives as long as the wait window: it wakes once a second until it
// is asked to stop, and touches no window. Asking it to stop wakes it at once.
class TAdvansedThread {
 public:
  // Made suspended; Start runs it.
  TAdvansedThread() = default;
  ~TAdvansedThread();
  TAdvansedThread(const TAdvansedThread&) = delete;
  TAdvansedThread& operator=(const TAdvansedThread&) = delete;

  void Start();
  void Terminate();
  // Waits until the thread has ended (at once when it never started).
  void WaitFor();

  // The wait window the ticker belongs to; not owned.
  QPointer<TfrmThread> WaitForm;

 private:
  void Execute();

  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool terminated_ = false;
};

// Shows the wait window; a non-empty `text` replaces its caption and message. A
// failure leaves the caller without a wait window and is not reported.
void ShowWaitWindow(const std::string& text = "");
// Stops the ticker and closes the window; nothing without a wait window.
void HideWaitWindow();
// The wait window shown now, or none.
TfrmThread* CurrentWaitWindow();
// Shows `text` as the count of the wait window shown now; nothing without one.
void ShowWaitCount(const std::string& text);
