#!/usr/bin/env bash
# Builds the suite and starts one of its programs from build/bin, the program folder.
#   scripts/run.sh PROGRAM [ADMIN-CARD]
# On the first run it writes "ConfigEMR.ini" for the local SQLite database and creates "emr.mdb"
# with one administrator (card ADMIN-CARD, else $EMR_ADMIN_CARD, else "admin") whose password is
# empty and must be changed at the first login.
# With EMR_DEV_HIS=1 it also makes a development HIS database "his.db" with sample dictionaries
# (emrdb create-his) and points the HIS link of "ConfigEMR.ini" at it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
programs="doctordesk admindesk recorddesk warddesk nursedesk"

usage() {
  echo "usage: $0 doctordesk|admindesk|recorddesk|warddesk|nursedesk [ADMIN-CARD]" >&2
  exit 2
}

[ $# -ge 1 ] && [ $# -le 2 ] || usage
program=$1
case " $programs " in
  *" $program "*) ;;
  *) usage ;;
esac
card=${2:-${EMR_ADMIN_CARD:-admin}}

bash "$root/scripts/build.sh"
bin=$root/build/bin
cd "$bin"

if [ ! -f ConfigEMR.ini ]; then
  printf '[SQL_LINK]\nConKind=2\n' > ConfigEMR.ini
fi
if [ ! -f emr.mdb ]; then
  made=$("$bin/emrdb" create --kind 2 --file "$bin/emr.mdb" --admin-card "$card" --admin-password-empty)
  echo "Created the local database $bin/emr.mdb."
  echo "Administrator card: $made"
  echo "Its password is empty and must be changed at the first login."
fi

if [ "${EMR_DEV_HIS:-0}" = 1 ]; then
  if [ ! -f his.db ]; then
    "$bin/emrdb" create-his --kind 2 --file "$bin/his.db" --sample > /dev/null
    echo "Created the development HIS database $bin/his.db."
  fi
  if ! grep -q '^Driver_s=' ConfigEMR.ini; then
    sed -i '/^\[SQL_LINK\]/a Driver_s=QSQLITE\nDatabase_s=his.db' ConfigEMR.ini
  fi
  if ! grep -q '^HisInterface=' ConfigEMR.ini; then
    printf '[Option]\nHisInterface=1\n' >> ConfigEMR.ini
  fi
fi

exec "$bin/$program"
