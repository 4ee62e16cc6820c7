#include "shell/ColorSchemePortal.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
const QString kReadOne = QStringLiteral("ReadOne");
const QString kRead = QStringLiteral("Read");

// Read wraps the value in two variants, ReadOne in one; anything deeper is no answer of theirs.
constexpr int kMostWrappings = 2;

} // namespace

TColorSchemePortal::TColorSchemePortal(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus)
{
}

bool TColorSchemePortal::Start()
{
    if (!m_bus.isConnected())
        return false;
    // The bus hands a slot only arguments whose types Qt knows by name.
    qRegisterMetaType<QDBusVariant>();
    // From any sender: the portal is usually started by the first call below, and Qt does not
    // follow a name that had no owner when the subscription was made.
    if (!m_bus.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(onSettingChanged(QString, QString, QDBusVariant))))
        qWarning("Nesvara: the desktop's colour scheme cannot be followed: %s",
                 qPrintable(m_bus.lastError().message()));
    // ReadOne answers with the value itself; portals older than its introduction only know Read.
    read(kReadOne);
    return true;
}

TColorScheme TColorSchemePortal::SchemeFromValue(const QVariant &value)
{
    QVariant inner = value;
    for (int i = 0; i < kMostWrappings && inner.metaType() == QMetaType::fromType<QDBusVariant>();
         ++i)
        inner = inner.value<QDBusVariant>().variant();
    if (inner.metaType() != QMetaType::fromType<uint>())
        return TColorScheme::NoPreference;
    switch (inner.toUInt()) {
    case 1:
        return TColorScheme::Dark;
    case 2:
        return TColorScheme::Light;
    default:
        return TColorScheme::NoPreference;
    }
}

void TColorSchemePortal::read(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call << kGroup << kKey;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher *done) {
                done->deleteLater();
                onReadAnswered(method, done->reply());
            });
}

void TColorSchemePortal::onReadAnswered(const QString &method, const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage) {
        if (method == kReadOne &&
            reply.errorName() == QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"))
            read(kRead);
        else if (!m_changeSeen)
            emit unavailable();
        return;
    }
    if (!m_changeSeen)
        report(SchemeFromValue(reply.arguments().value(0)));
}

void TColorSchemePortal::onSettingChanged(const QString &group, const QString &key,
                                          const QDBusVariant &value)
{
    if (group != kGroup || key != kKey)
        return;
    m_changeSeen = true;
    report(SchemeFromValue(value.variant()));
}

void TColorSchemePortal::report(TColorScheme scheme)
{
    m_scheme = scheme;
    emit schemeChanged(scheme);
}
