#pragma once

#include <QString>

// Why the journal NAME.sqlite cannot be written, found on the file system and told in
// Russian: a folder that cannot be written (and why: a read-only disk, no rights), a file
// that is read-only, or a folder in the place of NAME.sqlite-wal or -shm. Empty when the
// file system shows no such cause.
QString JournalWriteTrouble(const QString &journalPath);
