#pragma once

#include <exception>
#include <functional>

// The application's general error handler: an error that no step handled is shown
// with its text (EAbort silently) and the event loop goes on. Qt lets no exception
// through its event handlers, so every handler that may fail runs inside
// RunHandler.
void ShowApplicationException(std::exception_ptr error);
void RunHandler(const std::function<void()>& handler);
