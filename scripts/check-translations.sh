#!/usr/bin/env bash
# Checks the translations against the sources:
#  - running lupdate into a copy changes nothing in translations/*.ts (no text missing, none
#    stale);
#  - every finished translation has the same %1..%9 and %n placeholders as its source;
#  - no text waits for a translation: every marked text has its English.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "check-translations: $*" >&2; exit 1; }

scripts/update-translations.sh "$work"
for ts in translations/nesvara_*.ts; do
    diff -u "$ts" "$work/${ts#translations/}" >"$work/diff" ||
        { cat "$work/diff" >&2; fail "$ts is not what scripts/update-translations.sh makes of the sources: run it and translate"; }
done

python3 - translations/nesvara_*.ts <<'PY'
import re, sys
import xml.etree.ElementTree as ET

def placeholders(text):
    return sorted(re.findall(r'%(?:L?[1-9]|n)', text or ''))

bad = 0
for path in sys.argv[1:]:
    unfinished = 0
    for context in ET.parse(path).getroot().iter('context'):
        name = context.findtext('name')
        for message in context.iter('message'):
            source = message.findtext('source')
            translation = message.find('translation')
            kind = translation.get('type')
            if kind in ('obsolete', 'vanished'):
                print(f'{path}: {name}: obsolete text "{source}"', file=sys.stderr)
                bad += 1
                continue
            if kind == 'unfinished':
                print(f'{path}: {name}: no translation of "{source}"', file=sys.stderr)
                unfinished += 1
                bad += 1
                continue
            forms = [f.text for f in translation.iter('numerusform')] or [translation.text]
            for form in forms:
                if not form:
                    print(f'{path}: {name}: empty translation of "{source}"', file=sys.stderr)
                    bad += 1
                elif placeholders(form) != placeholders(source):
                    print(f'{path}: {name}: "{form}" has other placeholders than "{source}"',
                          file=sys.stderr)
                    bad += 1
    if unfinished:
        print(f'check-translations: {path}: {unfinished} texts still to translate: '
              'run scripts/update-translations.sh and translate them', file=sys.stderr)
sys.exit(1 if bad else 0)
PY
