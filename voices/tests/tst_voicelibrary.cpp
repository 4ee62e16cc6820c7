/*
 * Checks how LoadVoiceLibrary fills both instructors' voice lists and preparation playlists from
 * folders under Sounds/. It also checks what the loader reports as empty, skipped or replaced by
 * Russian, and how FindBellSounds and VoiceLanguageRoot behave. init() gives each test a fresh
 * temporary program folder and fresh voice sets, so files made by one test never reach another.
 * touch() and makeFullLayout() build the layout below m_programDir; tests that model a user's
 * library move m_programDir to a second folder midway, so later files land there while the first
 * folder remains the installed library. The tables kInstructor0 and kInstructor1 tie each list to
 * its folder, and the checks walk them.
 */
#include "voices/VoiceLibrary.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

using V = TInstructorVoices;

struct ListSource
{
    // A member pointer applied with .*, so one table row can check that list in any voice set.
    QStringList V::*list;
    // A folder relative to Sounds/ without a trailing slash; makeFullLayout appends /1.mp3 to it.
    const char *folder;
};

// Where each list of instructor 0 comes from.
const ListSource kInstructor0[] = {
    {&V::FRemindersTech1List, "Ostrel/RemindsTech1"},
    {&V::FRemindersTech2List, "Ostrel/RemindsTech2"},
    {&V::FRemindersTech3InhalList, "Ostrel/RemindsTech3/Inhals"},
    {&V::FRemindersTech3ExhalList, "Ostrel/RemindsTech3/Exhals"},
    {&V::FRemindersTech6List, "Ostrel/RemindsTech6"},
    {&V::FRemindersConcIntSecList, "Ostrel/RemindsConcTech1/Seconds"},
    {&V::FRemindersConcIntSecNotBegList, "Ostrel/RemindsConcTech1/Seconds/More"},
    {&V::FRemindersConcIntTimeList, "Ostrel/RemindsConcTech1/Time"},
    {&V::FRemindersConcIntTimeNotBegList, "Ostrel/RemindsConcTech1/Time/More"},
    {&V::FRemindersConcIntEndList, "Ostrel/EndRemindsConcTech1"},
    {&V::FMedBegsTech1List, "Ostrel/MedBegsTech1"},
    {&V::FMedBegsTech2List, "Ostrel/MedBegsTech2"},
    {&V::FMedBegsTech3List, "Ostrel/MedBegsTech3"},
    {&V::FMedBegsTech4List, "Ostrel/MedBegsTech4"},
    {&V::FMedBegsTech5List, "Ostrel/MedBegsTech5"},
    {&V::FMedBegsTech6List, "Ostrel/MedBegsTech6"},
    {&V::FMedBegsTech7List, "Ostrel/MedBegsTech7"},
    {&V::FMedBegsTech8List, "Ostrel/MedBegsTech8"},
    {&V::FMedBegsQuickList, "Ostrel/MedBegQuick"},
    {&V::FMedBegsTechConcAddList, "Ostrel/MedBegsConcAddText"},
    {&V::FMedBegsTechPrepContIntSecList, "Ostrel/MedBegsTech8"},
    {&V::FMedBegsTechPrepContIntTimeList, "Ostrel/MedBegsTech8"},
    {&V::FMedEndsList, "Ostrel/MedEnds"},
    {&V::FMedEndsTech6List, "Ostrel/MedEndsTech5"},
};

// Instructor 1 fills only these five lists; her other nineteen stay empty.
const ListSource kInstructor1[] = {
    {&V::FMedBegsTech1List, "Marvane/MedBegsTech1"},
    {&V::FMedBegsTech8List, "Marvane/MedBegsTech8"},
    {&V::FMedBegsQuickList, "Marvane/MedBegQuick"},
    {&V::FRemindersTech1List, "Marvane/RemindsTech1"},
    {&V::FMedEndsList, "Marvane/MedEnds"},
};

