/*
 * Tests the accessibility walk on dialogs built in place. The first dialog mixes controls that
 * have an accessible name, visible text or neither, plus a hidden button. Exactly the three
 * controls with neither must be reported, in creation order. The second dialog has push buttons
 * sharing a caption, and UnnamedControls, ButtonsSharingAName and Problems must report them.
 */
#include "shell/ui/tests/AccessibilityWalk.h"

#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace accessibility_walk;

// The walk's own checks: it must find what a screen reader cannot name, and nothing else.
class TestAccessibilityWalk : public QObject
{
    Q_OBJECT

private slots:
    void findsEachUnnamedControlAndNoOther()
    {
        QDialog window;
        auto *layout = new QHBoxLayout(&window);
        auto *arrow = new QToolButton(&window);
        // An arrow button shows no text, and its object name alone does not count as a name, so it
        // must be reported.
        arrow->setArrowType(Qt::UpArrow);
        arrow->setObjectName(QStringLiteral("arrow"));
        auto *namedArrow = new QToolButton(&window);
        namedArrow->setArrowType(Qt::DownArrow);
        namedArrow->setAccessibleName(QStringLiteral("Ниже"));
        auto *slider = new QSlider(Qt::Horizontal, &window);
        slider->setObjectName(QStringLiteral("slider"));
        auto *list = new QListWidget(&window);
        list->setObjectName(QStringLiteral("list"));
        auto *field = new QLineEdit(&window);
        field->setAccessibleName(QStringLiteral("Название"));
        auto *box = new QComboBox(&window);
        box->setEditable(true);
        box->setAccessibleName(QStringLiteral("Каталог"));
        // A hidden control reaches no screen reader. The expected count of three requires the walk
        // to pass it over.
        auto *hidden = new QToolButton(&window);
        hidden->hide();
        // The label and the push button are named by their visible text, so the walk must leave
        // them alone.
        for (QWidget *widget :
             {static_cast<QWidget *>(arrow), static_cast<QWidget *>(namedArrow),
              static_cast<QWidget *>(slider), static_cast<QWidget *>(list),
              static_cast<QWidget *>(field), static_cast<QWidget *>(box),
              static_cast<QWidget *>(new QLabel(QStringLiteral("Текст"), &window)),
              static_cast<QWidget *>(new QPushButton(QStringLiteral("Ок"), &window))})
            layout->addWidget(widget);

        const QStringList unnamed = UnnamedControls(&window);
        // Reports follow creation order, and each begins with the class name and the quoted object
        // name.
        QCOMPARE(unnamed.size(), 3);
        QVERIFY(unnamed.at(0).startsWith(QStringLiteral("QToolButton 'arrow'")));
        QVERIFY(unnamed.at(1).startsWith(QStringLiteral("QSlider 'slider'")));
        QVERIFY(unnamed.at(2).startsWith(QStringLiteral("QListWidget 'list'")));
        // No two buttons in this dialog share a name, so this list must be empty.
        QVERIFY(ButtonsSharingAName(&window).isEmpty());
    }

    void findsButtonsThatShareAName()
    {
        QDialog window;
        auto *layout = new QHBoxLayout(&window);
        layout->addWidget(new QPushButton(QStringLiteral("Удалить"), &window));
        layout->addWidget(new QPushButton(QStringLiteral("Удалить"), &window));
        auto *renamed = new QPushButton(QStringLiteral("Удалить"), &window);
        // An accessible name overrides the caption, so this third button does not join the pair.
        renamed->setAccessibleName(QStringLiteral("Удалить файл"));
        layout->addWidget(renamed);
        layout->addWidget(new QPushButton(QStringLiteral("Ок"), &window));

        // Each duplicate name is reported once, as its count, "×" and the name in guillemets.
        QCOMPARE(ButtonsSharingAName(&window), QStringList{QStringLiteral("2 × «Удалить»")});
        // Problems adds the prefix "same name: " and reports nothing else here, since every
        // control in this dialog is named.
        QCOMPARE(Problems(&window), QStringList{QStringLiteral("same name: 2 × «Удалить»")});
    }
};

QTEST_MAIN(TestAccessibilityWalk)
#include "tst_accessibilitywalk.moc"
