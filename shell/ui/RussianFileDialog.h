#pragma once

#include <QFileDialog>
#include <QString>
#include <functional>

class QWidget;

// Qt's own file dialog (the same on every desktop) with everything it shows in Russian:
// its labels, and the size, type and date columns, which Qt's file model would give in the
// system's language and its translation partly lacks. Sized to the screen, columns wide
// enough for their texts, the home and music folders and / as places.
QFileDialog *NewRussianFileDialog(QWidget *parent, const QString &title, const QString &folder,
                                  const QString &filter, QFileDialog::AcceptMode accept,
                                  QFileDialog::FileMode files);

// Opens such a dialog for one file (window-modal) and returns at once; `chosen` gets the
// path, or an empty string when the user cancels. `suggested` (a path or a name) is
// preselected. Never called once `parent` is gone: the dialog goes with it.
void OpenRussianFileDialog(QWidget *parent, const QString &title, const QString &suggested,
                           const QString &filter, QFileDialog::AcceptMode accept,
                           std::function<void(const QString &)> chosen);
