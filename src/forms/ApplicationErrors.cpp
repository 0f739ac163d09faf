#include "forms/ApplicationErrors.h"

#include "core/Errors.h"
#include "forms/QtText.h"
#include "platform/ui/UiServices.h"

#include <QApplication>
#include <QMessageBox>

void ShowApplicationException(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
  } catch (const std::exception& e) {
    QMessageBox::critical(QApplication::activeWindow(), ToQt(ApplicationTitle()), ToQtDisplay(e.what()));
  } catch (...) {
    QMessageBox::critical(QApplication::activeWindow(), ToQt(ApplicationTitle()), "Невідома помилка.");
  }
}

void RunHandler(const std::function<void()>& handler) {
  try {
    handler();
  } catch (...) {
    ShowApplicationException(std::current_exception());
  }
}
