#include "forms/fFormThread.h"

#include "forms/FormGeometry.h"
#include "forms/QtText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

#include <chrono>
#include <memory>

namespace {

constexpr int kCountHeight = 18;

std::unique_ptr<TAdvansedThread>& CurrentThread() {
  static std::unique_ptr<TAdvansedThread> thread;
  return thread;
}

}  // namespace

TfrmThread::TfrmThread()
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      lbMessage(new QLabel("Зачекайте, задача виконується...", this)),
      aniWait(new QLabel(this)),
      aniMovie(new QMovie(":/RCDATA/WAIT", "gif", aniWait)),
      lbCount(new QLabel(this)) {
  setObjectName("frmThread");
  setWindowTitle("Зачекайте, задача виконується..");
  SetFormFont(*this);
  // A border of one pixel round a client area of 315 x 85 and the count's row below it.
  setFixedSize(315 + 2, 85 + kCountHeight + 2);
  lbMessage->setGeometry(1, 1, 313, 25);
  lbMessage->setAlignment(Qt::AlignCenter);
  lbMessage->setWordWrap(true);
  aniWait->setGeometry(1 + 32, 1 + 24, 249, 61);
  aniWait->setMovie(aniMovie);
  lbCount->setObjectName("lbCount");
  lbCount->setGeometry(1, 1 + 85, 313, kCountHeight);
  lbCount->setAlignment(Qt::AlignCenter);
  CentreOver(*this, QApplication::activeWindow());
}

void TfrmThread::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  raise();
  aniMovie->start();
}

void TfrmThread::closeEvent(QCloseEvent* event) {
  aniMovie->stop();
  QDialog::closeEvent(event);
}

void TfrmThread::mousePressEvent(QMouseEvent* event) {
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void TfrmThread::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) move(event->globalPosition().toPoint() - dragOffset_);
}

void TfrmThread::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Dark));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

TAdvansedThread::~TAdvansedThread() {
  Terminate();
  WaitFor();
}

void TAdvansedThread::Start() {
  if (!thread_.joinable()) thread_ = std::thread([this] { Execute(); });
}

void TAdvansedThread::Terminate() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    terminated_ = true;
  }
  wake_.notify_all();
}

void TAdvansedThread::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TAdvansedThread::Execute() {
  std::unique_lock<std::mutex> lock(mutex_);
  // A tick has nothing to do: the animation plays on the user-interface side.
  while (!wake_.wait_for(lock, std::chrono::milliseconds(1000), [this] { return terminated_; })) {
  }
}

void ShowWaitWindow(const std::string& text) {
  // One wait window at a time, even when a caller forgot to hide the last one.
  HideWaitWindow();
  std::unique_ptr<TAdvansedThread>& current = CurrentThread();
  current = std::make_unique<TAdvansedThread>();
  QPointer<TfrmThread> form;
  try {
    form = new TfrmThread;
    form->setAttribute(Qt::WA_DeleteOnClose);
    current->WaitForm = form;
    if (!text.empty()) {
      form->setWindowTitle(ToQt(text));
      form->lbMessage->setText(ToQt(text));
    }
    form->show();
    form->lbMessage->repaint();
    // Drawn before the caller's long task takes the thread.
    QCoreApplication::processEvents();
    current->Start();
  } catch (...) {
    if (form) form->close();
    current.reset();
  }
}

void HideWaitWindow() {
  std::unique_ptr<TAdvansedThread>& current = CurrentThread();
  if (!current) return;
  current->Terminate();
  current->WaitFor();
  if (current->WaitForm) current->WaitForm->close();
  current->WaitForm = nullptr;
  QCoreApplication::processEvents();
  // The closed window deletes itself later; let it do so now.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  current.reset();
}

TfrmThread* CurrentWaitWindow() {
  const std::unique_ptr<TAdvansedThread>& current = CurrentThread();
  return current ? current->WaitForm.data() : nullptr;
}

void ShowWaitCount(const std::string& text) {
  if (TfrmThread* window = CurrentWaitWindow()) window->lbCount->setText(ToQt(text));
}
