#include "ui/access/CampoPassword.h"

#include "core/access/Accesso.h"

#include <QLineEdit>

void SvuotaPassword(QLineEdit *campo)
{
    // text() shares the field's own buffer, so the wipe reaches the field itself.
    Accesso::Cancella(campo->text());
    QString spazio;
    spazio.reserve(campo->maxLength());
    campo->setText(spazio);
}
