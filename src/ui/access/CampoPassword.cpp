#include "ui/access/CampoPassword.h"

#include "core/common/Segreti.h"

#include <QLineEdit>

void SvuotaPassword(QLineEdit *campo)
{
    // text() shares the field's own buffer, so the wipe reaches the field itself.
    Segreti::Cancella(campo->text());
    QString spazio;
    spazio.reserve(campo->maxLength());
    campo->setText(spazio);
}
