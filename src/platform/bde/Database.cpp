#include "platform/bde/Database.h"

#include "core/Errors.h"
#include "core/Text.h"

#include <algorithm>
#include <vector>

namespace {

// The engine's default session: every open database object, by name.
std::vector<const TDatabase*>& OpenDatabases() {
  static std::vector<const TDatabase*> databases;
  return databases;
}

}  // namespace

TDatabase::~TDatabase() { Close(); }

void TDatabase::SetDatabaseName(const std::string& name) {
  if (connected_) throw EDatabaseError("Неможливо змінити назву відкритої бази даних " + databaseName_);
  databaseName_ = name;
}

void TDatabase::SetDosCodePage(TUnmarkedText codePage) {
  if (connected_) throw EDatabaseError("Неможливо змінити кодову сторінку відкритої бази даних " + databaseName_);
  Assert(codePage != TUnmarkedText::Windows1251, "TDatabase.SetDosCodePage: Windows-1251 is no DOS code page\r\n");
  dosCodePage_ = codePage;
}

void TDatabase::Open() {
  if (connected_) return;
  if (FindOpenDatabase(databaseName_) != nullptr)
    throw EDatabaseError("Назва бази даних '" + databaseName_ + "' уже зайнята");
  location_ = ResolveConnection(databaseName_);
  if (location_.unmarkedText == TUnmarkedText::DosByText) location_.unmarkedText = dosCodePage_;
  connected_ = true;
  OpenDatabases().push_back(this);
}

void TDatabase::Close() {
  if (!connected_) return;
  auto& open = OpenDatabases();
  open.erase(std::remove(open.begin(), open.end(), this), open.end());
  connected_ = false;
}

const TDatabase* FindOpenDatabase(const std::string& name) {
  for (const TDatabase* database : OpenDatabases())
    if (SameText(database->DatabaseName(), name)) return database;
  return nullptr;
}
