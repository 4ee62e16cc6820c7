/*
 * Builds Qt's non-native file dialog with Russian labels and a proxy model that rewrites the size,
 * type and date columns as Russian text. NewRussianFileDialog sets the modes, the proxy, the
 * sidebar places and the label texts, then sizes the window and the columns. OpenRussianFileDialog
 * wraps it for a single file, deriving the folder and preselected name from one path. It shows the
 * dialog window-modal and hands the result to a callback when the dialog finishes.
 */
#include "shell/ui/RussianFileDialog.h"

#include "shell/ui/FormHelpers.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace {

constexpr int kWidth = 900;
constexpr int kHeight = 560;

enum Column
{
    NameColumn,
    SizeColumn,
    TypeColumn,
    DateColumn
};

// Bytes below 1024 are shown whole; above that the value is divided by 1024 until it is under 1024
// or reaches the last unit. For example, 1536 bytes gives 1.5 in the first unit.
QString SizeText(qint64 bytes)
{
    const QLocale locale;
    if (bytes < 1024)
        return QCoreApplication::translate("RussianFileDialog", "%1 Б").arg(bytes);
    // Only marked for extraction here; each is translated when used below.
    const char *const units[] = {
        QT_TRANSLATE_NOOP("RussianFileDialog", "КБ"), QT_TRANSLATE_NOOP("RussianFileDialog", "МБ"),
        QT_TRANSLATE_NOOP("RussianFileDialog", "ГБ"), QT_TRANSLATE_NOOP("RussianFileDialog", "ТБ")};
    double size = double(bytes) / 1024;
    int unit = 0;
    // The unit index stops at 3, so a size beyond the last unit simply grows past 1024.
    for (; size >= 1024 && unit < 3; ++unit)
        size /= 1024;
    // One decimal below 10 and none above, with the default locale's decimal mark, so the text
    // stays at most four digits long in the usual case.
    return QStringLiteral("%1 %2").arg(
        locale.toString(size, 'f', size < 10 ? 1 : 0),
        QCoreApplication::translate("RussianFileDialog", units[unit]));
}

// Folders and MP3s get their own words; any other file is described by its upper-cased suffix, or
// by the plain word when it has none.
QString TypeText(const QFileInfo &info)
{
    if (info.isDir())
        return QCoreApplication::translate("RussianFileDialog", "Папка");
    const QString suffix = info.suffix().toUpper();
    if (suffix == QLatin1String("MP3"))
        return QCoreApplication::translate("RussianFileDialog", "Звук MP3");
    return suffix.isEmpty()
               ? QCoreApplication::translate("RussianFileDialog", "Файл")
               : QCoreApplication::translate("RussianFileDialog", "Файл %1").arg(suffix);
}

// Passes every role through unchanged except the display text of the columns after the name, which
// it builds from the file's QFileInfo.
class RussianFileColumns : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        // Falls back to the source's own data when the source is not a file system model, since
        // there is then no QFileInfo to read.
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid() || index.column() == NameColumn)
            return QIdentityProxyModel::data(index, role);
        const QFileInfo info = files->fileInfo(mapToSource(index));
        switch (index.column()) {
        case SizeColumn:
            return info.isDir() ? QString() : SizeText(info.size());
        case TypeColumn:
            return TypeText(info);
        case DateColumn:
            // A fixed day-first pattern rather than the locale's, matching the width reserved for
            // it in FitColumns.
            return info.lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }

    // Only the horizontal display headers are replaced; other orientations and roles reach the
    // source model.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QIdentityProxyModel::headerData(section, orientation, role);
        switch (section) {
        case NameColumn:
            return QCoreApplication::translate("RussianFileDialog", "Имя");
        case SizeColumn:
            return QCoreApplication::translate("RussianFileDialog", "Размер");
        case TypeColumn:
            return QCoreApplication::translate("RussianFileDialog", "Тип");
        case DateColumn:
            return QCoreApplication::translate("RussianFileDialog", "Изменён");
        default:
            return QIdentityProxyModel::headerData(section, orientation, role);
        }
    }
};

