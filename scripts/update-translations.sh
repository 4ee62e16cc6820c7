#!/usr/bin/env bash
# Brings translations/*.ts up to date with the sources: new texts appear unfinished, texts
# gone from the sources are dropped. Run it after changing a marked text, then translate.
#   scripts/update-translations.sh [FOLDER]   # writes the .ts files into FOLDER instead
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-translations}
LUPDATE=${LUPDATE:-/usr/lib/qt6/bin/lupdate}
sources=$(mktemp)
trap 'rm -f "$sources"' EXIT
# The program's own sources, headers first: lupdate learns the classes from them. Tests,
# benchmarks and fuzzers show nothing to a person.
{ git ls-files -- '*.h'; git ls-files -- '*.cpp'; } | grep -Ev '(^|/)(tests|bench|fuzz)/' >"$sources"
for ts in translations/nesvara_*.ts; do
    language=${ts#translations/nesvara_}
    language=${language%.ts}
    [ "$out" = translations ] || cp "$ts" "$out/"
    "$LUPDATE" -silent -I . -locations none -no-obsolete -source-language ru_RU -target-language "$language" \
        "@$sources" -ts "$out/${ts#translations/}" 2> >(grep -v "Ignoring definition of undeclared" >&2)
done
