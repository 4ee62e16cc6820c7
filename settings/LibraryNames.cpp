#include "settings/LibraryNames.h"

#include <QCoreApplication>

namespace {

// The demo library's preparations, as the voice library names them.
const char *const kPreparations[] = {
    QT_TRANSLATE_NOOP("Preparations", "Стандартная подготовка к медитации (7 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 1 (14 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 2 (18 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 3 (14 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 4 (16 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 1 (13 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 2 (12 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 3 (11 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Ощущения тепла и холода 1 (13 мин)"),
    QT_TRANSLATE_NOOP("Preparations", "Ощущения тепла и холода 2 (14 мин)"),
    QT_TRANSLATE_NOOP("Preparations", "Ощущения тяжести и лёгкости (11 мин)"),
    QT_TRANSLATE_NOOP("Preparations", "Разотождествление (12 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 1 (13 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Перечисление частей тела 2 (17 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 1 (12 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 2 (11 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 3 (13 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 4 (13 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 5 (17 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 6 (13 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 7 (12 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Визуализация 8 (17 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Напряжение и расслабление мышц (11 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Таинственное путешествие 1 (12 мин.)"),
    QT_TRANSLATE_NOOP("Preparations", "Таинственное путешествие 2 (11 мин.)"),
};

// The demo library's bells, as their files are named.
const char *const kBells[] = {
    QT_TRANSLATE_NOOP("Bells", "Поющая чаша"),
    QT_TRANSLATE_NOOP("Bells", "Деревянный брусок"),
    QT_TRANSLATE_NOOP("Bells", "Малый гонг"),
};

template <std::size_t N>
QString Shown(const char *context, const QString &name, const char *const (&known)[N])
{
    for (const char *text : known)
        if (name == QString::fromUtf8(text))
            return QCoreApplication::translate(context, text);
    return name;
}

} // namespace

QString ShownPreparationName(const QString &name)
{
    return Shown("Preparations", name, kPreparations);
}

QString ShownBellName(const QString &baseName)
{
    return Shown("Bells", baseName, kBells);
}
