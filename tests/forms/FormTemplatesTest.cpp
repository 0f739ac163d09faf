#include "FormsTestSupport.h"
#include "RecordingUi.h"
#include "forms/TPOK.h"
#include "forms/fTempl.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <gtest/gtest.h>

#include <optional>

namespace {

class FormTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
};

class TNamedForm : public TfrmTemplatePBOk {
 public:
  TNamedForm(const char* name, const char* caption) {
    setObjectName(name);
    setWindowTitle(QString::fromUtf8(caption));
  }
};

TEST_F(FormTemplatesTest, DesignerCaptionBecomesTheApplicationTitle) {
  SetApplicationTitle("Імпорт з NELT3");
  EXPECT_EQ(CreateForm<TNamedForm>("frmTemplateWizard", "frmTemplateWizard")->Caption(), "Імпорт з NELT3");
  EXPECT_EQ(CreateForm<TNamedForm>("frmTemplateWizard", "Wizard")->Caption(), "Імпорт з NELT3");
  EXPECT_EQ(CreateForm<TNamedForm>("frmConnect", "Підключення")->Caption(), "Підключення");
}

TEST_F(FormTemplatesTest, BuildCaptionJoinsItsParts) {
  auto form = CreateForm<TNamedForm>("frmClass", "Класи");
  EXPECT_EQ(form->BaseCaption, "Класи");
  form->SubCaption = "2026/2027";
  form->SetBaseCaption("Класи школи");
  EXPECT_EQ(form->Caption(), "Класи школи 2026/2027");
  form->ReadOnlyMode = true;
  form->SetBaseCaption("Класи школи");
  EXPECT_EQ(form->Caption(), "Перегляд. Класи школи 2026/2027");
  form->SubCaption.clear();
  form->SetBaseCaption("Класи");
  EXPECT_EQ(form->Caption(), "Перегляд. Класи");
  form->ReadOnlyMode = false;
  form->SetBaseCaption("Класи");
  EXPECT_EQ(form->Caption(), "Класи");
}

struct ButtonState {
  const char* caption;  // nullptr: hidden and disabled
  int result;
};

struct ModeCase {
  uint8_t mode;
  ButtonState save;
  const char* cancel;
  ButtonState zero;
};

TEST_F(FormTemplatesTest, FooterModes) {
  const ModeCase cases[] = {
      {0, {"Так", mrOk}, "Відмінити", {nullptr, mrOk}},
      {1, {"Поновити", mrNone}, "Повернутися", {nullptr, mrOk}},
      {2, {"Зберегти", mrOk}, "Відмінити", {nullptr, mrOk}},
      {3, {"Вибрати", mrOk}, "Повернутися", {"Пусте", mrOk}},
      {4, {nullptr, mrOk}, "Повернутися", {nullptr, mrOk}},
      {5, {"Експортувати", mrNone}, "Повернутися", {nullptr, mrNone}},
      {8, {"Поновити", mrNone}, "Повернутися", {"Вибрати", mrOk}},
      {9, {"Поновити", mrNone}, "Повернутися", {"Експортувати", mrNone}},
  };
  for (const ModeCase& c : cases) {
    auto form = CreateForm<TNamedForm>("frmModes", "Режими");
    form->SetButtonMode(c.mode);
    EXPECT_EQ(form->ButtonMode, c.mode);
    EXPECT_FALSE(form->pnlFooter->isHidden());
    const std::pair<TModalButton*, ButtonState> buttons[] = {{form->bbtnSave, c.save}, {form->bbtnSelectZero, c.zero}};
    for (const auto& [button, state] : buttons) {
      EXPECT_EQ(button->isHidden(), state.caption == nullptr) << int(c.mode);
      EXPECT_EQ(button->isEnabled(), state.caption != nullptr) << int(c.mode);
      if (state.caption) {
        EXPECT_EQ(button->text().toStdString(), state.caption) << int(c.mode);
      }
      EXPECT_EQ(button->ModalResult, state.result) << int(c.mode);
    }
    EXPECT_EQ(form->bbtnCancel->text().toStdString(), c.cancel) << int(c.mode);
    EXPECT_EQ(form->bbtnCancel->ModalResult, mrCancel);
  }
}