// Titles of instructor 0's twelve playlists, which must match FNidrasLists entry by entry. Her
// folders Nidras01 to Nidras12 follow the same order.
const QStringList kTitles0{
    QStringLiteral("Стандартная подготовка к медитации (7 мин.)"),
    QStringLiteral("Перечисление частей тела 1 (14 мин.)"),
    QStringLiteral("Перечисление частей тела 2 (18 мин.)"),
    QStringLiteral("Перечисление частей тела 3 (14 мин.)"),
    QStringLiteral("Перечисление частей тела 4 (16 мин.)"),
    QStringLiteral("Визуализация 1 (13 мин.)"),
    QStringLiteral("Визуализация 2 (12 мин.)"),
    QStringLiteral("Визуализация 3 (11 мин.)"),
    QStringLiteral("Ощущения тепла и холода 1 (13 мин)"),
    QStringLiteral("Ощущения тепла и холода 2 (14 мин)"),
    QStringLiteral("Ощущения тяжести и лёгкости (11 мин)"),
    QStringLiteral("Разотождествление (12 мин.)"),
};

// Instructor 1's thirteen titles; their folders are given by kFolders1, not taken in numeric
// order.
const QStringList kTitles1{
    QStringLiteral("Перечисление частей тела 1 (13 мин.)"),
    QStringLiteral("Перечисление частей тела 2 (17 мин.)"),
    QStringLiteral("Визуализация 1 (12 мин.)"),
    QStringLiteral("Визуализация 2 (11 мин.)"),
    QStringLiteral("Визуализация 3 (13 мин.)"),
    QStringLiteral("Визуализация 4 (13 мин.)"),
    QStringLiteral("Визуализация 5 (17 мин.)"),
    QStringLiteral("Визуализация 6 (13 мин.)"),
    QStringLiteral("Визуализация 7 (12 мин.)"),
    QStringLiteral("Визуализация 8 (17 мин.)"),
    QStringLiteral("Напряжение и расслабление мышц (11 мин.)"),
    QStringLiteral("Таинственное путешествие 1 (12 мин.)"),
    QStringLiteral("Таинственное путешествие 2 (11 мин.)"),
};

// Instructor 1's preparation folders, in the order of her titles.
const int kFolders1[] = {2, 5, 1, 3, 4, 7, 8, 10, 11, 12, 6, 9, 13};

// Joins the files of all 24 lists in a fixed order, so one comparison or size shows whether any
// list took files.
QStringList allLists(const TInstructorVoices &v)
{
    QStringList all;
    for (QStringList V::*list : {&V::FRemindersTech1List,
                                 &V::FRemindersTech2List,
                                 &V::FRemindersTech3InhalList,
                                 &V::FRemindersTech3ExhalList,
                                 &V::FRemindersTech6List,
                                 &V::FRemindersConcIntSecList,
                                 &V::FRemindersConcIntSecNotBegList,
                                 &V::FRemindersConcIntTimeList,
                                 &V::FRemindersConcIntTimeNotBegList,
                                 &V::FRemindersConcIntEndList,
                                 &V::FMedBegsTech1List,
                                 &V::FMedBegsTech2List,
                                 &V::FMedBegsTech3List,
                                 &V::FMedBegsTech4List,
                                 &V::FMedBegsTech5List,
                                 &V::FMedBegsTech6List,
                                 &V::FMedBegsTech7List,
                                 &V::FMedBegsTech8List,
                                 &V::FMedBegsQuickList,
                                 &V::FMedBegsTechConcAddList,
                                 &V::FMedBegsTechPrepContIntSecList,
                                 &V::FMedBegsTechPrepContIntTimeList,
                                 &V::FMedEndsList,
                                 &V::FMedEndsTech6List})
        all += v.*list;
    return all;
}

} // namespace

