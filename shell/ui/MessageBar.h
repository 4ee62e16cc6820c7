#pragma once

#include <QFrame>
#include <QString>

class QScrollArea;
class QVBoxLayout;

// Messages inside a window, one row each, above its content: nothing to answer and nothing
// held up while they are read, as a message box would. Each row shows its sign and its words
// and has its own "Закрыть"; the same words already shown are brought to the top, not shown
// twice, and only the newest few are kept. Screen readers hear each new row. The bar is as
// tall as its rows; given a maximum height, the rows scroll within it.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // A row was shown or closed.
    void changed();
    // A new row was told to screen readers as an alert.
    void announced(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *RowWith(const QString &text) const;
    QWidget *MakeRow(Kind kind, const QString &text);
    void Close(QWidget *row);

    QScrollArea *m_scroll = nullptr;
    QWidget *m_rowsHolder = nullptr;
    QVBoxLayout *m_rows = nullptr;
};
