#!/usr/bin/env bash
# Installs, builds, prepares a demo server folder with the demo account set, and starts the suite: LumoServer runs
# headless on the demo folder on 127.0.0.1 (this machine only: the server trusts whoever reaches it) port 2110 or
# $LUMO_SERVER_PORT, and on a desktop LumoClient starts against it
# (account set 001, user SYS, empty password); closing the client stops the server. Without a desktop the server
# runs in the foreground (Ctrl+C stops it). LUMO_FRESH_DEMO=1 rebuilds the demo folder (its dates are relative to
# the day it is made).
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh"
build="${LUMO_BUILD_DIR:-$top/build}"
home="${LUMO_DEMO_HOME:-$build/demo-server}"
admin=("$build/server/lumoadmin" --home "$home")
# port 211, the default, needs root
port="${LUMO_SERVER_PORT:-2110}"

if [ "${LUMO_FRESH_DEMO:-0}" = "1" ]; then
  rm -rf "$home"
fi
if [ ! -f "$home/data/LumoSys.mdb" ]; then
  mkdir -p "$home"
  "${admin[@]}" init
  "${admin[@]}" demo
fi

echo "== 帐套 (server folder $home)"
"${admin[@]}" accounts
echo
echo "== 部门"
"${admin[@]}" sql 001 "select C.ID, C.MC, A.MC as 上级部门 from BM C left join BM A on C.ParentCode = A.ID order by C.ID"
echo
echo "== 员工 (前 15 名)"
"${admin[@]}" sql 001 "select top 15 Y.BH as 编号, Y.XM as 姓名, Y.XB as 性别, C.MC as 部门, Y.ZW as 职务, Y.RZRQ as 入职日期, Y.JBGZ as 基本工资, iif(Y.LZ,'是','否') as 已离职 from YG Y left join BM C on Y.BMID = C.ID order by Y.BH"
echo
echo "== 工资表"
"${admin[@]}" sql 001 "select DJBH, F_TableName, F_Creater, (select count(*) from Gz_Month M where M.ZBID = Z.ID) as 人数 from Gz_MonthZb Z"

# The client's program folder: server address, last account set and user, and "System" so that the first start
# does not load demonstration data over the demo account set.
client_home="${LUMO_CLIENT_HOME:-$build/demo-client}"
mkdir -p "$client_home/System" "$client_home/Reports"
if [ ! -f "$client_home/SysConfig.ini" ]; then
  printf '[login]\nhostname=127.0.0.1:%s\nztcode=001\nuser=SYS\n' "$port" > "$client_home/SysConfig.ini"
fi

echo
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "== LumoServer: 127.0.0.1 port $port, program folder $home, log $home/LumoServer.log (Ctrl+C stops it)"
  echo "   LumoClient needs a desktop: $build/client/LumoClient --home $client_home"
  exec "$build/server/LumoServer" --headless --home "$home" --address 127.0.0.1 --port "$port"
fi

echo "== LumoServer: 127.0.0.1 port $port, program folder $home, log $home/LumoServer.log"
"$build/server/LumoServer" --headless --home "$home" --address 127.0.0.1 --port "$port" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  kill -0 "$server" 2>/dev/null || { echo "LumoServer did not start; see $home/LumoServer.log" >&2; exit 1; }
  sleep 0.2
done
echo "== LumoClient: program folder $client_home (帐套 001, 用户 SYS, 密码为空)"
"$build/client/LumoClient" --home "$client_home"
