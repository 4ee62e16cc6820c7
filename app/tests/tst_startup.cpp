/*
 * Checks the program's windows right after startup, using one TProgramWindows that initTestCase
 * builds and that every test shares through m_windows. That object is built over a temporary
 * program folder, with silent audio and a message hook that swallows every message. The tests
 * drive the main form, the help form and the about form through their menu actions, keys and the
 * error-report entry points. The help tests share the help form's state, so each first loads the
 * page it starts from and closes or leaves the form at a known page. The two helpers walk a
 * QTextDocument block by block and fragment by fragment to collect link targets and anchor names.
 */
#include "app/ProgramWindows.h"
#include "player/tests/NoSoundAudio.h"
#include "shell/Assert.h"
#include "shell/ui/FormHelpers.h"
#include "shell/ui/MessageBar.h"
#include "shell/ui/NesvaraApplication.h"
#include "voices/Techniques.h"

#include <QAccessible>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>

namespace {

// The links of a help page, resolved against the page; an anchor is one link however many
// pieces of text it spans.
QList<QUrl> LinksOf(THelpForm &help, const QUrl &page)
{
    // Loading the page makes document() reflect it, and the browser stays on this page afterwards.
    help.Browser->setSource(page);
    QList<QUrl> links;
    for (QTextBlock block = help.Browser->document()->begin(); block.isValid();
         block = block.next())
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextCharFormat format = piece.fragment().charFormat();
            // A relative href is resolved against the page, so "keys.html#x" on
            // qrc:/help/ru/index.html becomes qrc:/help/ru/keys.html#x.
            const QUrl link = page.resolved(QUrl(format.anchorHref()));
            // An anchor split over several fragments, such as a link with bold text inside, gives
            // the same resolved URL for each fragment, and contains() keeps one. Two separate
            // anchors to one target also count once.
            if (format.isAnchor() && !format.anchorHref().isEmpty() && !links.contains(link))
                links << link;
        }
    return links;
}

// Gathers the anchor names of every fragment, repeats kept, so a link's fragment can be looked up
// among the sections of the loaded page.
QStringList AnchorsOf(const QTextDocument &document)
{
    QStringList names;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto piece = block.begin(); !piece.atEnd(); ++piece)
            names << piece.fragment().charFormat().anchorNames();
    return names;
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Built once in initTestCase, after the application is prepared, and shared by all the test
    // functions.
    std::unique_ptr<TProgramWindows> m_windows;

