#pragma once

#include <QLabel>

// The words of the phrase that sounds. A screen reader speaks them as they come: on Qt 6.4 a
// label's new text reaches it only as a name change, which Orca reads for the focused object
// alone, so the label is a notification to assistive technology and says each new text by
// showing itself again. Empty text says nothing.
class CaptionLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CaptionLabel(QWidget *parent = nullptr);

    // Shows `text`; a new, non-empty text is announced while the label is visible.
    void ShowCaption(const QString &text);

signals:
    void announced(const QString &text);
};
