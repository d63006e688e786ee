/*
 * Date and number text in the program's Italian formats. The date separator is the system's own,
 * read once and cached.
 */
#include "core/common/Formati.h"

#include <QLocale>

namespace Formati {
namespace {

QString SeparatoreDiSistema()
{
    const QString formato = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (const QChar c : formato) {
        // Example: a short format "dd.MM.yyyy" gives ".". Quote marks and spaces are passed over.
        if (!c.isLetterOrNumber() && c != u'\'' && !c.isSpace())
            return QString(c);
    }
    return QStringLiteral("/");
}

QString &Separatore()
{
    static QString separatore = SeparatoreDiSistema();
    return separatore;
}

} // namespace

void ImpostaFormatiProcesso()
{
    // Italian gives "," for decimals in every widget that formats a number.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    // QLocale::system() ignores setDefault, so the separator stays the system's one after the
    // switch to Italian.
    Separatore() = SeparatoreDiSistema();
}

QString SeparatoreData()
{
    return Separatore();
}

QString DataBreve(const QDate &data)
{
    const QString &s = Separatore();
    return QString::number(data.day()).rightJustified(2, u'0') + s +
           QString::number(data.month()).rightJustified(2, u'0') + s +
           QString::number(data.year()).rightJustified(4, u'0');
}

QString NumeroDecimale(double valore, int decimali)
{
    // QString::number always writes "." whatever the locale, hence the replace: 3.14159 with two
    // decimals gives "3,14".
    return QString::number(valore, 'f', decimali).replace(u'.', u',');
}

QString Numero(qint64 valore)
{
    return QLocale(QLocale::Italian, QLocale::Italy).toString(valore);
}

} // namespace Formati