private slots:
    // An error nobody foresaw, told before the window first shows, waits for it and then
    // shows in its message bar, once; no box opens. Told while it shows, it shows at once.
    void anErrorNobodyForesawShowsInTheWindow()
    {
        const QString early = QStringLiteral("Не удалось сохранить файл");
        TNesvaraApplication::ShowErrorReport(early);
        // The same text told twice before the window shows must still end up as a single bar
        // entry.
        TNesvaraApplication::ShowErrorReport(early);
        MessageBar &bar = m_windows->mainForm.Messages();
        QVERIFY(bar.Texts().isEmpty());
        m_windows->mainForm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_windows->mainForm));
        QCOMPARE(bar.Texts(), QStringList{early});
        QVERIFY(bar.isVisible());
        const QString later = QStringLiteral("Не удалось открыть файл");
        TNesvaraApplication::ShowErrorReport(later);
        // The newer report comes first in the bar.
        QCOMPARE(bar.Texts(), (QStringList{later, early}));
        for (QWidget *widget : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QMessageBox *>(widget) || !widget->isVisible());
        // The bar is emptied and the main form hidden so that later tests start from an empty bar
        // and a hidden window.
        bar.Clear();
        m_windows->mainForm.hide();
    }

    // The assertion box and the plain message both answer with "Ок"; so does the error
    // report without the program's windows.
    void everyMessageBoxButtonReadsOk_data()
    {
        // kind selects the entry point that show() calls: 0 is the error report, 1 is
        // ShowUntitledMessage and 2 is ShowNesvaraMessage.
        QTest::addColumn<int>("kind");
        QTest::newRow("assertion box") << 1;
        QTest::newRow("message") << 2;
        QTest::newRow("error report without windows") << 0;
    }

    void everyMessageBoxButtonReadsOk()
    {
        QFETCH(int, kind);
        const QString text = QStringLiteral("Не удалось сохранить файл");
        // As before the program's windows are made, or after they are gone.
        if (kind == 0)
            TNesvaraApplication::SetErrorReporter({});
        // The guard runs on every exit, including a failed check that returns early. It puts back
        // a reporter that forwards to m_windows->notices.ReportError, and it runs for every row,
        // not only row 0.
        const auto restore = qScopeGuard([this] {
            TNesvaraApplication::SetErrorReporter(
                [this](const QString &error) { m_windows->notices.ReportError(error); });
        });
        const auto show = [&] {
            if (kind == 0)
                TNesvaraApplication::ShowErrorReport(text);
            else if (kind == 1)
                ShowUntitledMessage(nullptr, text);
            else
                ShowNesvaraMessage(nullptr, text);
        };
        // The box opens without a loop of its own; the same text twice is one box.
        show();
        show();
        // Only visible boxes with this exact text count, so boxes left by other code don't disturb
        // the count of one.
        const auto shown = [&text] {
            QList<QMessageBox *> boxes;
            for (QWidget *widget : QApplication::topLevelWidgets())
                if (auto *box = qobject_cast<QMessageBox *>(widget);
                    box && box->isVisible() && box->text() == text)
                    boxes << box;
            return boxes;
        };
        QCOMPARE(shown().size(), 1);
        QMessageBox *box = shown().constFirst();
        // The box must be the application's active modal widget, so it takes input away from the
        // other windows.
        QCOMPARE(QApplication::activeModalWidget(), box);
        QStringList buttons;
        for (QAbstractButton *button : box->buttons())
            buttons << button->text();
        QCOMPARE(buttons, QStringList{QStringLiteral("Ок")});
        box->accept();
        // QTRY_VERIFY polls while the event loop runs, because the box may vanish only after its
        // close has been processed.
        QTRY_VERIFY(shown().isEmpty());
    }

    void initTestCase()
    {
        InstallAssertPresenter([](const QString &) {}); // no Sounds folder here
        PrepareApplication(*qApp);
        TProgramEnvironment environment;
        // m_dir.path() has no trailing separator, so one is appended.
        environment.programDir = m_dir.path() + QLatin1Char('/');
        environment.audio = std::make_unique<NoSoundAudio>();
        // Messages are dropped so that none can stop the run.
        environment.hooks.showMessage = [](const QString &) {};
        m_windows = std::make_unique<TProgramWindows>(std::move(environment));
    }

    void captionIsTheVersion()
    {
        QCOMPARE(m_windows->mainForm.windowTitle(), QStringLiteral("Nesvara v. 1.0 b89"));
    }

    void helpMenuHoldsItsThreeEntries()
    {
        QStringList captions;
        for (const QAction *action : m_windows->mainForm.HelpPopup->actions())
            captions << action->text();
        // The order is checked as well, because other tests pick these actions by index (0, 1 and
        // 2).
        QCOMPARE(captions,
                 (QStringList{QStringLiteral("Описание программы"), QStringLiteral("О медитации"),
                              QStringLiteral("Об авторах")}));
    }

    // Both help entries open the program's own help window, at their page; Escape closes it.
    void helpEntriesOpenTheHelpWindow_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("page");
        // contentsRow is the contents row expected to be selected once the entry has opened its
        // page.
        QTest::addColumn<int>("contentsRow");
        QTest::newRow("Описание программы") << 0 << QStringLiteral("index.html") << 0;
        QTest::newRow("О медитации") << 1 << QStringLiteral("techniques.html") << 1;
    }

    void helpEntriesOpenTheHelpWindow()
    {
        QFETCH(int, entry);
        QFETCH(QString, page);
        QFETCH(int, contentsRow);
        THelpForm &help = m_windows->helpForm;
        m_windows->mainForm.show();
        QVERIFY(help.isHidden());
        m_windows->mainForm.HelpPopup->actions().at(entry)->trigger();
        QVERIFY(help.isVisible());
        // PageUrl with only a file name uses the current language, which is Russian in these
        // tests.
        QCOMPARE(help.Browser->source(), THelpForm::PageUrl(page));
        // More than 200 characters tells a loaded page apart from a missing resource, which would
        // give an empty or near-empty text.
        QVERIFY(help.Browser->toPlainText().size() > 200);
        QCOMPARE(help.ContentsList->currentRow(), contentsRow);
        QTest::keyClick(&help, Qt::Key_Escape);
        QVERIFY(help.isHidden());
        m_windows->mainForm.hide();
    }

    void helpPagesLoadAndTheirLinksLead_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Russian") << QStringLiteral("ru");
        QTest::newRow("English") << QStringLiteral("en");
    }

    // In each language's folder every page of the contents loads, every page compiled in is in
    // the contents, and every link of every page leads to a page and a section that exist, in
    // the same language. An English page holds no Russian letter.
    void helpPagesLoadAndTheirLinksLead()
    {
        QFETCH(QString, language);
        THelpForm &help = m_windows->helpForm;
        // Static, so the pattern is compiled once for both rows.
        static const QRegularExpression cyrillic(QStringLiteral("\\p{Cyrillic}"));
        const auto checkLanguage = [&](const QString &where) {
            // Russian pages may hold Cyrillic, so only the other languages are checked.
            if (language == QLatin1String("ru"))
                return;
            const QRegularExpressionMatch found = cyrillic.match(help.Browser->toPlainText());
            QVERIFY2(!found.hasMatch(),
                     qPrintable(where + QStringLiteral(": Russian at ") +
                                help.Browser->toPlainText().mid(found.capturedStart(), 40)));
            // The title is checked on its own because toPlainText does not include it.
            const QRegularExpressionMatch inTitle = cyrillic.match(help.Browser->documentTitle());
            QVERIFY2(!inTitle.hasMatch(), qPrintable(where));
        };
        QStringList contents;
        for (const THelpForm::Page &page : THelpForm::Contents()) {
            const QUrl url = THelpForm::PageUrl(page.file, language);
            // For "en", a path under /help/en/ proves that the page exists in that folder and did
            // not fall back to /help/ru/.
            QCOMPARE(url.path(), QStringLiteral("/help/%1/%2").arg(language, page.file));
            help.Browser->setSource(url);
            QVERIFY2(help.Browser->toPlainText().size() > 200, qPrintable(page.file));
            checkLanguage(page.file);
            contents << page.file;
        }
        QStringList compiledIn = QDir(QStringLiteral(":/help/") + language).entryList(QDir::Files);
        // With equal counts, and every compiled file in the contents, the folder and the contents
        // match one to one, unless the contents repeat a file.
        QCOMPARE(compiledIn.size(), contents.size());
        for (const QString &file : compiledIn)
            QVERIFY2(contents.contains(file),
                     qPrintable(file + QStringLiteral(" is not in the contents")));

        int internalLinks = 0;
        for (const QString &file : contents) {
            for (const QUrl &link : LinksOf(help, THelpForm::PageUrl(file, language))) {
                const QString where = file + QStringLiteral(" → ") + link.toString();
                // Only qrc links pass, so a link to an outside site fails here. The path prefix
                // keeps the link inside the same language.
                QVERIFY2(link.scheme() == QLatin1String("qrc"), qPrintable(where));
                QVERIFY2(link.path().startsWith(QStringLiteral("/help/%1/").arg(language)),
                         qPrintable(where));
                // Prefixing ':' turns the URL path into a resource path, for example
                // /help/en/keys.html becomes :/help/en/keys.html.
                QVERIFY2(QFile::exists(QLatin1Char(':') + link.path()), qPrintable(where));
                help.Browser->setSource(link);
                QVERIFY2(help.Browser->toPlainText().size() > 200, qPrintable(where));
                checkLanguage(where);
                if (link.hasFragment())
                    QVERIFY2(AnchorsOf(*help.Browser->document()).contains(link.fragment()),
                             qPrintable(where));
                ++internalLinks;
            }
        }
        // The count is over all pages together, so it asks for at least as many internal links as
        // pages, not one link on each page.
        QVERIFY(internalLinks >= contents.size());
    }

    // A language without help of its own, or without one of its pages, reads the Russian one.
    void helpFallsBackToRussian()
    {
        // A language with no folder at all reads the Russian page, and the fragment is kept.
        QCOMPARE(THelpForm::PageUrl(QStringLiteral("keys.html#commandline"), QStringLiteral("de")),
                 QUrl(QStringLiteral("qrc:/help/ru/keys.html#commandline")));
        // Here "en" exists but lacks this file, so this page alone falls back.
        QCOMPARE(THelpForm::PageUrl(QStringLiteral("nowhere.html"), QStringLiteral("en")),
                 QUrl(QStringLiteral("qrc:/help/ru/nowhere.html")));
        // The tests run in Russian.
        QCOMPARE(THelpForm::Language(), QStringLiteral("ru"));
    }

    // The help window is used from the keyboard: the arrows in the contents turn the pages,
    // and every control has a name that a screen reader reads out.
    void helpWindowByKeyboard()
    {
        THelpForm &help = m_windows->helpForm;
        // ShowPage is expected to leave the keyboard focus in the browser once the window is
        // active.
        help.ShowPage(QStringLiteral("index.html"));
        QApplication::setActiveWindow(&help);
        QVERIFY(QTest::qWaitForWindowActive(&help));
        QCOMPARE(QApplication::focusWidget(), help.Browser);
        help.ContentsList->setFocus();
        // Down moves from row 0 to row 1, and selecting the row loads that row's page.
        QTest::keyClick(help.ContentsList, Qt::Key_Down);
        QCOMPARE(help.Browser->source(), THelpForm::PageUrl(QStringLiteral("techniques.html")));
        // End jumps to the last row of the contents.
        QTest::keyClick(help.ContentsList, Qt::Key_End);
        QCOMPARE(help.Browser->source(), THelpForm::PageUrl(QStringLiteral("keys.html")));
        help.Browser->setFocus();
        // Alt+С, the mnemonic of "Содержание:"; a Cyrillic key is sent with its text.
        const auto cyrillicEs = Qt::Key(0x0421);
        QTest::sendKeyEvent(QTest::Press, help.Browser, cyrillicEs, QStringLiteral("с"),
                            Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, help.Browser, cyrillicEs, QStringLiteral("с"),
                            Qt::AltModifier);
        // The mnemonic moves the focus from the browser to the contents list.
        QCOMPARE(QApplication::focusWidget(), help.ContentsList);
        const QList<QWidget *> controls{help.ContentsList, help.Browser, help.BackButton,
                                        help.CloseButton};
        for (QWidget *control : controls) {
            QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).isEmpty(),
                     control->metaObject()->className());
            // Each control must also be reachable with Tab.
            QVERIFY(control->focusPolicy() & Qt::TabFocus);
        }
        help.close();
    }

    // The techniques page names each of the nine techniques as the technique list does.
    void helpNamesEveryTechnique()
    {
        THelpForm &help = m_windows->helpForm;
        help.Browser->setSource(THelpForm::PageUrl(QStringLiteral("techniques.html")));
        const QString text = help.Browser->toPlainText();
        for (int tech = 0; tech < kTechCount; ++tech) {
            // The loop casts 0 to kTechCount-1 to TMedTech, so it relies on the technique values
            // running from 0 without gaps.
            const QString name = MedTechName(static_cast<TMedTech>(tech));
            QVERIFY2(text.contains(name), qPrintable(name));
        }
    }

    // Back returns along the pages read, and the contents follow the page shown.
    void helpBackReturnsToThePageBefore()
    {
        THelpForm &help = m_windows->helpForm;
        help.ShowPage(QStringLiteral("index.html"));
        // Selecting row 4 loads settings.html, so the history becomes index, settings, journal.
        help.ContentsList->setCurrentRow(4);
        help.Browser->setSource(THelpForm::PageUrl(QStringLiteral("journal.html#csv")));
        // The contents follow the page shown, whatever its fragment: journal.html#csv selects row
        // 5.
        QCOMPARE(help.ContentsList->currentRow(), 5);
        QVERIFY(help.BackButton->isEnabled());
        help.BackButton->click();
        QCOMPARE(help.Browser->source().fileName(), QStringLiteral("settings.html"));
        QCOMPARE(help.ContentsList->currentRow(), 4);
        // The standard Back key on the browser goes back too, here to index.html and row 0.
        QTest::keySequence(help.Browser, QKeySequence::Back);
        QCOMPARE(help.Browser->source().fileName(), QStringLiteral("index.html"));
        QCOMPARE(help.ContentsList->currentRow(), 0);
        help.close();
    }

    void aboutWindowShowsTheVersionTwiceAtOnePlace()
    {
        TAboutForm &about = m_windows->aboutForm;
        QList<QPoint> places;
        for (int showing = 0; showing < 2; ++showing) {
            // Action 2 is the authors entry. Each showing opens the form window-modal, and
            // accept() hides it again.
            m_windows->mainForm.HelpPopup->actions().at(2)->trigger();
            QVERIFY(about.isVisible());
            QCOMPARE(about.windowModality(), Qt::WindowModal);
            places << about.pos();
            about.accept();
        }
        // The label spells the version differently from the caption checked in
        // captionIsTheVersion.
        QCOMPARE(about.ProgVerLabel->text(), QStringLiteral("Nesvara 1.0.89"));
        QVERIFY(about.WebSiteLabel->text().contains(
            QStringLiteral("href=\"http://www.nesvara.example/\"")));
        // Opening external links lets the label follow its link without a handler of its own.
        QVERIFY(about.WebSiteLabel->openExternalLinks());
        QCOMPARE(places.size(), 2);
        // The second showing must appear where the first one did.
        QCOMPARE(places.at(0), places.at(1));
        QVERIFY(about.isHidden());
    }
};

// QTEST_MAIN creates the application and runs the slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
