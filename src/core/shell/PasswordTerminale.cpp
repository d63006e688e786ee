/*
 * Reads the program's password for a command, from the first line of standard input or typed on
 * the terminal with the echo off, and checks it. LeggiPassword holds the line only in a stack
 * buffer that is wiped on every return. Accedi demands a terminal unless the password comes from
 * standard input, then wipes the decoded copy after Accesso::Verifica. Each refusal writes its
 * message to contesto.errori and becomes an exit code; an empty optional lets the command go on.
 */
#include "core/shell/PasswordTerminale.h"

#include "core/access/Accesso.h"
#include "core/common/Segreti.h"

#include <QIODevice>
#include <QScopeGuard>
#include <QTextStream>

#include <sodium.h>

#include <array>

namespace RigaDiComando {

const QString &AvvisoPassword()
{
    static const QString avviso =
        QStringLiteral("Senza --password-stdin la password \u00E8 chiesta sul terminale, senza "
                       "mostrarla.");
    return avviso;
}

TOpzione OpzionePassword()
{
    return {{QStringLiteral("password-stdin")},
            {},
            QStringLiteral("Legge la password dalla prima riga dell'ingresso standard")};
}

std::optional<int> LeggiPassword(bool daIngresso, const QString &richiesta,
                                 const QString &altrimenti, TContesto &contesto, QString &password)
{
    // The line is read into this buffer alone, and wiped, like each copy made of it.
    std::array<char, 1024> riga{};
    const auto cancellaRiga = qScopeGuard([&riga] { sodium_memzero(riga.data(), riga.size()); });
    // readLine stores at most size - 1 = 1023 bytes plus a terminating zero; a closed device reads
    // as -1, the same as a failed read.
    const auto leggi = [&] {
        return contesto.ingresso.isOpen()
                   ? contesto.ingresso.readLine(riga.data(), qint64(riga.size()))
                   : qint64(-1);
    };
    qint64 letti = -1;
    if (daIngresso) {
        letti = leggi();
    } else {
        contesto.errori << richiesta << Qt::flush;
        if (!contesto.eco || !contesto.eco(false))
            return Errore(QStringLiteral("\nAttenzione: non \u00E8 stato possibile nascondere "
                                         "la password sul terminale: ") +
                              altrimenti + u'.',
                          contesto);
        // The Enter that ended the line was not echoed either.
        const auto ripristina = qScopeGuard([&contesto] {
            contesto.eco(true);
            contesto.errori << u'\n' << Qt::flush;
        });
        // The guard above runs when this block ends, right after the read, so the echo is back and
        // the newline printed before any message below.
        letti = leggi();
    }
    // Zero bytes is end of input with nothing typed; -1 is a closed or failing device.
    if (letti <= 0)
        return Errore(QStringLiteral("Attenzione: nessuna password ricevuta."), contesto);
    qsizetype lunghezza = letti;
    // A full buffer with no line end: 1023 bytes without '\n' are refused, while 1022 bytes and
    // '\n' pass; a shorter last line without '\n' is taken whole.
    if (riga[lunghezza - 1] != '\n' && lunghezza + 1 == qsizetype(riga.size())) {
        // Refused at the limit: standard input may be a file or a pipe with no line end at
        // all (/dev/zero). A terminal's line is the rest of what was typed, which its driver
        // bounds: read and dropped, or the shell would run it as a command and keep it in its
        // history.
        if (contesto.eco) {
            constexpr qint64 scartabili = qint64(1) << 16;
            qint64 scartati = 0;
            // Reads until a chunk ends the line, input ends, or 64 KiB have been dropped after the
            // first chunk.
            for (qint64 altri = letti;
                 altri > 0 && riga[std::size_t(altri - 1)] != '\n' && scartati < scartabili;
                 scartati += altri)
                altri = leggi();
        }
        return Errore(QStringLiteral("Attenzione: la password ricevuta \u00E8 troppo lunga: "
                                     "al massimo %1 byte.")
                          .arg(riga.size() - 1),
                      contesto);
    }
    if (riga[lunghezza - 1] == '\n')
        --lunghezza;
    // Strips a Windows line end too: "abc\r\n" is 5 bytes, then 4, then 3.
    if (lunghezza > 0 && riga[lunghezza - 1] == '\r')
        --lunghezza;
    password = QString::fromUtf8(riga.data(), lunghezza);
    return std::nullopt;
}

std::optional<int> Accedi(bool daIngresso, TContesto &contesto)
{
    // With no terminal and no --password-stdin this returns exit code uscitaArgomenti, with the
    // hint to the help.
    if (!daIngresso && !contesto.eco)
        return ArgomentiErrati(QStringLiteral("Attenzione: l'ingresso standard non \u00E8 un "
                                              "terminale dove digitare la password: passarla "
                                              "sulla sua prima riga con --password-stdin."),
                               contesto);
    QString password;
    // Runs on every return below, so the decoded password does not outlive the check.
    const auto cancellaPassword = qScopeGuard([&password] { Segreti::Cancella(password); });
    if (const auto fine =
            LeggiPassword(daIngresso, QStringLiteral("Password: "),
                          QStringLiteral("passarla con --password-stdin"), contesto, password))
        return *fine;
    switch (Accesso::Verifica(password)) {
    case Accesso::Esito::Corretta:
        return std::nullopt;
    case Accesso::Esito::Errata:
        return Errore(QStringLiteral("Attenzione: password errata."), contesto);
    // Falls through to the message below, as does any result not listed.
    case Accesso::Esito::ErroreLettura:
        break;
    }
    return Errore(QStringLiteral("Attenzione: si \u00E8 verificato un errore durante la procedura "
                                 "di lettura della password. Si consiglia di reinstallare il "
                                 "software."),
                  contesto);
}

} // namespace RigaDiComando
