#!/usr/bin/env bash
# Fails on an #include whose arrow points up. The layers, from the bottom:
#   shell/           Qt only                      shell/ui     shell/, shell/ui
#   voices/ playlists/ journal/ settings/ player/ the folders below them (LOWER below)
#   X/ui             X, shell/, shell/ui           player/      never Qt Widgets
#   app/             everything; nothing includes app/ (but the benchmarks, which drive
#                    the whole program as a user would)
# Tests may use the test tools of any folder, but include app/ only from app/.
set -uo pipefail
cd "$(dirname "$0")/.."

# What each logic folder may include besides itself and shell/.
declare -A LOWER=(
    [shell]=""
    [voices]="playlists"
    [playlists]=""
    [journal]=""
    [settings]="voices playlists"
    [player]="settings voices playlists"
)

status=0
fail() {
    echo "$1: includes \"$2\": $3"
    status=1
}

# The project folder an include names ("shell/ui", "journal", ...), or nothing for Qt and the
# standard library.
target_of() {
    case "$1" in
        */ui/*) echo "${1%%/ui/*}/ui" ;;
        */tests/*) echo "tests" ;;
        */*) echo "${1%%/*}" ;;
    esac
}

check_file() {
    local file=$1 folder=$2 kind=$3
    local line target
    while IFS= read -r line; do
        target=$(target_of "$line")
        case "$kind:$target" in
            app:*) ;;
            bench:*) ;;
            tests:app|tests:app/ui) [[ $folder == app* ]] || fail "$file" "$line" "only app/ includes app/" ;;
            tests:*) ;;
            ui:"$folder"|ui:"${folder%/ui}"|ui:shell|ui:shell/ui) ;;
            ui:*) fail "$file" "$line" "$folder includes only ${folder%/ui}/, shell/ and shell/ui" ;;
            logic:"$folder"|logic:shell) ;;
            logic:*)
                if [[ " ${LOWER[$folder]} " != *" $target "* ]]; then
                    fail "$file" "$line" "$folder/ may include only shell/${LOWER[$folder]:+ and ${LOWER[$folder]}}"
                fi
                ;;
        esac
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" | grep '/')
    if [[ $kind == logic ]] && grep -qE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(QtWidgets/|Q(Widget|Application|Dialog|MessageBox|PushButton|Label)>)' "$file"; then
        fail "$file" "Qt Widgets" "$folder/ is logic: Qt Core at most"
    fi
}

while IFS= read -r file; do
    case "$file" in
        app/*/tests/*|app/tests/*|*/tests/*) check_file "$file" "${file%%/tests/*}" tests ;;
        app/*) check_file "$file" app app ;;
        bench/*|fuzz/*) check_file "$file" bench bench ;;
        */ui/*) check_file "$file" "$(dirname "$file")" ui ;;
        */*) check_file "$file" "${file%%/*}" logic ;;
    esac
done < <(git ls-files --cached --others --exclude-standard '*.h' '*.cpp')

# Nothing but tests and benchmarks nests the event loop: a handler never runs inside another.
nested=$(git grep --untracked -nE 'processEvents|QEventLoop' -- '*.h' '*.cpp' ':!*/tests/*' ':!bench/*' ':!fuzz/*')
if [[ -n $nested ]]; then
    echo "$nested"
    echo "the event loop is nested outside tests (processEvents or QEventLoop)"
    status=1
fi

# Nor does anything run a modal loop of its own outside main(): dialogs, boxes and menus open
# with open(), show() or popup() and answer through a callback, so that no command, media key
# or reminder runs inside a question and deletes what is waiting for its answer. Caught: any
# exec() without arguments (QDialog, QEventLoop, QMenu, a dialog's own exec()), a menu's or a
# drag's exec(...), and Qt's static dialogs, which run one inside. A database query's exec()
# runs no loop: such receivers are named after a query.
loop='(^|[^[:alnum:]_])exec\([[:space:]]*\)|QMenu::exec\(|([Mm]enu|[Pp]opup|[Dd]rag)[[:alnum:]_]*(\.|->)exec\('
loop+='|Q(MessageBox::(information|question|warning|critical|about|aboutQt)|FileDialog::get[[:alnum:]]+'
loop+='|InputDialog::get[[:alnum:]]+|ColorDialog::getColor|FontDialog::getFont)\('
loops=$(git grep --untracked -nE "$loop" -- '*.h' '*.cpp' ':!app/main.cpp' ':!*/tests/*' ':!bench/*' ':!fuzz/*' \
        | grep -vE '^[^:]+:[0-9]+:[[:space:]]*(//|\*)' | grep -viE '[[:alnum:]_]*query[[:alnum:]_]*(\.|->)exec\(')
if [[ -n $loops ]]; then
    echo "$loops"
    echo "a modal loop runs outside main(): open the dialog, box or menu with open(), show() or popup() and answer through a callback"
    status=1
fi

exit $status
