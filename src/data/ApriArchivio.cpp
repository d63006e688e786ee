/*
 * Screen for choosing a dictionary file. lblMemory holds its intent, reset to "avvio" when the
 * screen is built and each time it is shown. On closing, it opens the chosen file in frmDizionario
 * only when that intent is "password" and a file was chosen; otherwise it returns to frmAvvio.
 */
#include "data/ApriArchivio.h"

#include "ui_ApriArchivio.h"

#include "common/Formati.h"
#include "common/Testo.h"
#include "editor/Dizionario.h"
#include "shell/Avvio.h"
#include "shell/Programma.h"

TfrmApriArchivio *frmApriArchivio = nullptr;

namespace {
const QString intentoAvvio = QStringLiteral("avvio");
const QString intentoApri = QStringLiteral("password");
} // namespace

TfrmApriArchivio::TfrmApriArchivio(QWidget *parent)
    : TSchermataMassimizzata(parent), ui(new Ui::TfrmApriArchivio)
{
    ui->setupUi(this);
    Formati::ImpostaFormatiProcesso();
    ui->lblMemory->setText(intentoAvvio);
}

TfrmApriArchivio::~TfrmApriArchivio() = default;

void TfrmApriArchivio::FormShow()
{
    ui->lblMemory->setText(intentoAvvio);
}

void TfrmApriArchivio::FormClose()
{
    if (Testo::Rifila(ui->lblMemory->text()) == intentoApri && !fileScelto.isEmpty()) {
        // The second argument is the file name without its last four characters: "Lingua.diz"
        // gives "Lingua".
        frmDizionario->ApriDizionario(CartellaProgramma() + fileScelto, fileScelto.chopped(4));
        frmDizionario->show();
    } else {
        frmAvvio->show();
    }
}
