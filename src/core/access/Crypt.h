#pragma once

#include <QString>

#include <exception>

// The three values of the old password cipher; they come from the password store of the
// installation, never from the program itself.
struct TParametriCifratura
{
    quint16 StatoIniziale = 0;
    quint16 Moltiplicatore = 0;
    quint16 Addendo = 0;
};

class ErroreConversione : public std::exception
{
public:
    const char *what() const noexcept override { return "ErroreConversione"; }
};

// Enciphers the low byte of every code unit into two upper-case hexadecimal digits.
QString Encrypt(const QString &testo, const TParametriCifratura &parametri);

// Deciphers pairs of hexadecimal digits of either case; a last unpaired digit is ignored.
// Throws ErroreConversione when any pair is not hexadecimal.
QString Decrypt(const QString &esadecimale, const TParametriCifratura &parametri);
