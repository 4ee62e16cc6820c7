#pragma once

#include <QFrame>
#include <QString>

class QVBoxLayout;

// Messages inside a window, one row each, above its content: nothing to answer and nothing
// held up while they are read, as a message box would. Each row shows its sign and its words
// and has its own "Закрыть"; the same words already shown are brought to the top, not shown
// twice, and only the newest few are kept. Screen readers hear each new row.
class MessageBar : public QFrame
{
    Q_OBJECT

public:
    enum class Kind
    {
        Information,
        Error,
    };

    explicit MessageBar(QWidget *parent = nullptr);

    void Show(Kind kind, const QString &text);
    // The words of the rows shown, the newest first.
    QStringList Texts() const;
    // Closes every row.
    void Clear();

    static constexpr int kMostRows = 4;

signals:
    // A row was shown or closed.
    void changed();
    // A new row was told to screen readers as an alert.
    void announced(const QString &text);

private:
    QWidget *RowWith(const QString &text) const;
    QWidget *MakeRow(Kind kind, const QString &text);
    void Close(QWidget *row);

    QVBoxLayout *m_rows = nullptr;
};
