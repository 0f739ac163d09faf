#pragma once

#include "forms/fConnect.h"

#include <string>

// The logon dialog the program shows: the connect string can be edited.
class TfrmNelt3MarvaConnect : public TfrmConnect {
  Q_OBJECT

 public:
  explicit TfrmNelt3MarvaConnect(QWidget* parent = nullptr);
};

// Runs the logon dialog on the given values. Confirmed: true, and the three texts
// come back without leading and trailing blanks, with the state of the remember
// box. Cancelled: false, and everything keeps what the caller passed.
bool ShowConnectDialog(std::string& user, std::string& password, std::string& server, bool& remember);
