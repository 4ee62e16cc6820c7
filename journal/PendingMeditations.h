#pragma once

#include "journal/JournalEntry.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// Meditations kept for the journal while another program held it longer than a recording
// may wait. Each one is a file of its own in the folder NAME.pending beside the journal
// NAME.sqlite, named after the meditation's key (start in UTC seconds and meditated
// seconds, "1765861200_1200.meditation"), written once and never changed: several
// processes can keep and merge them at the same time without losing one. A merge adds them
// with the journal's own duplicate rule and only then removes their files, so a crash in
// between merges them again without doubling.
//
// A file is UTF-8 text, one "key=value" line each after the first line
// "Nesvara pending meditation 1": start_utc, utc_offset, planned_min, meditated_sec (whole
// numbers), technique, instructor, preparation, background (texts, with "\\", "\n" and
// "\r" for a backslash, a line feed and a carriage return) and ending (the database's code).
class PendingMeditations
{
public:
    explicit PendingMeditations(const QString &journalPath);

    QString Folder() const { return m_folder; }
    // The file a meditation is kept in.
    QString FileOf(const JournalEntry &entry) const;

    // Stores the meditation; false with a Russian reason when it cannot be written.
    bool Keep(const JournalEntry &entry, QString &error) const;

    struct Found
    {
        std::vector<JournalEntry> entries;
        QStringList files;    // the files the entries came from
        QStringList problems; // a Russian line for each file that cannot be read; it stays
    };
    // Whether any may be kept: one look at the folder.
    bool AnyKept() const;
    // Every kept meditation; cheap when there is none.
    Found Read() const;
    // Removes the files of meditations now in the journal.
    void Forget(const QStringList &files) const;

private:
    QString m_folder;
};

QByteArray PendingMeditationText(const JournalEntry &entry);
// A text field of a kept file: "\\", "\n" and "\r" for a backslash, a line feed and a
// carriage return; false when `value` is not one.
QByteArray PendingFieldText(const QString &text);
bool PendingFieldFromText(const QByteArray &value, QString &text);
// Makes the folder kept files go in; the reason in Russian when it cannot be made.
bool MakePendingFolder(const QString &folder, QString &error);
// The kept files of one kind (`suffix`) in `folder`, in name order: each one's bytes (at most
// `maxBytes`) go to `take`, which returns why they are not one (empty when taken). A file
// that cannot be read or taken stays, with a Russian line in `problems` that calls it `what`
// ("Отложенная заметка"). Returns the files taken.
QStringList ReadKeptFiles(const QString &folder, const QString &suffix, qint64 maxBytes,
                          const QString &what,
                          const std::function<QString(const QByteArray &bytes)> &take,
                          QStringList &problems);
// Removes `files`, then the folder when nothing else is left in it.
void ForgetKeptFiles(const QString &folder, const QStringList &files);
// Empty `problem` when the text is a whole meditation.
JournalEntry PendingMeditationFromText(const QByteArray &text, QString &problem);
