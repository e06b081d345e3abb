#!/usr/bin/env bash
# Builds the suite and starts one program on a ready database.
#   ./run.sh korvanel [data-folder]   (default data folder: ./data/korvanel)
#   ./run.sh mestaval [data-folder]   (default data folder: ./data/mestaval)
#   ./run.sh tirabon [data-folder]    (default data folder: ./data/tirabon)
#   ./run.sh pelmar                   (its table lives beside the program)
set -euo pipefail
cd "$(dirname "$0")"
prog="${1:-}"
case "$prog" in
  korvanel|mestaval|tirabon|pelmar) ;;
  *) echo "usage: ./run.sh korvanel|mestaval|tirabon|pelmar [data-folder]" >&2; exit 2 ;;
esac
bash scripts/build.sh

make_db() { # schema, target file
  if [ ! -f "$2" ]; then
    mkdir -p "$(dirname "$2")"
    sqlite3 "$2" < "$1"
    echo "Created $2 from $1"
  fi
}

# A program that finds its database in the working directory: the database
# is made in the data folder when missing, and the program started there.
run_in() { # program, database file, data folder
  make_db "$1/schema.sql" "$3/$2"
  cd "$3"
  exec "$OLDPWD/build/$1/$1"
}

case "$prog" in
  korvanel) run_in korvanel Korvanel.mdb "${2:-data/korvanel}" ;;
  mestaval) run_in mestaval Mestaval.mdb "${2:-data/mestaval}" ;;
  tirabon) run_in tirabon gluc.mdb "${2:-data/tirabon}" ;;
  pelmar)
    make_db pelmar/schema.sql build/pelmar/Pelmar.db
    exec build/pelmar/pelmar
    ;;
esac
