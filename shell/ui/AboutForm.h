#pragma once

#include <QDialog>
#include <QList>

class QLabel;

// "О программе": the version, the authors and the instructors.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *parent = nullptr);

    // Fills in the version line and opens the window (window-modal); returns at once.
    void Proceed();

    QLabel *ProgVerLabel = nullptr;
    // The program's web site, a link for the browser.
    QLabel *WebSiteLabel = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void FollowPalette();

    QList<QLabel *> m_nameLines;
};
