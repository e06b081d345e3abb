#!/usr/bin/env bash
# Builds the suite and starts one program on a ready database.
#   ./run.sh korvanel [data-folder]   (default data folder: ./data/korvanel)
#   ./run.sh pelmar                   (its table lives beside the program)
set -euo pipefail
cd "$(dirname "$0")"
prog="${1:-}"
case "$prog" in
  korvanel|pelmar) ;;
  *) echo "usage: ./run.sh korvanel|pelmar [data-folder]" >&2; exit 2 ;;
esac
bash scripts/build.sh

make_db() { # schema, target file
  if [ ! -f "$2" ]; then
    mkdir -p "$(dirname "$2")"
    sqlite3 "$2" < "$1"
    echo "Created $2 from $1"
  fi
}

case "$prog" in
  korvanel)
    data="${2:-data/korvanel}"
    make_db korvanel/schema.sql "$data/Korvanel.mdb"
    cd "$data"
    exec "$OLDPWD/build/korvanel/korvanel"
    ;;
  pelmar)
    make_db pelmar/schema.sql build/pelmar/Pelmar.db
    exec build/pelmar/pelmar
    ;;
esac
