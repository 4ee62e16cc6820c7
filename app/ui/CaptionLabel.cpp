/*
 * Makes CaptionLabel speak through its own accessible interface: a factory, installed once when
 * the first label is built, answers for CaptionLabel objects with a Notification interface named
 * by the label's text. ShowCaption sets the text and, for a new non-empty text on a visible label,
 * posts ObjectShow and emits announced.
 */
#include "app/ui/CaptionLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>

namespace {

// Read by a screen reader as a notification whose name is the words shown.
class CaptionAccessible : public QAccessibleWidget
{
public:
    explicit CaptionAccessible(QWidget *label) : QAccessibleWidget(label, QAccessible::Notification)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind != QAccessible::Name)
            return QAccessibleWidget::text(kind);
        const QString words = static_cast<const QLabel *>(widget())->text();
        // An empty label still has a name, so a screen reader never meets a nameless object.
        return words.isEmpty() ? QCoreApplication::translate("CaptionLabel", "Текст фразы") : words;
    }
};

QAccessibleInterface *CaptionAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String(CaptionLabel::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new CaptionAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

CaptionLabel::CaptionLabel(QWidget *parent) : QLabel(parent)
{
    // After the application's own factories, so that this one is asked first.
    static const bool installed = [] {
        QAccessible::installFactory(CaptionAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setAccessibleDescription(tr("Слова фразы, которая звучит"));
}

void CaptionLabel::ShowCaption(const QString &text)
{
    // The same text again is neither set nor announced twice.
    if (text == this->text())
        return;
    setText(text);
    if (text.isEmpty() || !isVisible())
        return;
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    emit announced(text);
}