class TestVoiceLibrary : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_tmp;
    // Always ends with '/', so sounds() can append "Sounds/" directly. Some tests reassign it to a
    // user library midway.
    QString m_programDir;
    TVoiceLibraryReport m_report;
    QStringList m_reports; // the folders reported empty
    // Held on the heap so init() can replace the whole set with a fresh one before each test.
    std::unique_ptr<TInstructorVoiceSets> m_voices;

    QString sounds(const QString &relative) const
    {
        // For example, "<tmp>/" + "Sounds/" + "Ostrel/MedEnds/1.mp3".
        return m_programDir + QStringLiteral("Sounds/") + relative;
    }

    // Creates the missing parent folders and an empty file; the recordings are only listed, never
    // played, so no content is needed.
    void touch(const QString &relative)
    {
        const QString path = sounds(relative);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    }

    // Every folder of the layout with one recording named "1.mp3", below a language's root.
    void makeFullLayout(const QString &root = {})
    {
        for (const ListSource &row : kInstructor0)
            touch(root + QString::fromLatin1(row.folder) + QStringLiteral("/1.mp3"));
        for (const ListSource &row : kInstructor1)
            touch(root + QString::fromLatin1(row.folder) + QStringLiteral("/1.mp3"));
        // Preparation folders carry two-digit numbers: Nidras01 to Nidras12 for instructor 0,
        // Nidras01 to Nidras13 for instructor 1.
        for (int n = 1; n <= 12; ++n)
            touch(root + QStringLiteral("Ostrel/Nidras%1/1.mp3").arg(n, 2, 10, QLatin1Char('0')));
        for (int n = 1; n <= 13; ++n)
            touch(root + QStringLiteral("Marvane/Nidras%1/1.mp3").arg(n, 2, 10, QLatin1Char('0')));
    }

    void load()
    {
        // The whole report is kept for the text checks, and its empty folders are copied into
        // m_reports.
        m_report = LoadVoiceLibrary(m_programDir, *m_voices);
        m_reports = m_report.emptyFolders;
    }