TEST_F(FormTemplatesTest, ModesTenElevenAndTheUnchangingOnes) {
  auto form = CreateForm<TNamedForm>("frmModes", "Режими");
  form->SetButtonMode(8);
  for (uint8_t mode : {6, 7}) {
    form->SetButtonMode(mode);
    EXPECT_EQ(form->ButtonMode, mode);
    EXPECT_EQ(form->bbtnSave->text(), "Поновити");
    EXPECT_EQ(form->bbtnSelectZero->text(), "Вибрати");
    EXPECT_FALSE(form->bbtnSelectZero->isHidden());
  }
  form->SetButtonMode(10);
  EXPECT_TRUE(form->bbtnSave->isHidden());
  EXPECT_TRUE(form->bbtnCancel->isHidden());
  EXPECT_TRUE(form->bbtnSelectZero->isHidden());
  EXPECT_FALSE(form->pnlFooter->isHidden());
  form->SetButtonMode(11);
  EXPECT_TRUE(form->pnlFooter->isHidden());
  EXPECT_FALSE(form->pnlFooter->isEnabled());
  form->SetButtonMode(2);
  EXPECT_FALSE(form->pnlFooter->isHidden());
  EXPECT_TRUE(form->pnlFooter->isEnabled());
}

TEST_F(FormTemplatesTest, ModalShowingDropsMinimiseAndMaximise) {
  auto form = CreateForm<TNamedForm>("frmModal", "Модальне вікно");
  form->setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  WhenModal([](QWidget& window) {
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    SaveScreenshot(window, "template-pbok");
    PressKey(window, Qt::Key_Escape);
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
}

TEST_F(FormTemplatesTest, FooterButtonsCloseWithTheirResults) {
  auto form = CreateForm<TNamedForm>("frmModal", "Вибір");
  form->SetButtonMode(8);
  WhenModal([](QWidget& window) { As<TfrmTemplatePBOk>(window).bbtnSelectZero->click(); });
  EXPECT_EQ(form->ShowModal(), mrOk);
  // "Поновити" has no result: the form stays until the close box.
  bool stayedOpen = false;
  WhenModal([&](QWidget& window) {
    As<TfrmTemplatePBOk>(window).bbtnSave->click();
    stayedOpen = window.isVisible();
    window.close();
  });
  EXPECT_EQ(form->ShowModal(), mrCancel);
  EXPECT_TRUE(stayedOpen);
}

TEST_F(FormTemplatesTest, FixedFormIsCentredOnTheScreen) {
  class TFixed : public TfrmTemplatePBOk {
   public:
    TFixed() {
      resize(300, 200);
      Sizeable = false;
    }
  };
  auto form = CreateForm<TFixed>();
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(form->pos(), QPoint((screen.width() - 300) / 2, (screen.height() - 200) / 2));
  EXPECT_EQ(form->minimumSize(), form->maximumSize());
}

class TEditorForm : public TfrmTemplatePBOk {
 public:
  TEditorForm() {
    setObjectName("frmPupil");
    setWindowTitle("Картка учня");
  }

 protected:
  bool NeedsCloseQuestion() const override { return Modified; }
};

TEST_F(FormTemplatesTest, CloseQuestionAnswers) {
  struct Case {
    int answer;
    bool closes;
  };
  for (const Case& c : {Case{mrCancel, false}, Case{mrYes, true}, Case{mrNo, true}}) {
    ScopedRecordingUi ui;
    ui->answers = {c.answer};
    auto form = CreateForm<TEditorForm>();
    form->show();
    EXPECT_EQ(form->close(), c.closes) << c.answer;
    ASSERT_EQ(ui->shown.size(), 1u);
    EXPECT_EQ(ui->shown[0].text, "Зберегти зміни в [Картка учня]?");
    EXPECT_EQ(form->Modified, !c.closes);
    // Once answered, closing again asks nothing.
    if (c.closes) {
      form->show();
      EXPECT_TRUE(form->close());
      EXPECT_EQ(ui->shown.size(), 1u);
    }
  }
}

TEST_F(FormTemplatesTest, CtrlSpaceOpensThePopupMenuFromAControl) {
  auto form = CreateForm<TNamedForm>("frmMenu", "Меню");
  QMenu menu;
  menu.addAction("Копіювати");
  form->PopupMenu = &menu;
  auto* edit = new QLineEdit(form.get());
  form->show();
  edit->setFocus();
  PressKey(*form, Qt::Key_Space, Qt::ControlModifier, " ");
  EXPECT_TRUE(menu.isVisible());
  menu.hide();
}

}  // namespace
