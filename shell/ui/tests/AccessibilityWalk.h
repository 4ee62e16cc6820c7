#pragma once

// What a screen reader finds in a window: every control it can reach, and whether each has a
// name to read out. Header-only, for the tests of every window.

#include <QAbstractButton>
#include <QAccessible>
#include <QHash>
#include <QStringList>
#include <QWidget>

namespace accessibility_walk {

inline bool IsInteractiveRole(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::ScrollBar:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::Link:
    case QAccessible::PageTabList:
        return true;
    default:
        return false;
    }
}

inline QAccessibleInterface *InterfaceOf(QWidget *widget)
{
    return QAccessible::queryAccessibleInterface(widget);
}

// A control: a widget the keyboard reaches, or one of a role the mouse works. What lies inside
// a control (a list's viewport, an editable box's line edit) is part of it, not one more.
inline bool IsControl(QWidget *widget)
{
    QAccessibleInterface *iface = InterfaceOf(widget);
    return widget->focusPolicy() != Qt::NoFocus || (iface && IsInteractiveRole(iface->role()));
}

inline void CollectControls(QWidget *parent, QWidget *window, QList<QWidget *> &controls)
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget->isWindow() || !widget->isVisibleTo(window))
            continue;
        if (IsControl(widget))
            controls.append(widget);
        else
            CollectControls(widget, window, controls);
    }
}

// The window's controls, in the order of the widget tree.
inline QList<QWidget *> Controls(QWidget *window)
{
    QList<QWidget *> controls;
    CollectControls(window, window, controls);
    return controls;
}

inline QString NameOf(QWidget *control)
{
    QAccessibleInterface *iface = InterfaceOf(control);
    return iface ? iface->text(QAccessible::Name).trimmed() : QString();
}

inline QString Describe(QWidget *control)
{
    QAccessibleInterface *iface = InterfaceOf(control);
    const QString role = iface ? QString::number(int(iface->role()), 16) : QStringLiteral("none");
    const QString object = control->objectName().isEmpty()
                               ? QString()
                               : QStringLiteral(" '%1'").arg(control->objectName());
    return QStringLiteral("%1%2 (role 0x%3)")
        .arg(QString::fromLatin1(control->metaObject()->className()), object, role);
}

// Every control with no name for a screen reader.
inline QStringList UnnamedControls(QWidget *window)
{
    QStringList unnamed;
    for (QWidget *control : Controls(window))
        if (NameOf(control).isEmpty())
            unnamed.append(Describe(control));
    return unnamed;
}

// Buttons that a screen reader cannot tell apart: two or more with one name.
inline QStringList ButtonsSharingAName(QWidget *window)
{
    QHash<QString, int> count;
    for (QWidget *control : Controls(window))
        if (qobject_cast<QAbstractButton *>(control))
            ++count[NameOf(control)];
    QStringList shared;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > 1 && !it.key().isEmpty())
            shared.append(QStringLiteral("%1 × «%2»").arg(it.value()).arg(it.key()));
    shared.sort();
    return shared;
}

// Both faults at once, as one text for a failing test; empty when the window has neither.
inline QStringList Problems(QWidget *window)
{
    QStringList problems;
    for (const QString &control : UnnamedControls(window))
        problems.append(QStringLiteral("no name: ") + control);
    for (const QString &buttons : ButtonsSharingAName(window))
        problems.append(QStringLiteral("same name: ") + buttons);
    return problems;
}

} // namespace accessibility_walk

// Fails the running test, naming each unnamed control and each shared button name of `window`.
#define VERIFY_EVERY_CONTROL_NAMED(window)                                                         \
    do {                                                                                           \
        const QStringList accessibilityProblems = accessibility_walk::Problems(window);            \
        QVERIFY2(accessibilityProblems.isEmpty(),                                                  \
                 qPrintable(accessibilityProblems.join(QStringLiteral("; "))));                    \
    } while (false)
