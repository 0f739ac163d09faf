#include "shared/OracleMessageDOA.h"

#include "core/Errors.h"
#include "core/Text.h"
#include "platform/ipc/OutsideTools.h"
#include "platform/registry/Registry.h"
#include "platform/ui/UiServices.h"
#include "shared/libDialogs.h"

#include <chrono>

namespace {

const char kToolWindowClass[] = "TPLSQLDevForm";
const char kInterfaceName[] = "PLSQLDevInterface";
constexpr uintptr_t kPacketMessage = 1000;

void AppendPart(std::string& packet, const std::string& part) {
  packet += part;
  packet += '\0';
}

// The per-user half of the classes root, which is all of it this program can see.
std::string ToolStartCommand() {
  TRegistry registry;
  if (!registry.OpenKey("\\Software\\Classes\\PL/SQL Developer\\Shell\\Open\\Command", false)) return "";
  return CutToChars(registry.ReadString(""), 256);
}

}  // namespace

uint64_t TickCountMs() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

void FillFromQuery(TDebugQueryInfo& info, const TDebugStatement& query, uint64_t tickCount) {
  Clear(info);
  AppendPart(info.Packet, "Direct Oracle Access");
  AppendPart(info.Packet, query.Name + " " + std::to_string(tickCount));
  AppendPart(info.Packet, query.Text);
  info.Text = query.Text;
  for (const TDebugVariable& variable : query.Variables) {
    const std::string value = variable.Value.AsText();
    AppendPart(info.Packet, variable.Name);
    AppendPart(info.Packet, std::to_string(variable.TypeCode));
    AppendPart(info.Packet, value);
    info.Text += "\r" + variable.Name + " = " + value;
  }
  info.WindowCaption = query.OwnerName.empty() ? query.Name : query.OwnerName;
  info.UserName = query.UserName;
  info.Database = query.Database;
}

void Assign(TDebugQueryInfo& info, const TDebugQueryInfo* source) {
  if (!source) throw EConvertError("Cannot assign object of TDebugQueryInfo from nil");
  info = *source;
}

void Clear(TDebugQueryInfo& info) { info = TDebugQueryInfo{}; }

std::string PlsqlDeveloperCommand(const std::string& baseCommand, const std::string& user,
                                  const std::string& database) {
  std::string command = baseCommand + " userid=" + user;
  if (!database.empty()) command += "@" + database;
  return command;
}

void HandOverToPLSQLDeveloper(const TDebugQueryInfo& info) {
  IOutsideTools& tools = OutsideTools();
  std::optional<TToolWindow> window = tools.FindToolWindow(kToolWindowClass);
  if (!window && tools.StartTool(PlsqlDeveloperCommand(ToolStartCommand(), info.UserName, info.Database))) {
    window = tools.FindToolWindow(kToolWindowClass);
  }
  if (!window) {
    MessageDialog("Не вдається знайти PLSQL Developer", mkError, mbOK);
    return;
  }
  if (tools.SendBlock(*window, kInterfaceName, kInterfaceName, kPacketMessage, info.Packet)) {
    tools.BringToForeground(*window);
  }
}