// The name column takes what the others leave; they are as wide as their texts.
void FitColumns(QFileDialog *dialog)
{
    // Looks up the detail view of Qt's widget dialog by its object name; if it is not there, the
    // columns keep Qt's sizing.
    auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!details)
        return;
    QHeaderView *header = details->header();
    // Without this the last column, the date, would take the spare width instead of the name.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    const QFontMetrics metrics = details->fontMetrics();
    // Three average characters of slack on each fixed column for the header's margins and sort
    // mark.
    const int pad = 3 * metrics.averageCharWidth();
    // The widest text the size column normally shows: four digits and a unit, as SizeText switches
    // units at 1024.
    header->resizeSection(SizeColumn, metrics.horizontalAdvance(QCoreApplication::translate(
                                          "RussianFileDialog", "1023 КБ")) +
                                          pad);
    header->resizeSection(TypeColumn, metrics.horizontalAdvance(QCoreApplication::translate(
                                          "RussianFileDialog", "Файл JPEG")) +
                                          pad);
    header->resizeSection(DateColumn,
                          metrics.horizontalAdvance(QStringLiteral("00.00.0000 00:00")) + pad);
}

// Home first, then the music folder only if it exists and is not home itself, then the filesystem
// root.
QList<QUrl> Places()
{
    QList<QUrl> places{QUrl::fromLocalFile(QDir::homePath())};
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (QFileInfo(music).isDir() && music != QDir::homePath())
        places << QUrl::fromLocalFile(music);
    places << QUrl::fromLocalFile(QDir::rootPath());
    return places;
}

// Saving asks for a file name; opening says file or files, depending on whether several may be
// chosen.
QString FileNameLabel(QFileDialog::AcceptMode accept, QFileDialog::FileMode files)
{
    if (accept == QFileDialog::AcceptSave)
        return QCoreApplication::translate("RussianFileDialog", "Имя файла:");
    return files == QFileDialog::ExistingFiles
               ? QCoreApplication::translate("RussianFileDialog", "Файлы:")
               : QCoreApplication::translate("RussianFileDialog", "Файл:");
}

} // namespace

// The caller owns the returned dialog, which is parented to `parent`.
QFileDialog *NewRussianFileDialog(QWidget *parent, const QString &title, const QString &folder,
                                  const QString &filter, QFileDialog::AcceptMode accept,
                                  QFileDialog::FileMode files)
{
    auto *dialog = new QFileDialog(parent, title, folder, filter);
    // The proxy model and the label texts take effect only in Qt's own dialog, not in a platform
    // one.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(accept);
    dialog->setFileMode(files);
    dialog->setViewMode(QFileDialog::Detail);
    // The proxy is a child of the dialog and is deleted with it.
    dialog->setProxyModel(new RussianFileColumns(dialog));
    dialog->setSidebarUrls(Places());
    dialog->setLabelText(QFileDialog::LookIn,
                         QCoreApplication::translate("RussianFileDialog", "Папка:"));
    dialog->setLabelText(QFileDialog::FileName, FileNameLabel(accept, files));
    dialog->setLabelText(QFileDialog::FileType,
                         QCoreApplication::translate("RussianFileDialog", "Показывать:"));
    dialog->setLabelText(QFileDialog::Accept,
                         accept == QFileDialog::AcceptSave
                             ? QCoreApplication::translate("RussianFileDialog", "Сохранить")
                             : QCoreApplication::translate("RussianFileDialog", "Открыть"));
    dialog->setLabelText(QFileDialog::Reject,
                         QCoreApplication::translate("RussianFileDialog", "Отмена"));
    dialog->resize(SizeOnScreen(parent, {kWidth, kHeight}));
    // Runs after the proxy is set and the window resized, so the header has the proxy's columns
    // and the widths fit the final size.
    FitColumns(dialog);
    return dialog;
}

void OpenRussianFileDialog(QWidget *parent, const QString &title, const QString &suggested,
                           const QString &filter, QFileDialog::AcceptMode accept,
                           std::function<void(const QString &)> chosen)
{
    const QFileInfo start(suggested);
    // A folder opens itself; for any other path the dialog opens its directory, e.g.
    // "/home/u/a.mp3" opens "/home/u" with "a.mp3" preselected.
    const QString folder = start.isDir() ? start.filePath() : start.path();
    const QFileDialog::FileMode mode =
        accept == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile;
    QFileDialog *dialog = NewRussianFileDialog(parent, title, folder, filter, accept, mode);
    // The dialog deletes itself after closing, so nothing else needs to hold it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    if (!start.isDir())
        dialog->selectFile(start.fileName());
    // The dialog is also the context object, so the connection ends when the dialog is deleted;
    // `finished` comes before that deletion, so `selectedFiles` is still readable.
    QObject::connect(
        dialog, &QDialog::finished, dialog, [dialog, chosen = std::move(chosen)](int result) {
            const QStringList files = dialog->selectedFiles();
            // A rejected dialog, or one with no selection, reports an empty string.
            chosen(result == QDialog::Accepted && !files.isEmpty() ? files.first() : QString());
        });
    // open() is window-modal and returns at once; the result arrives only through `chosen`.
    dialog->open();
}
