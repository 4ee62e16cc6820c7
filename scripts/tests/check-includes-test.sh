#!/usr/bin/env bash
# scripts/check-includes.sh passes the real tree, and fails on a modal loop planted outside
# main() while it lets a database query, a process, main() itself, the tests and the
# benchmarks be. Each case is planted alone in an empty repository of its own.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
failures=0

if ! real=$(bash "$source_dir/scripts/check-includes.sh" 2>&1); then
    echo "FAIL: the real tree does not pass:"
    echo "$real"
    failures=1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/scripts"
cp "$source_dir/scripts/check-includes.sh" "$work/scripts/"
git -C "$work" init -q || exit 1

# plant FILE LINE EXPECTED: the check's exit status with FILE holding LINE alone; a failure
# must name the file.
plant() {
    local file=$1 line=$2 expected=$3 output status
    mkdir -p "$work/$(dirname "$file")"
    printf '%s\n' "$line" >"$work/$file"
    output=$(bash "$work/scripts/check-includes.sh" 2>&1)
    status=$?
    rm -f "$work/$file"
    if [[ $status -ne $expected ]]; then
        echo "FAIL: $file «$line»: exit $status, expected $expected"
        echo "$output"
        failures=1
    elif [[ $expected -ne 0 && $output != *"$file:1:"* ]]; then
        echo "FAIL: $file «$line»: the report does not name the line"
        echo "$output"
        failures=1
    fi
}

plant shell/ui/Quiet.cpp 'void Quiet() {}' 0
# Modal loops.
plant shell/ui/Planted.cpp '    QDialog::exec();' 1
plant playlists/ui/PlantedForm.cpp '    if (dialog->exec() == QDialog::Accepted)' 1
plant app/ui/PlantedForm.cpp '    exec();' 1
plant shell/ui/PlantedBox.cpp '    return box.exec( ) == QMessageBox::Yes;' 1
plant shell/ui/PlantedMenu.cpp '    HelpPopup->exec(QCursor::pos());' 1
plant shell/ui/PlantedMenu.cpp '    QMenu::exec(actions, where);' 1
plant shell/ui/PlantedDrag.cpp '    drag->exec(Qt::CopyAction);' 1
plant shell/ui/PlantedAsk.cpp '    QMessageBox::question(this, title, text);' 1
plant shell/ui/PlantedAsk.cpp '    const QString file = QFileDialog::getOpenFileName(this);' 1
plant shell/ui/PlantedAsk.cpp '    QInputDialog::getText(this, title, label);' 1
plant journal/PlantedLoop.cpp '    ended.exec();' 1
# No loops.
plant journal/Store.cpp '    if (!query.exec())' 0
plant journal/Store.cpp '    insertQuery->exec();' 0
plant shell/Run.cpp '    QProcess::execute(program, arguments);' 0
plant shell/Run.cpp '    Reexec();' 0
plant shell/ui/Note.cpp '    // exec() would run a loop of its own here' 0
plant app/main.cpp '    return app.exec();' 0
plant shell/tests/tst_planted.cpp '    box.exec();' 0
plant bench/bench_planted.cpp '    ended.exec();' 0
plant fuzz/fuzz_planted.cpp '    ended.exec();' 0

exit $failures
