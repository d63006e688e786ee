#pragma once

#include "core/common/Messaggi.h"

#include <QList>
#include <QString>

// Takes the place of the message boxes: records each message and answers as told.
struct TRegistratore
{
    struct Avviso
    {
        QString testo;
        TipoMessaggio tipo;
        PulsantiMessaggio pulsanti;
    };

    QList<Avviso> avvisi;
    RispostaMessaggio risposta = RispostaMessaggio::Si;
    // Answers to the next questions, in turn, before risposta.
    QList<RispostaMessaggio> risposte;

    TRegistratore()
    {
        ImpostaGestoreMessaggi([this](const QString &t, TipoMessaggio k, PulsantiMessaggio p) {
            avvisi << Avviso{t, k, p};
            if (p == PulsantiMessaggio::SiNo)
                return risposte.isEmpty() ? risposta : risposte.takeFirst();
            return RispostaMessaggio::Ok;
        });
    }
    ~TRegistratore() { ImpostaGestoreMessaggi(nullptr); }
    TRegistratore(const TRegistratore &) = delete;
    TRegistratore &operator=(const TRegistratore &) = delete;

    QStringList Testi() const
    {
        QStringList testi;
        for (const Avviso &a : avvisi)
            testi << a.testo;
        return testi;
    }
    QString Ultimo() const { return avvisi.isEmpty() ? QString() : avvisi.last().testo; }
};
