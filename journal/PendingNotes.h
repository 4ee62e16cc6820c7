#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Notes kept for the journal while it could not be written (another program held it, a full
// disk), beside the kept meditations in NAME.pending. Each note is a file of its own, written
// once and never changed, named after the moment it was kept
// ("0001765861234567_4242_1.note"): a merge applies them in that order, so the last text
// typed wins, and only then removes their files.
//
// A file is UTF-8 text after the first line "Nesvara pending note 1", one "key=value" line
// each: start_utc (the meditation's start, whole seconds), meditated_sec (its length, absent
// when only the start is known) and text (escaped as in a kept meditation; empty removes the
// note).
struct PendingNote
{
    qint64 startUtc = 0;
    std::optional<qint32> meditatedSeconds;
    QString text;
};

class PendingNotes
{
public:
    explicit PendingNotes(const QString &pendingFolder);

    // Stores the note; false with a Russian reason when it cannot be written.
    bool Keep(const PendingNote &note, QString &error) const;

    struct Found
    {
        std::vector<PendingNote> notes; // oldest first
        QStringList files;
        QStringList problems; // a Russian line for each file that cannot be read; it stays
    };
    Found Read() const;
    void Forget(const QStringList &files) const;

private:
    QString m_folder;
};

QByteArray PendingNoteText(const PendingNote &note);
// Empty `problem` when the text is a whole note.
PendingNote PendingNoteFromText(const QByteArray &text, QString &problem);
