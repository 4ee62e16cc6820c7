/*
 * A non-modal help window: a contents list of compiled-in pages beside a text browser, with Back
 * and Close buttons. Pages are looked up under the language the program speaks. Each page falls
 * back on its own to the source-language folder when it is missing there. The list and the browser
 * follow each other: picking a row loads its page, and a page the browser reaches by link or by
 * Back selects its row, with signals blocked so that the two don't chase one another.
 */
#include "shell/ui/HelpForm.h"

#include "shell/ProgramLanguage.h"
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FocusRing.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

// The language the pages are written in, which every other falls back to.
const QString kSourceLanguage = QStringLiteral("ru");

// The window's starting size, before PlaceOverParentWhenShown fits it to the screen.
constexpr int kWidth = 820;
constexpr int kHeight = 560;

// The contents list is as wide as its longest title, so no title is cut.
void FitContentsWidth(QListWidget *list)
{
    // Minimum and maximum are set equal, so the layout gives all spare width to the browser; 12
    // pixels are added beyond the longest title and the frame.
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + 12);
    list->setMaximumWidth(list->minimumWidth());
}

QString WithoutSection(const QUrl &url)
{
    // The page's file name without its section: "keys.html#top" gives "keys.html".
    return url.adjusted(QUrl::RemoveFragment).fileName();
}

} // namespace

const QList<THelpForm::Page> &THelpForm::Contents()
{
    // Built once, on the first call, so the titles are translated in the language active at that
    // moment.
    static const QList<Page> pages{
        {tr("Начало"), QStringLiteral("index.html")},
        {tr("Девять техник"), QStringLiteral("techniques.html")},
        {tr("Как идёт медитация"), QStringLiteral("meditation.html")},
        {tr("Музыка и фоновые звуки"), QStringLiteral("playlists.html")},
        {tr("Настройки и где они хранятся"), QStringLiteral("settings.html")},
        {tr("Дневник практики"), QStringLiteral("journal.html")},
        {tr("Напоминания"), QStringLiteral("reminders.html")},
        {tr("Клавиатура"), QStringLiteral("keys.html")},
    };
    return pages;
}

QString THelpForm::Language()
{
    const QString code = QLocale::languageToCode(ProgramLocale().language());
    // A language counts as having help only when its index page exists; otherwise every page is
    // looked up under the source language.
    return QFile::exists(QStringLiteral(":/help/%1/index.html").arg(code)) ? code : kSourceLanguage;
}

QUrl THelpForm::PageUrl(const QString &file, const QString &language)
{
    const QString page = WithoutSection(QUrl(file));
    // The check uses the page without its section, but the URL keeps the section: "keys.html#x"
    // with "en" and no English keys.html becomes qrc:/help/ru/keys.html#x.
    const QString folder = QFile::exists(QStringLiteral(":/help/%1/%2").arg(language, page))
                               ? language
                               : kSourceLanguage;
    return QUrl(QStringLiteral("qrc:/help/%1/%2").arg(folder, file));
}

THelpForm::THelpForm(QWidget *parent)
    : QDialog(parent), ContentsList(new QListWidget(this)), Browser(new QTextBrowser(this)),
      BackButton(new QPushButton(tr("Назад"), this)),
      CloseButton(new QPushButton(tr("Закрыть"), this))
{
    setWindowTitle(tr("Справка Nesvara"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);

    for (const Page &page : Contents())
        ContentsList->addItem(page.title);
    FitContentsWidth(ContentsList);
    ContentsList->setAccessibleName(tr("Содержание справки"));
    Browser->setAccessibleName(tr("Текст справки"));
    // Links between the pages open here; an address outside the program goes to the browser.
    Browser->setOpenExternalLinks(true);
    BackButton->setShortcut(QKeySequence::Back);
    BackButton->setToolTip(
        tr("Предыдущая страница (%1)")
            .arg(QKeySequence(QKeySequence::Back).toString(QKeySequence::NativeText)));
    BackButton->setAccessibleName(tr("Назад"));
    // Stays disabled until the browser reports a page to go back to, through backwardAvailable
    // below.
    BackButton->setEnabled(false);
    // Not auto-default, so pressing Return in the window does not press it.
    BackButton->setAutoDefault(false);
    CloseButton->setAccessibleName(tr("Закрыть справку"));
    CloseButton->setAutoDefault(false);

    auto *contentsLabel = new QLabel(tr("&Содержание:"), this);
    contentsLabel->setBuddy(ContentsList);
    auto *contentsColumn = new QVBoxLayout;
    contentsColumn->addWidget(contentsLabel);
    contentsColumn->addWidget(ContentsList, 1);
    auto *pages = new QHBoxLayout;
    pages->addLayout(contentsColumn);
    pages->addWidget(Browser, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BackButton);
    buttons->addStretch();
    buttons->addWidget(CloseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(pages, 1);
    layout->addLayout(buttons);
    setTabOrder(ContentsList, Browser);
    setTabOrder(Browser, BackButton);
    setTabOrder(BackButton, CloseButton);

    connect(ContentsList, &QListWidget::currentRowChanged, this, &THelpForm::ContentsListChange);
    connect(Browser, &QTextBrowser::sourceChanged, this, &THelpForm::BrowserSourceChange);
    connect(Browser, &QTextBrowser::backwardAvailable, BackButton, &QPushButton::setEnabled);
    connect(BackButton, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);

    InstallFocusRing(this);
    resize(kWidth, kHeight);
    // The window never leaves the screen, even at 1024 × 600.
    PlaceOverParentWhenShown(this);
}

void THelpForm::ShowPage(const QString &file)
{
    // The window is not modal, so raising and activating it brings an already open window over the
    // others; putting the focus in the browser lets the keyboard scroll the page.
    Browser->setSource(PageUrl(file));
    show();
    raise();
    activateWindow();
    Browser->setFocus();
}

void THelpForm::ContentsListChange()
{
    const int row = ContentsList->currentRow();
    // The row is -1 while nothing is selected.
    if (row < 0 || row >= Contents().size())
        return;
    const QString file = Contents().at(row).file;
    // When the row merely followed the browser, the page is already shown, so it is not loaded
    // again and its section stays.
    if (WithoutSection(Browser->source()) != file)
        Browser->setSource(PageUrl(file));
}

// The contents follow the page shown, whether it was reached by a link or by Back.
void THelpForm::BrowserSourceChange(const QUrl &source)
{
    const QString file = WithoutSection(source);
    for (int row = 0; row < Contents().size(); ++row) {
        if (Contents().at(row).file == file) {
            // Without the blocker, setting the row would reach ContentsListChange again. A page
            // that is not in the contents leaves the row as it was.
            const QSignalBlocker blocker(ContentsList);
            ContentsList->setCurrentRow(row);
            return;
        }
    }
}
