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
    // Answers to the next questions, in turn, before risposta (for the three-way ones: No, Salva
    // comunque).
    QList<RispostaMessaggio> risposte;

    // Installed as the program's message handler; with globale false it only answers what is
    // handed to Rispondi, as a seam of one object asks.
    explicit TRegistratore(bool delProgramma = true) : globale(delProgramma)
    {
        if (globale)
            ImpostaGestoreMessaggi([this](const QString &t, TipoMessaggio k, PulsantiMessaggio p) {
                return Rispondi(t, k, p);
            });
    }
    ~TRegistratore()
    {
        if (globale)
            ImpostaGestoreMessaggi(nullptr);
    }
    RispostaMessaggio Rispondi(const QString &t, TipoMessaggio k, PulsantiMessaggio p)
    {
        avvisi << Avviso{t, k, p};
        switch (p) {
        case PulsantiMessaggio::SiNo:
            return risposte.isEmpty() ? risposta : risposte.takeFirst();
        case PulsantiMessaggio::SiNoAnnulla:
            // A test that expects no question gets what came before it: the card dropped.
            return risposte.isEmpty() ? RispostaMessaggio::No : risposte.takeFirst();
        case PulsantiMessaggio::MostraSalvaAnnulla:
            return risposte.isEmpty() ? RispostaMessaggio::SalvaComunque : risposte.takeFirst();
        case PulsantiMessaggio::MostraSovrascriviAnnulla:
            return risposte.isEmpty() ? RispostaMessaggio::Annulla : risposte.takeFirst();
        case PulsantiMessaggio::OkAnnulla:
        case PulsantiMessaggio::Ok:
            break;
        }
        return RispostaMessaggio::Ok;
    }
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

private:
    bool globale;
};
