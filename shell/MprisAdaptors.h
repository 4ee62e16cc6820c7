/*
 * Exposes the program on the session bus as an MPRIS media player through two Qt D-Bus adaptors.
 * Each is created with a TMprisService as its parent and is exported when the service registers
 * its object with ExportAdaptors. Fixed capabilities are answered inline here; every value that
 * depends on playback, and every command, goes through the service pointer each adaptor keeps.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

class TMprisService;

// org.mpris.MediaPlayer2: the program itself.
class TMprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    explicit TMprisRootAdaptor(TMprisService *service);

    // Quit and Raise are always offered; the service turns them into commands for the program.
    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    // There is no track list, since a meditation is a single track.
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Nesvara"); }
    // The installed menu entry's name, so the desktop ties the media panel to the program.
    QString DesktopEntry() const;
    // Empty lists: no URI scheme or file type can be opened from outside.
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public slots:
    void Raise();
    void Quit();

private:
    TMprisService *m_service;
};

// org.mpris.MediaPlayer2.Player: the running meditation. One meditation is one track whose
// time cannot be moved; while none runs, Next and Previous choose the practice to play.
class TMprisPlayerAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate WRITE SetRate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume WRITE SetVolume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ CanChoose)
    Q_PROPERTY(bool CanGoPrevious READ CanChoose)
    Q_PROPERTY(bool CanPlay READ Yes)
    Q_PROPERTY(bool CanPause READ Yes)
    Q_PROPERTY(bool CanSeek READ No)
    Q_PROPERTY(bool CanControl READ Yes)

public:
    explicit TMprisPlayerAdaptor(TMprisService *service);

    QString PlaybackStatus() const;
    // The rate is fixed at 1: SetRate ignores whatever it is given, and MinimumRate and
    // MaximumRate read the same value, so clients offer no speed change.
    double Rate() const { return 1.0; }
    void SetRate(double) {}
    QVariantMap Metadata() const;
    double Volume() const;
    void SetVolume(double volume);
    qlonglong Position() const;
    // These back the fixed capabilities: play, pause and control are always offered, seeking
    // never.
    bool Yes() const { return true; }
    bool No() const { return false; }
    // Backs both CanGoNext and CanGoPrevious with the state's canChoose.
    bool CanChoose() const;

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // Seek and SetPosition do nothing, since CanSeek reads false.
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath &, qlonglong) {}

signals:
    void Seeked(qlonglong position);

private:
    TMprisService *m_service;
};
