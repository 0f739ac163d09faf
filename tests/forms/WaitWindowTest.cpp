#include "FormsTestSupport.h"
#include "forms/fFormThread.h"

#include <QApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

class WaitWindowTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
  void TearDown() override { HideWaitWindow(); }
};

TEST_F(WaitWindowTest, ShowsTheTextAndHidingFreesTheWindow) {
  ShowWaitWindow("Відбувається експорт даних");
  QPointer<TfrmThread> window = CurrentWaitWindow();
  ASSERT_TRUE(window);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->lbMessage->text(), "Відбувається експорт даних");
  EXPECT_EQ(window->windowTitle(), "Відбувається експорт даних");
  EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(window->aniMovie->state(), QMovie::Running);
  EXPECT_EQ(window->aniWait->geometry().size(), QSize(249, 61));
  SaveScreenshot(*window, "wait-window");
  HideWaitWindow();
  EXPECT_TRUE(window.isNull());
  EXPECT_EQ(CurrentWaitWindow(), nullptr);
}

TEST_F(WaitWindowTest, EmptyTextKeepsTheDesignedOne) {
  ShowWaitWindow("");
  ASSERT_TRUE(CurrentWaitWindow());
  EXPECT_EQ(CurrentWaitWindow()->lbMessage->text(), "Зачекайте, задача виконується...");
  EXPECT_EQ(CurrentWaitWindow()->windowTitle(), "Зачекайте, задача виконується..");
}

TEST_F(WaitWindowTest, ASecondShowReplacesTheFirstWindow) {
  ShowWaitWindow("Перше");
  QPointer<TfrmThread> first = CurrentWaitWindow();
  ShowWaitWindow("Друге");
  EXPECT_TRUE(first.isNull());
  ASSERT_TRUE(CurrentWaitWindow());
  EXPECT_EQ(CurrentWaitWindow()->lbMessage->text(), "Друге");
}

TEST_F(WaitWindowTest, HideWithoutShowDoesNothing) {
  HideWaitWindow();
  EXPECT_EQ(CurrentWaitWindow(), nullptr);
}

// A long task that lets pending messages run now and then sees the picture move.
TEST_F(WaitWindowTest, AnimationMovesWhileTheTaskRuns) {
  ShowWaitWindow("Імпорт учнів");
  TfrmThread* window = CurrentWaitWindow();
  ASSERT_TRUE(window);
  const int first = window->aniMovie->currentFrameNumber();
  QElapsedTimer guard;
  guard.start();
  while (window->aniMovie->currentFrameNumber() == first && guard.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  }
  EXPECT_NE(window->aniMovie->currentFrameNumber(), first);
}

TEST_F(WaitWindowTest, DragByTheBody) {
  ShowWaitWindow("Перетягування");
  TfrmThread* window = CurrentWaitWindow();
  ASSERT_TRUE(window);
  const QPoint start = window->pos();
  const QPointF inside(100, 50);
  QMouseEvent press(QEvent::MouseButtonPress, inside, window->mapToGlobal(inside), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(window, &press);
  const QPointF moved = inside + QPointF(30, 20);
  QMouseEvent move(QEvent::MouseMove, moved, window->mapToGlobal(moved), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &move);
  EXPECT_EQ(window->pos(), start + QPoint(30, 20));
}

}  // namespace
