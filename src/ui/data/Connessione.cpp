/*
 * A dialog to add a server connection or edit an existing one, stored as one section of the
 * settings file. When editing, the constructor loads the stored values through Connessioni::Trova,
 * fills the fields and locks the name. On save, cmdSalvaClick trims and checks the fields and asks
 * before replacing an existing connection of the same name. It then writes the connection with
 * Connessioni::Salva and records its name for NomeSalvato before accepting. Any failed check
 * leaves the dialog open with the focus on the field concerned.
 */
#include "ui/data/Connessione.h"

#include "ui_Connessione.h"

#include "core/common/Messaggi.h"
#include "core/data/Connessioni.h"

#include <QDir>
#include <QShortcut>

namespace {

void Avverti(const QString &testo)
{
    Messaggio(testo, TipoMessaggio::Avvertimento, PulsantiMessaggio::OkAnnulla);
}

// Rejects "/" and control characters: "Ufficio/2" fails and "Ufficio 2" passes; emptiness is
// checked by the caller first.
bool NomeAmmesso(const QString &nome)
{
    for (const QChar c : nome) {
        if (c == u'/' || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

// An empty name means a new connection, and that choice holds for the dialog's whole life.
TfrmConnessione::TfrmConnessione(QWidget *parent, const QString &nome)
    : TDialogoFisso(parent, true), ui(new Ui::TfrmConnessione), nuova(nome.isEmpty())
{
    ui->setupUi(this);
    // libpq's sslmode values, each with what it means for the user.
    const std::pair<const char *, const char *> modi[] = {
        {"disable", "Nessuna (disable)"},
        {"allow", "Solo se il server la chiede (allow)"},
        {"prefer", "Se il server la offre (prefer)"},
        {"require", "Sempre (require)"},
        {"verify-ca", "Sempre, certificato verificato (verify-ca)"},
        {"verify-full", "Sempre, certificato e nome verificati (verify-full)"}};
    // Each entry shows its description, while its data holds the libpq mode, which is what gets
    // saved.
    for (const auto &[modo, descrizione] : modi)
        ui->cboTls->addItem(QString::fromUtf8(descrizione), QString::fromLatin1(modo));
    Connessioni::TConnessione connessione;
    // When editing a name that Trova does not find, the fields start from TConnessione's defaults
    // while the name is kept.
    if (const auto trovata = Connessioni::Trova(nome); !nuova && trovata)
        connessione = *trovata;
    if (!nuova) {
        connessione.nome = nome;
        // The section's name is the connection: another name makes another connection.
        ui->txtNome->setReadOnly(true);
        ui->txtNome->setFocusPolicy(Qt::NoFocus);
    }
    ui->txtNome->setText(connessione.nome);
    ui->txtHost->setText(connessione.host);
    ui->spnPorta->setValue(connessione.porta);
    ui->txtDatabase->setText(connessione.database);
    ui->txtUtente->setText(connessione.utente);
    const int tls = ui->cboTls->findData(connessione.tls);
    // A stored mode missing from the list, or none at all, falls back to "prefer".
    ui->cboTls->setCurrentIndex(tls >= 0 ? tls : ui->cboTls->findData(QStringLiteral("prefer")));
    (nuova ? ui->txtNome : ui->txtHost)->setFocus();

    connect(ui->cmdSalva, &QPushButton::clicked, this, &TfrmConnessione::cmdSalvaClick);
    connect(ui->cmdAnnulla, &QPushButton::clicked, this, &QWidget::close);
    // F1 raises guidaRichiesta, which the open-archive screen passes on with this dialog as parent
    // for the help.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            &TfrmConnessione::guidaRichiesta);
}

TfrmConnessione::~TfrmConnessione() = default;

void TfrmConnessione::cmdSalvaClick()
{
    Connessioni::TConnessione connessione;
    // Every text field is trimmed, so surrounding spaces never reach the settings file.
    connessione.nome = ui->txtNome->text().trimmed();
    connessione.host = ui->txtHost->text().trimmed();
    connessione.porta = ui->spnPorta->value();
    connessione.database = ui->txtDatabase->text().trimmed();
    connessione.utente = ui->txtUtente->text().trimmed();
    connessione.tls = ui->cboTls->currentData().toString();
    const std::pair<QLineEdit *, const char *> obbligatori[] = {
        {ui->txtNome, "Attenzione: indicare il nome della connessione."},
        {ui->txtHost, "Attenzione: indicare il nome o l'indirizzo del server."},
        {ui->txtDatabase, "Attenzione: indicare il database del server che contiene i "
                          "dizionari."},
        {ui->txtUtente, "Attenzione: indicare l'utente con cui collegarsi al server."}};
    // Fields are checked in the table's order, so with both host and user empty the host is
    // reported and focused first.
    for (const auto &[campo, testo] : obbligatori) {
        if (campo->text().trimmed().isEmpty()) {
            Avverti(QString::fromUtf8(testo));
            campo->setFocus();
            return;
        }
    }
    if (!NomeAmmesso(connessione.nome)) {
        Avverti(QStringLiteral("Attenzione: il nome della connessione non pu\u00F2 contenere la "
                               "barra \"/\"."));
        ui->txtNome->setFocus();
        return;
    }
    // Only a new connection can collide with an existing name, because an edited one keeps its
    // name in a read-only field.
    if (nuova && Connessioni::Trova(connessione.nome) &&
        Messaggio(QStringLiteral("Esiste gi\u00E0 una connessione di nome \u00AB%1\u00BB.\r\n\r\n"
                                 "Si vuole sostituirla con questa?")
                      .arg(connessione.nome),
                  TipoMessaggio::Conferma, PulsantiMessaggio::SiNo) != RispostaMessaggio::Si) {
        ui->txtNome->setFocus();
        return;
    }
    // If saving fails, the dialog stays open with the values entered, and the message names the
    // settings file.
    if (!Connessioni::Salva(connessione)) {
        Avverti(QStringLiteral("Attenzione: non \u00E8 stato possibile salvare la connessione nel "
                               "file delle impostazioni:\r\n\r\n") +
                QDir::toNativeSeparators(Connessioni::PercorsoImpostazioni()));
        return;
    }
    // The name is stored before accept(), so NomeSalvato is already set when exec returns
    // Accepted.
    salvato = connessione.nome;
    accept();
}
