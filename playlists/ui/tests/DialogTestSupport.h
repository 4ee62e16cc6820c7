#pragma once

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>

// Opens the dialog by `openDialog`, which returns at once, runs `steps` while it is open, then
// closes it if the steps left it open, so that a failing check never leaves it up. Returns
// whether the steps left the dialog open.
inline bool RunWhileOpen(QDialog &dialog, const std::function<void()> &openDialog,
                         const std::function<void()> &steps)
{
    openDialog();
    if (!dialog.isVisible())
        return false;
    steps();
    const bool leftOpen = dialog.isVisible();
    if (leftOpen)
        dialog.reject();
    return leftOpen;
}

// Creates an empty file, and its folders; an MP3 file's content does not matter here.
inline void TouchFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
}
