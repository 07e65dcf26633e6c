#!/usr/bin/env bash
# Installs, builds, prepares a demo server folder with the demo account set, and starts the suite: LumoServer runs
# headless on the demo folder in the foreground (Ctrl+C stops it) on port 2110 or $LUMO_SERVER_PORT.
# LUMO_FRESH_DEMO=1 rebuilds the demo folder (its dates are relative to the day it is made).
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

echo
echo "== LumoServer: port $port, program folder $home, log $home/LumoServer.log (Ctrl+C stops it)"
exec "$build/server/LumoServer" --headless --home "$home" --port "$port"
