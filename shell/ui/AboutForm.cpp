#include "shell/ui/AboutForm.h"

#include "shell/Helpers.h"
#include "shell/ui/DialogPlacement.h"
#include "shell/ui/FocusRing.h"
#include "shell/ui/ProgramFont.h"
#include "shell/ui/ReadableColour.h"

#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 434;
// One line taller than the original box, for the web site's address.
constexpr int kClientHeight = 347;
constexpr int kLinePixels = 19;
constexpr int kLineHeight = 23;

// The lines that name people and the address are green, in any theme: this green where it
// reads against the window, a lighter or darker one where it does not.
const QColor kNamesGreen = Qt::darkGreen;

enum class Tone
{
    Text,
    Names
};

const QString kWebSite = QStringLiteral("http://www.nesvara.example/");

QLabel *line(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(ProgramFont(kLinePixels));
    label->setFixedHeight(kLineHeight);
    return label;
}

void SetTextColour(QLabel *label, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(role, colour);
    label->setPalette(palette);
}

} // namespace

TAboutForm::TAboutForm(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("О программе"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowModality(Qt::WindowModal);
    setFont(ProgramFont(11));
    setFixedSize(kClientWidth, kClientHeight);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 0, 1, 0);
    layout->setSpacing(0);

    ProgVerLabel = new QLabel(this);
    ProgVerLabel->setAlignment(Qt::AlignCenter);
    QFont title = ProgramFont(32);
    title.setBold(true);
    ProgVerLabel->setFont(title);
    ProgVerLabel->setFixedHeight(39);
    layout->addWidget(ProgVerLabel);

    const auto addLine = [&](const QString &text, Tone tone) {
        QLabel *label = line(text, this);
        if (tone == Tone::Names)
            m_nameLines.append(label);
        layout->addWidget(label);
    };
    addLine(QString(), Tone::Text);
    addLine(tr("Авторы программы:"), Tone::Text);
    addLine(tr("Программирование: Андрей Светлов"), Tone::Names);
    addLine(QString(), Tone::Text);
    addLine(tr("Контактный email:"), Tone::Text);
    addLine(QStringLiteral("info@nesvara.example"), Tone::Names);
    WebSiteLabel =
        line(tr("Сайт: <a href=\"%1\">%2</a>").arg(kWebSite, QUrl(kWebSite).host()), this);
    WebSiteLabel->setTextFormat(Qt::RichText);
    WebSiteLabel->setOpenExternalLinks(true);
    WebSiteLabel->setTextInteractionFlags(Qt::TextBrowserInteraction);
    WebSiteLabel->setAccessibleName(tr("Сайт программы"));
    layout->addWidget(WebSiteLabel);
    addLine(QString(), Tone::Text);
    addLine(tr("Инструктора:"), Tone::Text);
    addLine(tr("Острель А. В."), Tone::Names);
    addLine(tr("Марвейн Е. С."), Tone::Names);
    layout->addStretch();

    auto *lowerPanel = new QWidget(this);
    lowerPanel->setFixedHeight(38);
    auto *closeButton = new QPushButton(tr("Закрыть"), lowerPanel);
    closeButton->setFont(ProgramFont(kLinePixels));
    closeButton->setGeometry(144, 6, 129, 25);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
    // Enter closes the window rather than opening the web site.
    closeButton->setDefault(true);
    closeButton->setFocus();
    layout->addWidget(lowerPanel);

    FollowPalette();
    InstallFocusRing(this);
    PlaceOverParentWhenShown(this);
}

// The version in the theme's link colour and the names in green, each made readable against
// the window's background; the other lines keep the theme's own text colour.
void TAboutForm::FollowPalette()
{
    const QColor background = palette().color(QPalette::Window);
    const QColor link = ReadableOn(palette().color(QPalette::Link), background);
    SetTextColour(ProgVerLabel, QPalette::WindowText, link);
    SetTextColour(WebSiteLabel, QPalette::Link, link);
    for (QLabel *label : std::as_const(m_nameLines))
        SetTextColour(label, QPalette::WindowText, ReadableOn(kNamesGreen, background));
}

void TAboutForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        FollowPalette();
}

void TAboutForm::Proceed()
{
    ProgVerLabel->setText(FullVersionString());
    open();
    raise();
    activateWindow();
}
