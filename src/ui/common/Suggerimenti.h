#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QLabel;
class QWidget;

// The status line's hover hints: moving the mouse over a registered control writes its hint
// (an empty one for the background) into the status line. Other controls leave it as it is.
class TSuggerimenti : public QObject
{
    Q_OBJECT

public:
    TSuggerimenti(QLabel *rigaStato, QObject *parent);

    void Aggiungi(QWidget *controllo, const QString &testo);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    QPointer<QLabel> rigaStato;
    QHash<QObject *, QString> testi;
};
