#include "standin_netsh.h"

StandinNetsh::StandinNetsh()
    : state_("NETSH_STANDIN_STATE", folder_.File("netsh-state.ini")),
      log_("NETSH_STANDIN_LOG", folder_.File("netsh-log.txt")),
      script_("NETSH_STANDIN_SCRIPT", "") {
  Connections("本地连接=enabled\r\n本地连接 2=disabled\r\n");
}

void StandinNetsh::Connections(const std::string& lines) const {
  WriteWholeFile(StatePath(), "[connections]\r\n" + lines);
}