private slots:
    // QTest calls this before every test slot.
    void init()
    {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
        m_programDir = m_tmp->path() + QLatin1Char('/');
        m_voices = std::make_unique<TInstructorVoiceSets>();
    }

    void fullLayoutFillsEveryListFromItsFolder()
    {
        makeFullLayout();
        load();
        // A full layout leaves no voice folder empty.
        QCOMPARE(m_reports, QStringList());
        const TInstructorVoices &ostrel = (*m_voices)[0];
        for (const ListSource &row : kInstructor0)
            QCOMPARE(ostrel.*row.list, QStringList{sounds(QString::fromLatin1(row.folder) +
                                                          QStringLiteral("/1.mp3"))});

        const TInstructorVoices &marvane = (*m_voices)[1];
        for (const ListSource &row : kInstructor1)
            QCOMPARE(marvane.*row.list, QStringList{sounds(QString::fromLatin1(row.folder) +
                                                           QStringLiteral("/1.mp3"))});
        // Her five lists with one file each give five files in all.
        QCOMPARE(allLists(marvane).size(), 5); // her other 19 lists stay empty

        QCOMPARE(ostrel.VoiceCoef, 0.4);
        QCOMPARE(marvane.VoiceCoef, 0.4);
    }

    void preparationPlaylistsHaveTheirTitlesAndFolders()
    {
        makeFullLayout();
        load();
        const TMp3FilesList &ostrel = *(*m_voices)[0].FNidrasLists;
        // One playlist per Nidras folder, each titled from kTitles0 and set to volume 1.0.
        QCOMPARE(ostrel.flistscount, 12);
        for (qint32 i = 0; i < 12; ++i) {
            QCOMPARE(ostrel.at(i).name, kTitles0[i]);
            QCOMPARE(ostrel.at(i).Vol, 1.0);
            QCOMPARE(
                ostrel.at(i).mp3files,
                QStringList{sounds(
                    QStringLiteral("Ostrel/Nidras%1/1.mp3").arg(i + 1, 2, 10, QLatin1Char('0')))});
        }
        const TMp3FilesList &marvane = *(*m_voices)[1].FNidrasLists;
        QCOMPARE(marvane.flistscount, 13);
        for (qint32 i = 0; i < 13; ++i) {
            QCOMPARE(marvane.at(i).name, kTitles1[i]);
            QCOMPARE(marvane.at(i).Vol, 1.0);
            // Playlist i takes its file from folder kFolders1[i]; for example, the first title
            // reads Nidras02 and the third reads Nidras01.
            QCOMPARE(marvane.at(i).mp3files,
                     QStringList{sounds(QStringLiteral("Marvane/Nidras%1/1.mp3")
                                            .arg(kFolders1[i], 2, 10, QLatin1Char('0')))});
        }
    }

    void onlyTheFolderOwnMp3FilesCount()
    {
        makeFullLayout();
        // A text file and an .mp3 in a subfolder are both left out; only .mp3 files directly in
        // the folder count.
        touch(QStringLiteral("Ostrel/RemindsTech2/notes.txt"));
        touch(QStringLiteral("Ostrel/RemindsTech2/old/2.mp3"));
        load();
        QCOMPARE((*m_voices)[0].FRemindersTech2List,
                 QStringList{sounds(QStringLiteral("Ostrel/RemindsTech2/1.mp3"))});
    }

    void anEmptyVoiceFolderIsReportedOnceAndLoadingGoesOn()
    {
        makeFullLayout();
        // The folder remains, but it holds only a text file, which is no recording.
        QVERIFY(QFile::remove(sounds(QStringLiteral("Marvane/MedEnds/1.mp3"))));
        touch(QStringLiteral("Marvane/MedEnds/readme.txt"));
        load();
        // The folder is reported once, by its path with a trailing slash.
        QCOMPARE(m_reports, QStringList{sounds(QStringLiteral("Marvane/MedEnds/"))});
        const QString text = VoiceLibraryProblemsText(m_report);
        QVERIFY2(text.contains(sounds(QStringLiteral("Marvane/MedEnds/"))) &&
                     text.contains(QStringLiteral("нет записей")),
                 qPrintable(text));
        QVERIFY((*m_voices)[1].FMedEndsList.isEmpty());
        // Loading goes on past the empty folder: the playlists and the voice factor are still set.
        QCOMPARE((*m_voices)[1].FNidrasLists->flistscount, 13);
        QCOMPARE((*m_voices)[1].VoiceCoef, 0.4);
    }

    // A FIFO named like a recording is passed over without being opened, and reported.
    void aFifoIsSkippedAndReported()
    {
        makeFullLayout();
        const QString fifo = sounds(QStringLiteral("Ostrel/RemindsTech2/0.mp3"));
        // The FIFO sits beside the existing 1.mp3, so the folder is not empty and only the FIFO is
        // dropped.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
        const QString preparationFifo = sounds(QStringLiteral("Marvane/Nidras02/0.mp3"));
        QCOMPARE(::mkfifo(QFile::encodeName(preparationFifo).constData(), 0644), 0);
        load();
        QCOMPARE(m_reports, QStringList());
        QCOMPARE((*m_voices)[0].FRemindersTech2List,
                 QStringList{sounds(QStringLiteral("Ostrel/RemindsTech2/1.mp3"))});
        // The voice-folder FIFO comes first, then the preparation one; both are listed as skipped,
        // not as empty folders.
        QCOMPARE(m_report.skippedFiles, (QStringList{fifo, preparationFifo}));
        QVERIFY(VoiceLibraryProblemsText(m_report).contains(fifo));
    }

    void anEmptyPreparationFolderIsNotReported()
    {
        makeFullLayout();
        // Nidras03 is playlist index 2; it is left without files and unreported, while the
        // playlist itself stays.
        QVERIFY(QFile::remove(sounds(QStringLiteral("Ostrel/Nidras03/1.mp3"))));
        load();
        QCOMPARE(m_reports, QStringList());
        QVERIFY((*m_voices)[0].FNidrasLists->at(2).mp3files.isEmpty());
    }

    void withoutSoundsEveryVoiceFolderIsReported()
    {
        // With no Sounds folder at all, every voice folder is empty.
        load();
        // 29 voice lists from 27 folders: MedBegsTech8 fills three of them.
        QCOMPARE(m_reports.size(), 27);
        // Reports follow kInstructor0's order, which begins with RemindsTech1.
        QCOMPARE(m_reports.first(), sounds(QStringLiteral("Ostrel/RemindsTech1/")));
        // The problems text does not list every folder; it ends with a count of the rest.
        QVERIFY(VoiceLibraryProblemsText(m_report).contains(QStringLiteral("…и ещё 17.")));
        QCOMPARE(allLists((*m_voices)[0]), QStringList());
        // The playlists are still created with their titles when no recordings exist.
        QCOMPARE((*m_voices)[0].FNidrasLists->flistscount, 12);
        QCOMPARE((*m_voices)[1].FNidrasLists->flistscount, 13);
        QCOMPARE((*m_voices)[1].FNidrasLists->at(12).name, kTitles1[12]);
        QVERIFY((*m_voices)[1].FNidrasLists->at(12).mp3files.isEmpty());
    }

    // A user's library beside the installed one: the user's recordings come first in every
    // list, and a folder the installed library lacks is filled from the user's alone.
    void theUsersLibraryComesBeforeTheInstalledOne()
    {
        makeFullLayout();
        // The installed Marvane/MedEnds is emptied, so that list can only come from the user's
        // folder.
        QVERIFY(QFile::remove(sounds(QStringLiteral("Marvane/MedEnds/1.mp3"))));
        const QString installed = m_programDir;
        // From here touch() writes below the user folder, while installed keeps the first folder.
        m_programDir = m_tmp->path() + QStringLiteral("/user/");
        touch(QStringLiteral("Ostrel/RemindsTech1/mine.mp3"));
        touch(QStringLiteral("Marvane/MedEnds/mine.mp3"));
        touch(QStringLiteral("Ostrel/Nidras01/mine.mp3"));
        const QString user = m_programDir;

        m_reports.clear();
        // Libraries are passed in order of precedence, the user's first.
        LoadVoiceLibrary(QStringList{user, installed}, *m_voices);
        QCOMPARE(m_reports, QStringList());
        QCOMPARE((*m_voices)[0].FRemindersTech1List,
                 (QStringList{user + QStringLiteral("Sounds/Ostrel/RemindsTech1/mine.mp3"),
                              installed + QStringLiteral("Sounds/Ostrel/RemindsTech1/1.mp3")}));
        // The installed folder is empty, yet the user's file fills the list.
        QCOMPARE((*m_voices)[1].FMedEndsList,
                 QStringList{user + QStringLiteral("Sounds/Marvane/MedEnds/mine.mp3")});
        // Preparation playlists merge the same way and keep the installed title.
        QCOMPARE((*m_voices)[0].FNidrasLists->at(0).mp3files,
                 (QStringList{user + QStringLiteral("Sounds/Ostrel/Nidras01/mine.mp3"),
                              installed + QStringLiteral("Sounds/Ostrel/Nidras01/1.mp3")}));
        QCOMPARE((*m_voices)[0].FNidrasLists->at(0).name, kTitles0[0]);
        // A list the user adds nothing to comes from the installed library alone.
        QCOMPARE((*m_voices)[0].FMedEndsList,
                 QStringList{installed + QStringLiteral("Sounds/Ostrel/MedEnds/1.mp3")});
    }

    // The user's bells join the installed ones; a bell of the same name is the user's own.
    void bellsOfEveryLibraryByName()
    {
        // Only .mp3 files directly in Bells count: the text file and the one in Deeper are left
        // out.
        touch(QStringLiteral("Bells/Чаша.mp3"));
        touch(QStringLiteral("Bells/Гонг.mp3"));
        touch(QStringLiteral("Bells/readme.txt"));
        touch(QStringLiteral("Bells/Deeper/Лишний.mp3"));
        const QString installed = m_programDir;
        m_programDir = m_tmp->path() + QStringLiteral("/user/");
        // This name is also in the installed library.
        touch(QStringLiteral("Bells/Гонг.mp3"));
        touch(QStringLiteral("Bells/Ашрам.mp3"));
        // A FIFO among the user's bells is left out.
        QVERIFY(mkfifo(QFile::encodeName(sounds(QStringLiteral("Bells/Труба.mp3"))).constData(),
                       0600) == 0);
        const QString user = m_programDir;
        // Гонг.mp3 appears once, taken from the user's folder.
        QCOMPARE(FindBellSounds(QStringList{user, installed}),
                 (QStringList{user + QStringLiteral("Sounds/Bells/Ашрам.mp3"),
                              user + QStringLiteral("Sounds/Bells/Гонг.mp3"),
                              installed + QStringLiteral("Sounds/Bells/Чаша.mp3")}));
        // A library without a Bells folder gives an empty list.
        QCOMPARE(FindBellSounds(QStringList{m_tmp->path() + QStringLiteral("/nowhere/")}),
                 QStringList());
    }

    void reloadingReplacesThePreviousSets()
    {
        makeFullLayout();
        load();
        // Loading twice must give the same counts, so a load replaces the lists rather than adding
        // to them.
        load();
        QCOMPARE((*m_voices)[0].FNidrasLists->flistscount, 12);
        QCOMPARE((*m_voices)[0].FMedEndsList.size(), 1);
    }

    // The program's language picks the library below its root; a phrase, a folder or the
    // whole library missing there plays the Russian recording, and only the installed
    // library's gaps are told. Russian reads its own folders whatever lies beside them.
    void theProgramsLanguageChoosesItsLibrary_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QStringList>("russian");
        QTest::addColumn<QStringList>("english");
        // Whether every other folder has its English recordings.
        QTest::addColumn<bool>("englishElsewhere");
        // The installed MedEnds files expected after the user's own, each written as "en:" or
        // "ru:" plus a name; the three-character prefix picks the folder.
        QTest::addColumn<QStringList>("expected");
        // The fallback text expected: empty for none, "some" for a partial English folder, "all"
        // when no English library exists.
        QTest::addColumn<QString>("told");

        const QStringList two{QStringLiteral("01.mp3"), QStringLiteral("02.mp3")};
        const QStringList first{QStringLiteral("01.mp3")};
        const QString en = QStringLiteral("en/");
        const QString none, some = QStringLiteral("some"), all = QStringLiteral("all");
        const auto names = [](std::initializer_list<const char *> items) {
            QStringList list;
            for (const char *item : items)
                list << QString::fromLatin1(item);
            return list;
        };
        QTest::newRow("English library complete")
            << en << two << two << true << names({"en:01.mp3", "en:02.mp3"}) << none;
        QTest::newRow("one phrase missing")
            << en << two << first << true << names({"en:01.mp3", "ru:02.mp3"}) << some;
        // Filling goes by phrase name: 02 is missing in English, so Russian 02 sits between
        // English 01 and 03.
        QTest::newRow("a phrase missing between two keeps the order")
            << en << names({"01.mp3", "02.mp3", "03.mp3"}) << names({"01.mp3", "03.mp3"}) << true
            << names({"en:01.mp3", "ru:02.mp3", "en:03.mp3"}) << some;
        // An empty English MedEnds while the other folders are full counts as a partial gap, not
        // as a missing library.
        QTest::newRow("folder missing")
            << en << two << QStringList() << true << names({"ru:01.mp3", "ru:02.mp3"}) << some;
        // With no en/ tree at all, every phrase falls back and the whole library is told missing.
        QTest::newRow("no English library")
            << en << two << QStringList() << false << names({"ru:01.mp3", "ru:02.mp3"}) << all;
        // English names beyond the Russian ones are still used.
        QTest::newRow("English has more phrases")
            << en << first << two << true << names({"en:01.mp3", "en:02.mp3"}) << none;
        // An empty root means Russian, which reads only its own folders.
        QTest::newRow("Russian ignores the English library")
            << QString() << two << first << true << names({"ru:01.mp3", "ru:02.mp3"}) << none;
    }

    void theProgramsLanguageChoosesItsLibrary()
    {
        QFETCH(QString, root);
        QFETCH(QStringList, russian);
        QFETCH(QStringList, english);
        QFETCH(bool, englishElsewhere);
        QFETCH(QStringList, expected);
        QFETCH(QString, told);

        makeFullLayout();
        // Russian MedEnds is emptied so that it holds just this row's names.
        QVERIFY(QFile::remove(sounds(QStringLiteral("Ostrel/MedEnds/1.mp3"))));
        if (englishElsewhere) {
            // Builds the English tree under en/ and empties its MedEnds too. Without this, an en/
            // folder exists only if the row lists English names.
            makeFullLayout(QStringLiteral("en/"));
            QVERIFY(QFile::remove(sounds(QStringLiteral("en/Ostrel/MedEnds/1.mp3"))));
        }
        for (const QString &name : russian)
            touch(QStringLiteral("Ostrel/MedEnds/") + name);
        for (const QString &name : english)
            touch(QStringLiteral("en/Ostrel/MedEnds/") + name);
        const QString installed = m_programDir;
        // A user's own recordings, kept the Russian way, come first in every language.
        m_programDir = m_tmp->path() + QStringLiteral("/user/");
        touch(QStringLiteral("Ostrel/MedEnds/mine.mp3"));
        const QString user = m_programDir;

        const TVoiceLibraryReport report =
            LoadVoiceLibrary(QStringList{user, installed}, *m_voices, root);
        // The user's mine.mp3 always leads. Each expected entry then becomes its installed path,
        // with en/ added for "en:" entries and the prefix dropped.
        QStringList files{user + QStringLiteral("Sounds/Ostrel/MedEnds/mine.mp3")};
        for (const QString &entry : expected)
            files << installed + QStringLiteral("Sounds/") +
                         (entry.startsWith(QLatin1String("en:")) ? QStringLiteral("en/")
                                                                 : QString()) +
                         QStringLiteral("Ostrel/MedEnds/") + entry.mid(3);
        QCOMPARE((*m_voices)[0].FMedEndsList, files);
        // Russian fills every gap, so no folder is reported empty.
        QCOMPARE(report.emptyFolders, QStringList());

        // A fallback is reported by the English folder's path in the installed library.
        const QString folder = installed + QStringLiteral("Sounds/en/Ostrel/MedEnds/");
        QCOMPARE(report.russianInstead.contains(folder), told != QString());
        // Only with the full English tree present is MedEnds the sole folder that can fall back,
        // so the count is checked only then.
        if (englishElsewhere)
            QCOMPARE(report.russianInstead.size(), told == QString() ? 0 : 1);
        // noLanguageLibrary is set only for the row without any English library.
        QCOMPARE(report.noLanguageLibrary, told == QLatin1String("all"));
        const QString text = VoiceLanguageFallbackText(report);
        QCOMPARE(text.isEmpty(), told == QString());
        if (told == QLatin1String("all"))
            QVERIFY(text.contains(QStringLiteral("Записей голоса на языке программы нет")));
        if (told == QLatin1String("some"))
            QVERIFY(text.contains(QStringLiteral("Не все фразы")));
    }

    void aLanguageHasItsRootByItsCode_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("root");
        // Russian is the base library at the root of Sounds/; other languages sit below a folder
        // named by their code, such as en/ and de/.
        QTest::newRow("Russian") << QLocale(QLocale::Russian) << QString();
        QTest::newRow("English") << QLocale(QLocale::English) << QStringLiteral("en/");
        QTest::newRow("German") << QLocale(QLocale::German) << QStringLiteral("de/");
    }

    void aLanguageHasItsRootByItsCode()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, root);
        QCOMPARE(VoiceLanguageRoot(locale), root);
    }
};

QTEST_GUILESS_MAIN(TestVoiceLibrary)
#include "tst_voicelibrary.moc"
